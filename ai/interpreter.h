#pragma once
#include "base/battle.h"
namespace cybrawl {
// Executes current_line for current_unit: one turn.
void execute_line(Battle& b);
}  // namespace cybrawl
