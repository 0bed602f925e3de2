#pragma once
#include "base/battle.h"
namespace cybrawl {
// Selects and expands current_unit's next line into current_line.
void fetch_line(Battle& b);
void find_nearest_unit(Battle& b);
}  // namespace cybrawl
