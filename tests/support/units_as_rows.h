// The battle list's units as they stand, told as a replay tells them: what a recorded pass's rows
// must be.
#pragma once

#include <vector>

#include "base/battle.h"
#include "base/grid_access.h"
#include "battle/replay_data.h"

namespace cybrawl::testing {

inline std::vector<ReplayUnitPass> units_as_rows(const Battle& b) {
    std::vector<ReplayUnitPass> units;
    for (int slot = 1; slot <= b.state.battle_list_count; ++slot) {
        const Unit& u = b.state.unit(slot);
        const Cell cell = cell_of_unit(b.state, slot);
        units.push_back({static_cast<int16_t>(cell.column), static_cast<int16_t>(cell.row), u.heading, u.damage, u.fuel,
                         u.ammo, u.shield_up, u.score, u.unit_dead == 0, u.laying_mines != 0, u.anim_frame});
    }
    return units;
}

}  // namespace cybrawl::testing
