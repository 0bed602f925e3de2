#pragma once
#include <string_view>
#include "base/battle.h"
namespace cybrawl {
// The close-range weapons, matched exactly on the final line of a turn.
constexpr std::string_view kDischargeEnergy = "discharge energy";
constexpr std::string_view kSelfDestruct = "self destruct";
constexpr std::string_view kFireWeapon = "fire weapon";
constexpr std::string_view kCloseWeaponCommands[] = {kDischargeEnergy, kSelfDestruct, kFireWeapon};

// "discharge energy", "self destruct", "fire weapon" on the final current_line of a turn.
void execute_close_weapons(Battle& b);
}  // namespace cybrawl
