// The rules both front ends check before a battle starts: what the three number boxes take, and how
// many AI files a battle list needs.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "battle/number_settings.h"

namespace cybrawl {
namespace {

// A text has to pass both a range and a length rule. For Maximum Damage "099" is 99 in value, yet
// its three characters do not fit the box, while "0030" is fine for Starting Ammo. Forms a looser
// number reader might accept, such as "1e3", "&H10", "+5" or a leading blank, are refused.
TEST(NumberRules, TakeWholeNumbersInTheBoxesRange) {
    const struct {
        NumberSetting setting;
        std::string text;
        bool taken;
    } cases[] = {
        {NumberSetting::StartingAmmo, "30", true},
        {NumberSetting::StartingAmmo, "1", true},
        {NumberSetting::StartingAmmo, "32767", true},
        {NumberSetting::StartingAmmo, "0030", true},  // the box takes leading zeros
        {NumberSetting::StartingAmmo, "0", false},
        {NumberSetting::StartingAmmo, "32768", false},
        {NumberSetting::StartingAmmo, "1e3", false},  // the battle would read 1000
        {NumberSetting::StartingAmmo, "12abc", false},
        {NumberSetting::StartingAmmo, "2.5", false},
        {NumberSetting::StartingAmmo, "&H10", false},
        {NumberSetting::StartingAmmo, "+5", false},
        {NumberSetting::StartingAmmo, " 5", false},
        {NumberSetting::StartingAmmo, "", false},
        {NumberSetting::StartingAmmo, "99999999999999999999999", false},
        {NumberSetting::MaximumDamage, "99", true},
        {NumberSetting::MaximumDamage, "100", false},
        {NumberSetting::MaximumDamage, "099", false},  // the box holds two characters
        {NumberSetting::MaximumDamage, "-1", false},
        {NumberSetting::StartingFuel, "2500", true},
        {NumberSetting::StartingFuel, "-100", false},
        {NumberSetting::StartingFuel, "-5", false},
    };
    for (const auto& c : cases) {
        const NumberRule& rule = number_rule(c.setting);
        SCOPED_TRACE(std::string(rule.label) + " '" + c.text + "'");
        // An empty problem text means the setting is taken.
        EXPECT_EQ(number_problem(rule, c.text).empty(), c.taken);
    }
}

// The settings are spoiled from last to first and none is repaired, so the named setting shows the
// order of checking: ammo, then damage, then fuel.
TEST(NumberRules, TheFirstRefusedSettingIsNamedWithItsRangeAndText) {
    BattleSettings settings;
    settings.starting_ammo = "30";
    settings.max_damage = "10";
    settings.starting_fuel = "2500";
    EXPECT_EQ(number_settings_problem(settings), "");

    settings.starting_fuel = "-100";
    EXPECT_EQ(number_settings_problem(settings), "Starting Fuel needs a whole number from 1 to 32767, got '-100'");
    // Starting Fuel is still "-100" here, but Maximum Damage is checked before it and is the one
    // reported.
    settings.max_damage = "-1";
    EXPECT_EQ(number_settings_problem(settings), "Maximum Damage needs a whole number from 1 to 99, got '-1'");
    settings.starting_ammo = "1e3";
    EXPECT_EQ(number_settings_problem(settings), "Starting Ammo needs a whole number from 1 to 32767, got '1e3'");
}

// Whatever the boxes take, the battle reads as the same non-zero number, so the start's own check
// never refuses it.
TEST(NumberRules, WhatTheyTakeTheBattleReadsAsTyped) {
    for (const NumberRule& rule : kNumberRules) {
        for (const std::string& text : {std::string("1"), std::string("07"), std::string("99"), std::to_string(rule.most)}) {
            // Only texts the rule takes are compared, since the promise covers no others.
            if (!number_problem(rule, text).empty()) continue;
            SCOPED_TRACE(std::string(rule.label) + " '" + text + "'");
            // The value is optional, and reading an empty one on the next line would be undefined,
            // so the test stops here if the text was not understood.
            ASSERT_TRUE(setting_value(text).has_value());
            // std::stoi reads base 10, so "07" must give 7 with its leading zero ignored.
            EXPECT_EQ(*setting_value(text), std::stoi(text));
        }
    }
}

// Both empty and blank-only entries are left out of the count, gaps between files do not matter,
// and the same file listed twice counts as two.
TEST(BattleListRule, NeedsTwoAiFilesBlanksNotCounted) {
    const struct {
        // Slots a case does not name are empty strings, so {} stands for a wholly blank list.
        std::array<std::string, kMaxUnits> list;
        std::string problem;
    } cases[] = {
        {{}, "A battle needs at least 2 AI files in the battle list, got 0"},
        {{"hunter.ai"}, "A battle needs at least 2 AI files in the battle list, got 1"},
        {{"hunter.ai", "", "  "}, "A battle needs at least 2 AI files in the battle list, got 1"},
        {{"", "hunter.ai", "", "tank.ai"}, ""},
        {{"hunter.ai", "hunter.ai"}, ""},
    };
    for (const auto& c : cases) {
        // Slots 0, 1 and 3 are the ones that hold file names in these cases.
        SCOPED_TRACE(c.list[0] + "," + c.list[1] + "," + c.list[3]);
        EXPECT_EQ(battle_list_problem(c.list), c.problem);
    }
}

}  // namespace
}  // namespace cybrawl
