// An empty map as the battle map load leaves it: the outer ring is barrier, the rest open ground.
#pragma once

#include "base/battle_state.h"

namespace cybrawl::test_support {

inline void ring_with_barriers(BattleState& s) {
    for (int c = 0; c < kMapColumns; ++c) {
        s.battle_grid.set(c, 0, kBarrierCell);
        s.battle_grid.set(c, kMapRows - 1, kBarrierCell);
    }
    for (int r = 0; r < kMapRows; ++r) {
        s.battle_grid.set(0, r, kBarrierCell);
        s.battle_grid.set(kMapColumns - 1, r, kBarrierCell);
    }
}

}  // namespace cybrawl::test_support
