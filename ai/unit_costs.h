// What the unit commands cost and the odds they run against, as tuning data in one place.
#pragma once

#include <cstdint>

#include "base/battle_state.h"

namespace cybrawl {

struct MissileCosts {
    int16_t ammo = 10;              // paid at launch, even when the launch backfires
    int16_t fuel = 300;             // the same
    double shielded_backfire = 0.9; // share of max_damage a launch with shields up does to the launcher
    int16_t shielded_burn = 9;      // burn rate added by that backfire
};
inline constexpr MissileCosts kMissile{};

struct RepairOdds {
    int success_one_in = 10;  // a repair lowers damage by one on 1 in 10
    int mishap_one_in = 20;   // 1 in 20 damages the fuel system instead (as well)
    int16_t mishap_burn = 6;  // burn rate added by a mishap
};
inline constexpr RepairOdds kRepair{};

inline constexpr int16_t kMineLayingAmmo = 2;  // paid after every unblocked move while laying mines

// "if missile ready": no missile in flight and enough ammo and fuel to pay for a launch.
inline bool missile_ready(const Unit& u) {
    return u.missile_active == 0 && u.ammo >= kMissile.ammo && u.fuel >= kMissile.fuel;
}

}  // namespace cybrawl
