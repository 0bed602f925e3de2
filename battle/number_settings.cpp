/*
 * Checks the number settings and the battle list before a battle. One side reads a text as the
 * battle will, by its numeric prefix; the other applies the stricter digits-only rule and words
 * the refusal. Both go through kNumberRules in order, so the first setting that fails is the one
 * reported.
 */
#include "battle/number_settings.h"

#include <string>
#include <utility>

#include "base/numbers.h"

namespace cybrawl {

std::optional<int16_t> setting_value(std::string_view text) { return to_int16(numeric_prefix(text)); }

NumberSetting unusable_setting(const BattleSettings& settings) {
    for (const NumberRule& rule : kNumberRules) {
        const std::string& text = setting_text(settings, rule.setting);
        // A prefix of 0 and a number too large for 16 bits, such as 40000, are separate failures,
        // so both are tested.
        if (numeric_prefix(text) == 0 || !setting_value(text)) return rule.setting;
    }
    return NumberSetting::None;
}

const NumberRule& number_rule(NumberSetting setting) {
    for (const NumberRule& rule : kNumberRules)
        if (rule.setting == setting) return rule;
    // None has no rule of its own and falls back to the first, so the reference returned is valid.
    return kNumberRules[0];
}

const std::string& setting_text(const BattleSettings& settings, NumberSetting setting) {
    switch (setting) {
    case NumberSetting::MaximumDamage: return settings.max_damage;
    case NumberSetting::StartingFuel: return settings.starting_fuel;
    case NumberSetting::StartingAmmo:
    case NumberSetting::None: break;
    }
    return settings.starting_ammo;
}

namespace {

// Digits only: a sign, a blank, a decimal point or an exponent would be read differently by the
// battle's numeric prefix than a player reads it.
bool keeps_rule(const NumberRule& rule, std::string_view text) {
    if (text.empty()) return false;
    // The length counts leading zeros: "007" is refused for Maximum Damage, while "00030" passes
    // for Starting Fuel.
    if (rule.most_characters > 0 && text.size() > static_cast<size_t>(rule.most_characters)) return false;
    long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
        // Stopping inside the loop keeps a long run of digits from overflowing: with a `most` of
        // 32767, value never passes 327679.
        if (value > rule.most) return false;
    }
    // Only zeros, such as "0" or "00", get this far and fail.
    return value >= 1;
}

}  // namespace

std::string number_problem(const NumberRule& rule, std::string_view text) {
    if (keeps_rule(rule, text)) return {};
    return std::string(rule.label) + " needs a whole number from 1 to " + std::to_string(rule.most) + ", got '" +
           std::string(text) + "'";
}

std::string number_settings_problem(const BattleSettings& settings) {
    for (const NumberRule& rule : kNumberRules) {
        std::string problem = number_problem(rule, setting_text(settings, rule.setting));
        if (!problem.empty()) return problem;
    }
    return {};
}

std::string battle_list_problem(const std::array<std::string, kMaxUnits>& battle_list) {
    int files = 0;
    for (const std::string& entry : battle_list) files += !trim_spaces(entry).empty();
    if (files >= kFewestBattleUnits) return {};
    return "A battle needs at least " + std::to_string(kFewestBattleUnits) + " AI files in the battle list, got " +
           std::to_string(files);
}

}  // namespace cybrawl
