#pragma once
#include "engine/battle.h"
namespace cybrawl {
// Appends debug_message to the Debug Watch text when the filters let it through.
void append_trace(Battle& b);
}  // namespace cybrawl
