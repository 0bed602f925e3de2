// The three number settings (starting ammo, maximum damage, starting fuel) as the battle reads them.
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>
#include "base/battle.h"
#include "battle/battle_outcome.h"
namespace cybrawl {
// A number setting as the battle reads it: the numeric prefix of the text rounded to int16;
// nothing when it lies outside the 16-bit range.
std::optional<int16_t> setting_value(std::string_view text);
// The first of the three numbers that does not read as non-zero; a value with no 16-bit form is
// refused the same way rather than wrapped. None when all three are usable.
NumberSetting unusable_setting(const BattleSettings& settings);
}  // namespace cybrawl
