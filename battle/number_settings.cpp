#include "battle/number_settings.h"

#include <string>
#include <utility>

#include "base/numbers.h"

namespace cybrawl {

std::optional<int16_t> setting_value(std::string_view text) { return to_int16(numeric_prefix(text)); }

NumberSetting unusable_setting(const BattleSettings& settings) {
    const std::pair<NumberSetting, const std::string*> numbers[] = {
        {NumberSetting::StartingAmmo, &settings.starting_ammo},
        {NumberSetting::MaximumDamage, &settings.max_damage},
        {NumberSetting::StartingFuel, &settings.starting_fuel},
    };
    for (const auto& [setting, text] : numbers) {
        if (numeric_prefix(*text) == 0 || !setting_value(*text)) return setting;
    }
    return NumberSetting::None;
}

}  // namespace cybrawl
