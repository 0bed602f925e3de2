// cybrawl-cli battle --scenario: the scenario's battle is the one the explicit options describe,
// options beside it win, and a scenario that cannot be used is refused with its name.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/cli_run.h"

namespace {

namespace fs = std::filesystem;
using CliRun = cybrawl::testing::CliResult;

class ScenarioBattleTest : public ::testing::Test {
protected:
    cybrawl::testing::TempFolder scratch;

    void SetUp() override {
        for (const char* name : {"hunter.ai", "sniper.ai", "tank.ai", "minelayer.ai", "orchard.map"})
            fs::copy_file(fs::path(CYBRAWL_SOURCE_DIR) / "samples" / name, fs::path(scratch.path()) / name);
    }

    CliRun run(const std::string& args) { return cybrawl::testing::run_cli(scratch, "battle --dir . " + args); }
};

TEST_F(ScenarioBattleTest, PlaysTheSameBattleAsTheExplicitOptions) {
    // Letter case of keys and names as a player might write them by hand.
    scratch.write("duel.scn",
                  "title=Orchard duel\r\nMAP=ORCHARD.MAP\r\ndamage=12\r\nfuel= 700\r\n"
                  "unit=HUNTER.AI\r\nunit=sniper.ai\r\nunit=TANK.AI\r\nammo=25\r\n");
    CliRun scenario = run("--seed 3 --scenario duel.scn");
    CliRun explicit_run = run("--seed 3 --map ORCHARD.MAP --damage 12 --fuel 700 --ammo 25 HUNTER.AI sniper.ai TANK.AI");
    ASSERT_EQ(scenario.exit_code, 0) << scenario.err;
    ASSERT_EQ(explicit_run.exit_code, 0) << explicit_run.err;
    EXPECT_NE(scenario.out.find("Battle Map:                  ORCHARD.MAP\r\n"), std::string::npos);
    EXPECT_EQ(scenario.out, explicit_run.out);

    // Options beside the scenario replace its values and its battle list.
    CliRun overridden = run("--seed 3 --scenario duel.scn --fuel 300 --map orchard.map minelayer.ai hunter.ai");
    CliRun expected = run("--seed 3 --map orchard.map --damage 12 --fuel 300 --ammo 25 minelayer.ai hunter.ai");
    ASSERT_EQ(overridden.exit_code, 0) << overridden.err;
    EXPECT_EQ(overridden.out, expected.out);
}

TEST_F(ScenarioBattleTest, TakesTheValuesAsTheSetupScreenShowsThem) {
    // The Maximum Damage box keeps two characters; without a map line the default map is used.
    scratch.write("long.scn", "title=t\r\ndamage=150\r\nunit=hunter.ai\r\nunit=tank.ai\r\n");
    CliRun scenario = run("--seed 5 --scenario long.scn");
    CliRun expected = run("--seed 5 --damage 15 hunter.ai tank.ai");
    ASSERT_EQ(scenario.exit_code, 0) << scenario.err;
    EXPECT_EQ(scenario.out, expected.out);
}

TEST_F(ScenarioBattleTest, UnusableScenariosAreRefusedWithTheirName) {
    scratch.write("empty.scn", "title=no units\r\nmap=orchard.map\r\n");
    CliRun missing = run("--scenario gone.scn");
    EXPECT_EQ(missing.exit_code, 1);
    EXPECT_NE(missing.err.find("gone.scn"), std::string::npos) << missing.err;
    EXPECT_EQ(missing.out, "");

    CliRun no_units = run("--scenario empty.scn");
    EXPECT_EQ(no_units.exit_code, 2);
    EXPECT_NE(no_units.err.find("empty.scn names no AI file"), std::string::npos) << no_units.err;

    // With AI files beside it the same scenario plays.
    CliRun given = run("--scenario empty.scn hunter.ai tank.ai");
    EXPECT_EQ(given.exit_code, 0) << given.err;
}

}  // namespace
