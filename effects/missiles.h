#pragma once
#include "base/battle.h"
namespace cybrawl {
// Moves current_unit's missile one cell on, exploding it when it reaches something.
void missile_step(Battle& b);
}  // namespace cybrawl
