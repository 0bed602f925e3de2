// The three number settings (starting ammo, maximum damage, starting fuel) as the battle reads them,
// and the rules the window and the command line check before a battle starts.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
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

// What a setting's box takes: digits only, from 1 to `most`, and at most `most_characters` of them
// (0: any number of characters). The window's boxes and the command line's options keep the same.
struct NumberRule {
    NumberSetting setting;
    const char* label;
    int most;
    int most_characters;
};
inline constexpr std::array<NumberRule, 3> kNumberRules{{
    {NumberSetting::StartingAmmo, "Starting Ammo", 32767, 0},
    {NumberSetting::MaximumDamage, "Maximum Damage", 99, 2},
    {NumberSetting::StartingFuel, "Starting Fuel", 32767, 0},
}};
const NumberRule& number_rule(NumberSetting setting);
const std::string& setting_text(const BattleSettings& settings, NumberSetting setting);

// "" when `text` keeps the rule, else "Starting Fuel needs a whole number from 1 to 32767, got '-100'".
std::string number_problem(const NumberRule& rule, std::string_view text);
// The first of the three settings that breaks its rule, in the order the start checks them.
std::string number_settings_problem(const BattleSettings& settings);

// A battle needs two AI files in its list (blank positions do not count).
constexpr int kFewestBattleUnits = 2;
std::string battle_list_problem(const std::array<std::string, kMaxUnits>& battle_list);
}  // namespace cybrawl
