// The "How to Play" page's costs, damage, flag and scoring figures are the game's own: every
// number the page gives is read back from it and compared with the constant the battle uses.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include "ai/unit_costs.h"
#include "base/numbers.h"
#include "battle/battle_results.h"
#include "battle/turn_loop.h"
#include "effects/effect_tables.h"
#include "support/temp_folder.h"

using namespace cybrawl;

namespace {

// Reads the RTF source as raw bytes, so its control words are still in the text. This is why
// patterns below contain a literal \b0 followed by two spaces: the first ends the control word,
// the second belongs to the sentence.
std::string playing_page() {
    return cybrawl::testing::read_bytes(std::string(CYBRAWL_SOURCE_DIR) + "/assets/help2.rtf");
}

// The numbers a pattern's groups caught on the page, or nothing when the page has no such text.
std::vector<double> numbers_of(const std::string& page, const std::string& pattern) {
    // Group 0 is the whole match, so the numbers start at group 1. The search takes the first
    // match on the page; a pattern must be specific enough not to meet an earlier sentence.
    std::smatch m;
    if (!std::regex_search(page, m, std::regex(pattern))) return {};
    std::vector<double> numbers;
    for (size_t k = 1; k < m.size(); ++k) numbers.push_back(std::stod(m[k].str()));
    return numbers;
}

// Rounds instead of cutting off, because a factor may lie just under its decimal value: 0.29 * 100
// comes out slightly below 29 and would be cut to 28.
int percent(double factor) { return static_cast<int>(std::lround(factor * 100)); }

// The values in code stand in the order of the pattern's groups. They are doubles so that whole
// numbers from different tables compare directly with what stod returns.
struct Figures {
    std::string what;
    std::string pattern;  // regex; each group a number
    std::vector<double> code;
};

// The vectors must agree in length as well as value, so a sentence missing from the page, which
// yields an empty list, fails its row. The remaining rows are still checked.
void expect_page_gives(const std::string& page, const std::vector<Figures>& table) {
    for (const Figures& f : table) {
        SCOPED_TRACE(f.what);
        EXPECT_EQ(numbers_of(page, f.pattern), f.code) << "pattern: " << f.pattern;
    }
}

TEST(HelpCosts, ShotTableIsTheGunsHitTable) {
    const std::string page = playing_page();
    std::vector<Figures> table;
    // Distances start at 1 and table rows at 0. For d = 2 the pattern opens with "2 cells away"
    // and is compared with row 1 of the hit table.
    for (int d = 1; d <= kShotReach; ++d) {
        const HitTableRow& row = kHitTable[static_cast<size_t>(d - 1)];
        table.push_back({"shot at " + std::to_string(d),
                         std::to_string(d) + (d == 1 ? " cell" : " cells") +
                             R"( away:\\b0  (\d+) damage \((\d+) with the shield up\), (\d+) points \((\d+)\), burn rate \+(\d+))",
                         {double(row.unshielded.damage), double(row.shielded.damage), double(row.unshielded.score),
                          double(row.shielded.score), double(row.burn_penalty)}});
    }
    expect_page_gives(page, table);
    // The page spells the reach out.
    EXPECT_NE(page.find("up to five cells away"), std::string::npos);
    // The patterns read digits, not words, so this pins the constant to the "five" found above. A
    // new reach needs the page's wording and this line changed together.
    EXPECT_EQ(kShotReach, 5);
}

TEST(HelpCosts, MissileDischargeAndBlastAreTheEffectsTables) {
    const std::string page = playing_page();
    // The common end of two sentences, with six groups: share, points and burn rate, each followed
    // by its value with the shield up. The value lists below must keep that alternation.
    const std::string shares =
        R"(:\\b0  (\d+)% of the maximum damage \((\d+)% with the shield up\), (\d+) points \((\d+)\), burn rate \+(\d+) \(\+(\d+)\))";
    expect_page_gives(page, {
        {"missile, direct", "the cell it hits" + shares,
         {double(percent(kDirect.factor)), double(percent(kShieldedDirect.factor)), double(kDirect.score),
          double(kShieldedDirect.score), double(kDirect.burn_penalty), double(kShieldedDirect.burn_penalty)}},
        {"missile, fragments", "the 8 cells around it" + shares,
         {double(percent(kFragments.factor)), double(percent(kShieldedFragments.factor)), double(kFragments.score),
          double(kShieldedFragments.score), double(kFragments.burn_penalty), double(kShieldedFragments.burn_penalty)}},
        {"missile backfire", R"(launched with the shield up:\\b0  (\d+)% of the maximum damage to the unit itself and burn rate \+(\d+))",
         {double(percent(kMissile.shielded_backfire)), double(kMissile.shielded_burn)}},
        {"discharge",
         R"(discharge energy:\\b0  (\d+) damage to every unit in the 8 cells around, shield or not, and (\d+) to the unit itself; (\d+) points and burn rate \+(\d+))",
         {double(kDischarge.damage), double(kDischarge.own_damage), double(kDischarge.score), double(kDischarge.burn_penalty)}},
        {"self destruct", R"(self destruct:\\b0 .*; (\d+) points and burn rate \+(\d+) for each unit hit)",
         {double(kSelfDestructBlast.score), double(kSelfDestructBlast.burn_penalty)}},
    });
    // The worked example: the shares of the default maximum damage, rounded as the battle rounds.
    const std::vector<double> example = {double(to_int16_or_fault(10 * kDirect.factor)),
                                         double(to_int16_or_fault(10 * kFragments.factor)),
                                         double(to_int16_or_fault(10 * kShieldedDirect.factor)),
                                         double(to_int16_or_fault(10 * kShieldedFragments.factor))};
    // The order here differs from the table above: both open values come first, direct then
    // fragments, and the two shielded ones follow.
    EXPECT_EQ(numbers_of(page, R"(with the usual 10: (\d+), (\d+), (\d+) and (\d+)\))"), example);
}

TEST(HelpCosts, FuelAmmunitionAndRepairsAreTheCommandsCosts) {
    // Costs of 1, such as the fuel burnt and the damage repaired, are plain text in the patterns
    // and have no constant beside them. The .* in the repairs pattern does not cross a line break,
    // so that sentence must stay on one line of the RTF source.
    expect_page_gives(playing_page(), {
        {"shot", R"(fire weapon:\\b0  (\d+) ammunition per shot)", {double(kShotAmmo)}},
        {"missile", R"(launch missile:\\b0  (\d+) ammunition and (\d+) fuel)", {double(kMissile.ammo), double(kMissile.fuel)}},
        {"mines", R"(lay mines on:\\b0  (\d+) ammunition after every move)", {double(kMineLayingAmmo)}},
        {"fuel burn", R"(every (\d+) passes:\\b0  1 fuel)", {double(kPassesPerFuelBurn)}},
        {"repairs", R"(attempt repairs:\\b0  1 chance in (\d+) to take 1 point of damage off, and 1 chance in (\d+) .* by (\d+))",
         {double(kRepair.success_one_in), double(kRepair.mishap_one_in), double(kRepair.mishap_burn)}},
    });
}

TEST(HelpCosts, FlagsMinesAndScoringAreTheBattlesRules) {
    // The word "half" gives no number to catch, so the factors are checked directly. Exact
    // comparison works because 0.5 has an exact binary form.
    EXPECT_EQ(kCellEffects.overload_factor, 0.5) << "the page calls it half the Maximum Damage";
    EXPECT_EQ(kCellEffects.mine_factor, 0.5) << "the page calls it half the Maximum Damage";
    // In the score sentence the groups catch the loss per point of damage and the starting bonus.
    // Burn rate is taken off once, which the wording alone carries.
    expect_page_gives(playing_page(), {
        {"flag", R"(its damage goes back to 0 and it gains (\d+) ammunition)", {double(kCellEffects.flag_ammo)}},
        {"overload", R"(its damage becomes half the Maximum Damage and its burn rate rises by (\d+))",
         {double(kCellEffects.overload_burn)}},
        {"mine", R"(moves onto a mine takes half the Maximum Damage and (\d+) more burn rate)", {double(kCellEffects.mine_burn)}},
        {"score", R"(its points, less (\d+) for every point of damage it has, less its burn rate, plus (\d+))",
         {double(kScoreLostPerDamage), double(kScoreStart)}},
    });
}

}  // namespace
