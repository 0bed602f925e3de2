#pragma once
#include "base/battle.h"
namespace cybrawl {
// "discharge energy", "self destruct", "fire weapon" on the final current_line of a turn.
void execute_close_weapons(Battle& b);
}  // namespace cybrawl
