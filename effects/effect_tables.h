// What the weapons, mines and flags do, as tuning data in one place: damage, the burn rate added
// to the one hit, and the score the attacker earns. The help page's tables are held to these.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace cybrawl {

// One row of the hit table: what a shot does at distance d (1..5).
struct HitRow {
    int16_t damage;
    int16_t score;
    std::string_view text;
};

struct HitTableRow {
    HitRow unshielded;
    HitRow shielded;
    int16_t burn_penalty;
};

constexpr std::array<HitTableRow, 5> kHitTable = {{
    {{5, 100, " at close range for 5 points of damage!"},
     {2, 40, " with shields up at close range for 2 points of damage!"}, 5},
    {{4, 80, " at close range for 4 points of damage!"},
     {1, 20, " with shields up at close range for 1 points of damage!"}, 4},
    {{3, 60, " at medium range for 3 points of damage!"},
     {0, 0, " with shields up at medium range for 0 points of damage!"}, 3},
    {{2, 40, " at medium range range for 2 points of damage!"},
     {0, 0, " with shields up at medium range for 0 points of damage!"}, 2},
    {{1, 20, " at long range for 1 points of damage!"},
     {0, 0, " with shields up at long range for 0 points of damage!"}, 1},
}};

constexpr int kShotReach = 5;
constexpr int16_t kShotAmmo = 1;

// One row of the missile damage table; the damage is `factor` times the battle's maximum damage.
struct MissileHit {
    double factor;
    int16_t burn_penalty;
    int16_t score;
    std::string_view between_names;
    std::string_view after_owner;
};

constexpr MissileHit kShieldedFragments{0.4, 4, 200, " protected by shield is damaged by ", "'s misile fragments doing "};
constexpr MissileHit kShieldedDirect{0.6, 6, 300, " protected by shield is shaken by ", "'s misile direct hit doing "};
constexpr MissileHit kFragments{0.7, 7, 400, " is pummled by ", "'s misile fragments doing "};
constexpr MissileHit kDirect{0.9, 9, 500, " is crushed by ", "'s misile direct hit doing "};

// An energy discharge hits every unit in the eight neighbour cells, shield or not.
struct DischargeEffect {
    int16_t own_damage = 1;
    int16_t damage = 3;
    int16_t burn_penalty = 3;
    int16_t score = 100;  // for each unit hit
};
inline constexpr DischargeEffect kDischarge{};

// A self destruct hits every neighbour with what the unit had left: maximum damage less its own.
struct SelfDestructEffect {
    int16_t burn_penalty = 10;
    int16_t score = 100;  // for each unit hit
};
inline constexpr SelfDestructEffect kSelfDestructBlast{};

// Stepping onto a flag or a mine; damage as a share of the battle's maximum damage.
struct CellEffects {
    int16_t flag_ammo = 10;           // a damaged unit's damage goes to 0 and it gains this ammo
    double overload_factor = 0.5;     // an undamaged unit is overloaded instead
    int16_t overload_burn = 5;
    double mine_factor = 0.5;
    int16_t mine_burn = 5;
};
inline constexpr CellEffects kCellEffects{};

}  // namespace cybrawl
