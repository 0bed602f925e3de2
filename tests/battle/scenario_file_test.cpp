// Scenario files: the bytes "Create Scenario" writes, the literal reading rules (keys anywhere in a
// line, values cut at fixed positions), the ".scn" rule and the scenario list's entry-to-file rule.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "battle/scenario_file.h"
#include "support/temp_folder.h"

namespace {

using cybrawl::Scenario;
using cybrawl::ScenarioList;
using cybrawl::ScenarioSetup;
using cybrawl::testing::TempFolder;

// Shared by the round trip and the failed save. Blanks around the values give trimming something
// to remove, and all ten list positions are filled.
ScenarioSetup ten_unit_setup() {
    ScenarioSetup setup;
    setup.title = "  Ten of a kind ";
    setup.map_file = " ARENA.MAP ";
    setup.max_damage = " 25";
    setup.starting_fuel = "900 ";
    for (int k = 0; k < cybrawl::kMaxUnits; ++k) setup.battle_list[k] = "BOT" + std::to_string(k) + ".AI";
    setup.starting_ammo = " 40 ";
    return setup;
}

TEST(ScenarioFile, WritesTheLinesInOrderWithTrimmedValuesAndCrLf) {
    ScenarioSetup setup;
    setup.title = " Duel ";
    setup.map_file = " ORCHARD.MAP";
    setup.max_damage = "12 ";
    setup.starting_fuel = " 2500";
    // Empty and blank entries write no unit line, so the gap between the two files is lost in the
    // saved text.
    setup.battle_list = {"HUNTER.AI", "", "  ", "/home/me/tank.ai"};
    setup.starting_ammo = " 30 ";  // the ammo text is written as typed
    EXPECT_EQ(cybrawl::scenario_file_text(setup),
              "title=Duel\r\n"
              "map=ORCHARD.MAP\r\n"
              "damage=12\r\n"
              "fuel=2500\r\n"
              "unit=HUNTER.AI\r\n"
              "unit=/home/me/tank.ai\r\n"
              "ammo= 30 \r\n");
}

// The blanks around the map, damage and fuel go when the file is written. Those around the ammo
// are written out and go only when it is read.
TEST(ScenarioFile, TenUnitsSaveAndLoadBack) {
    TempFolder folder;
    const std::string path = folder.file("ten.scn");
    ASSERT_EQ(cybrawl::save_scenario_file(path, ten_unit_setup()), "");

    cybrawl::ScenarioFile read = cybrawl::read_scenario_file(path);
    ASSERT_TRUE(read.ok) << read.error;
    const Scenario& s = read.scenario;
    EXPECT_EQ(s.map_file, "ARENA.MAP");
    EXPECT_EQ(s.max_damage, "25");
    EXPECT_EQ(s.starting_fuel, "900");
    EXPECT_EQ(s.starting_ammo, "40");  // read values are trimmed
    // Stops the test before the loop below would index past a shorter list.
    ASSERT_EQ(s.units.size(), 10u);
    for (int k = 0; k < 10; ++k) EXPECT_EQ(s.units[k], "BOT" + std::to_string(k) + ".AI");
}

// A key may stand anywhere in a line, but the value is always taken from just after the key's own
// length, counted from the start of the line. For "  ammo=12" the first five characters are
// dropped and "o=12" is left; for "##damage=99" seven are dropped and "e=99" is left. In
// "map=x.map unit=y.ai" the unit key drops five and keeps ".map unit=y.ai".
TEST(ScenarioFile, ReadingCutsEveryValueAtItsKeysPosition) {
    struct Case {
        const char* what;
        const char* bytes;
        // No value means the text had no such line, which differs from a line with an empty value.
        // Units have no such state: without unit lines the list is simply empty.
        std::optional<std::string> map, ammo, damage, fuel;
        std::vector<std::string> units;
    };
    const Case cases[] = {
        {"no map line leaves the map alone; no unit line empties the list", "title=t\r\ndamage=5\r\n",
         std::nullopt, std::nullopt, "5", std::nullopt, {}},
        {"keys in any letter case, LF line ends, a last line without an end", "MAP=big.map\nUnit= a.ai \nFuel=70",
         "big.map", std::nullopt, std::nullopt, "70", {"a.ai"}},
        {"a line holding two keys acts for both, each cut at its own position", "map=x.map unit=y.ai\r\n",
         "x.map unit=y.ai", std::nullopt, std::nullopt, std::nullopt, {".map unit=y.ai"}},
        {"a key further in the line still cuts at the fixed position", "  ammo=12\r\n##damage=99\r\n",
         std::nullopt, "o=12", "e=99", std::nullopt, {}},
        {"a later line replaces an earlier one; title lines do nothing", "fuel=1\r\ntitle=fuel\r\nfuel=2\r\n",
         std::nullopt, std::nullopt, std::nullopt, "2", {}},
        {"a three-digit damage stays whole here; the setup screen's box keeps two", "damage=100\r\n",
         std::nullopt, std::nullopt, "100", std::nullopt, {}},
        {"a unit line with no name still takes a position", "unit=\r\nunit=b.ai\r\n",
         std::nullopt, std::nullopt, std::nullopt, std::nullopt, {"", "b.ai"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scenario s = cybrawl::read_scenario_text(c.bytes);
        EXPECT_EQ(s.map_file, c.map);
        EXPECT_EQ(s.starting_ammo, c.ammo);
        EXPECT_EQ(s.max_damage, c.damage);
        EXPECT_EQ(s.starting_fuel, c.fuel);
        EXPECT_EQ(s.units, c.units);
    }
}

// The first ten of the twelve lines are kept and the rest are ignored, so u10.ai is last.
TEST(ScenarioFile, TakesAtMostTenUnits) {
    std::string bytes;
    for (int k = 1; k <= 12; ++k) bytes += "unit=u" + std::to_string(k) + ".ai\r\n";
    Scenario s = cybrawl::read_scenario_text(bytes);
    ASSERT_EQ(s.units.size(), 10u);
    EXPECT_EQ(s.units.back(), "u10.ai");
}

// The name is searched for ".scn" in any letter case and at any position, and left as typed when
// it is found. A partial ending like ".sc" does not count.
TEST(ScenarioFile, ExtensionIsAddedOnlyWhenTheNameLacksIt) {
    const std::pair<const char*, const char*> cases[] = {
        {"arena", "arena.scn"},
        {"ARENA.SCN", "ARENA.SCN"},
        {"Duel.Scn", "Duel.Scn"},
        {"old.scn.bak", "old.scn.bak"},  // ".scn" in the middle counts
        {"arena.sc", "arena.sc.scn"},
    };
    for (auto [typed, written] : cases) EXPECT_EQ(cybrawl::scenario_file_name(typed), written) << typed;
}

// Titles and paths are two separate lists matched only by position. A file adds one path but as
// many titles as it has title lines, so the two drift apart when a file has none or several.
TEST(ScenarioFile, ListedTitlesOpenTheFileAtTheirPosition) {
    TempFolder folder;
    const std::string a = folder.write("a.scn", "title=Duel\r\nunit=x.ai\r\n");
    const std::string b = folder.write("b.scn", "unit=no title here\r\n");
    const std::string c = folder.write("c.scn", "title=Duel\r\n");
    const std::string d = folder.write("d.scn", "Title= Two \r\nxtitle=lines\r\n");
    const std::string e = folder.write("e.scn", "");

    ScenarioList list;
    // The order matters: b without a title comes before c, which shifts the entries after it.
    for (const std::string& path : {a, b, c, d, e, folder.file("missing.scn")}) cybrawl::add_listed_scenario(list, path);

    // Same titles stay two entries; a title is untrimmed and taken from the seventh character on.
    EXPECT_EQ(list.titles, (std::vector<std::string>{"Duel", "Duel", " Two ", "=lines"}));
    // b has no title, so the entries from c on open the file listed before theirs.
    EXPECT_EQ(cybrawl::scenario_path_of_entry(list, 0), a);
    // Entry 1 is the title of c, yet position 1 in the paths belongs to b.
    EXPECT_EQ(cybrawl::scenario_path_of_entry(list, 1), b);
    EXPECT_EQ(cybrawl::scenario_path_of_entry(list, 2), c);
    // This is the second title of d. The title b lacks and the extra one in d cancel out, so the
    // entry opens its own file again.
    EXPECT_EQ(cybrawl::scenario_path_of_entry(list, 3), d);
    // An empty or unreadable file stores no path; an entry beyond the files has none either.
    EXPECT_EQ(list.paths.size(), 6u);
    // The blank path still takes up a position, so files listed later keep theirs.
    EXPECT_EQ(list.paths[4], "");
    EXPECT_EQ(list.paths[5], "");
    // Six paths are stored, so 6 is the first position past the end; a negative entry must give
    // the same empty answer.
    EXPECT_EQ(cybrawl::scenario_path_of_entry(list, 6), "");
    EXPECT_EQ(cybrawl::scenario_path_of_entry(list, -1), "");
}

// Repeats of a path are not merged, so one file is enough to fill the list. It has one title,
// which is why both lists stop at the same count.
TEST(ScenarioFile, ListIgnoresFilesBeyondItsLimit) {
    TempFolder folder;
    const std::string path = folder.write("one.scn", "title=same\r\n");
    ScenarioList list;
    for (int k = 0; k < cybrawl::kMaxScenarioFiles + 3; ++k) cybrawl::add_listed_scenario(list, path);
    EXPECT_EQ(list.paths.size(), static_cast<size_t>(cybrawl::kMaxScenarioFiles));
    EXPECT_EQ(list.titles.size(), static_cast<size_t>(cybrawl::kMaxScenarioFiles));
}

TEST(ScenarioFile, FailuresNameTheFileAndTheReason) {
    TempFolder folder;
    cybrawl::ScenarioFile missing = cybrawl::read_scenario_file(folder.file("gone.scn"));
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.error, "File not found: " + folder.file("gone.scn"));

    // 100 * 1024 is 102400 bytes, well over the limit of 65536, so the file is refused and not
    // read in part.
    const std::string huge = folder.write("huge.scn", std::string(100 * 1024, 'x'));
    cybrawl::ScenarioFile refused = cybrawl::read_scenario_file(huge);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.error, "Cannot read " + huge + ": it is larger than 65536 bytes");

    // Saving does not create the folder, so the write has to fail.
    const std::string nowhere = folder.file("no-such-folder/new.scn");
    const std::string error = cybrawl::save_scenario_file(nowhere, ten_unit_setup());
    // Only the start is compared, since the reason after the colon is not fixed here.
    EXPECT_EQ(error.rfind("Cannot write " + nowhere + ": ", 0), 0u) << error;
}

}  // namespace
