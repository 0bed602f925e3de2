// The search the enemy macros make for the unit nearest to current_unit.
#pragma once

#include "base/battle.h"

namespace cybrawl {

// Sets nearest_enemy to the living unit nearest to current_unit (friends count too); leaves it
// as it was when no other unit lives.
void find_nearest_unit(Battle& b);

}  // namespace cybrawl
