// Replays from the command line: battle --replay, the replay command and --verify, and the
// contests' --replays folders.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <iterator>
#include <string>

#include "replay/replay_file.h"
#include "support/replay_passes.h"
#include "support/cli_run.h"

namespace {

namespace fs = std::filesystem;
using cybrawl::testing::CliResult;

// An absolute path, so it works from the scratch folder. Tests that only read the programs use it
// directly; those that rename or delete one go through bots().
const std::string kSamples = std::string(CYBRAWL_SOURCE_DIR) + "/samples";

// GoogleTest makes a new fixture for each test, so no test sees another's files. A relative name
// in the arguments, such as b.replay, is the same file that scratch.file("b.replay") gives.
class ReplayCommandTest : public ::testing::Test {
protected:
    cybrawl::testing::TempFolder scratch;
    CliResult run(const std::string& args) { return cybrawl::testing::run_cli(scratch, args); }

    // The samples' folder copied, so a test may change a program.
    std::string bots() {
        // Call it once in a test: without an overwrite option, a second copy onto existing files
        // throws. The name returned is relative, fit for --dir.
        fs::copy(kSamples, scratch.file("bots"), fs::copy_options::recursive);
        return "bots";
    }
};

TEST_F(ReplayCommandTest, ReplayPrintsTheDescriptionAndTheBattlesSummary) {
    const CliResult battle = run("battle --dir '" + kSamples + "' --seed 5 --map crossroads.map wolf.ai tutor.ai --replay b.replay");
    ASSERT_EQ(battle.exit_code, 0) << battle.err;
    const CliResult shown = run("replay b.replay");
    ASSERT_EQ(shown.exit_code, 0) << shown.err;
    // The first line describes the battle. Past its two-character line end, the rest must equal
    // the battle's own output byte for byte.
    const std::size_t line_end = shown.out.find("\r\n");
    ASSERT_NE(line_end, std::string::npos);
    EXPECT_EQ(shown.out.substr(line_end + 2), battle.out);
    EXPECT_EQ(shown.out.substr(0, line_end).rfind("2 units (#1 Wolf, #2 Tutor) on crossroads.map, ", 0), 0u) << shown.out;
    EXPECT_NE(shown.out.substr(0, line_end).find(", seed 5, "), std::string::npos) << shown.out;
}

TEST_F(ReplayCommandTest, VerifyFindsTheProgramsByContentAndSaysWhetherTheBattlePlaysTheSame) {
    const std::string dir = bots();
    ASSERT_EQ(run("battle --dir " + dir + " --seed 9 hunter.ai sniper.ai --replay b.replay").exit_code, 0);
    // Names do not matter, content does.
    fs::rename(scratch.file(dir + "/hunter.ai"), scratch.file(dir + "/renamed.ai"));
    // The renamed file can only be matched by what is in it. Exit code 0 means the battle played
    // the same; a difference or a missing program gives 1.
    const CliResult same = run("replay b.replay --verify --dir " + dir);
    EXPECT_EQ(same.exit_code, 0) << same.err;
    EXPECT_EQ(same.out, "The battle plays the same as its replay.\n");

    // A replay whose record was changed at one pass: the difference is found there.
    cybrawl::ReplayReadResult read = cybrawl::read_replay_file(scratch.file("b.replay"));
    ASSERT_TRUE(read.ok()) << read.error;
    // Index 40 is edited next, so at least 41 passes are needed.
    ASSERT_GT(read.replay.pass_count(), 40u);
    // Units are counted from 1 in the message, so units[1] is reported as unit 2. Only its fuel at
    // this pass is altered, which fixes both the place and the field that must be named.
    cybrawl::testing::edit_passes(read.replay, [](auto& passes) { passes[40].units[1].fuel += 3; });
    ASSERT_EQ(cybrawl::write_replay_file(scratch.file("changed.replay"), read.replay), "");
    const CliResult differs = run("replay changed.replay --verify --dir " + dir);
    EXPECT_EQ(differs.exit_code, 1);
    EXPECT_NE(differs.out.find("first at pass 40, unit 2: fuel is "), std::string::npos) << differs.out;

    // Without one of the programs there is nothing to play.
    fs::remove(scratch.file(dir + "/sniper.ai"));
    // b.replay verified before, so the removed program is the only cause left. The error has to
    // give the name the program had in the battle.
    const CliResult missing = run("replay b.replay --verify --dir " + dir);
    EXPECT_EQ(missing.exit_code, 1);
    EXPECT_NE(missing.err.find("sniper.ai"), std::string::npos) << missing.err;
}

TEST_F(ReplayCommandTest, ADamagedOrMissingReplayIsOneLineNamingTheFile) {
    ASSERT_EQ(run("battle --dir '" + kSamples + "' hunter.ai tank.ai --replay good.replay").exit_code, 0);
    const std::string good = scratch.read("good.replay");
    // Ten bytes off the end leave the beginning of the file intact, so the reader gets as far as
    // noticing that the rest is absent.
    scratch.write("cut.replay", good.substr(0, good.size() - 10));
    std::string newer = good;
    // The byte at offset 8 is taken for the format's version, as the expected message shows. The 9
    // has to stay above the current version, so raise it if the format ever gets that far.
    newer[8] = 9;
    scratch.write("newer.replay", newer);
    const struct {
        const char* file;
        const char* problem;
    } cases[] = {{"cut.replay", "truncated"}, {"newer.replay", "newer version"}, {"gone.replay", "not found"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const CliResult shown = run(std::string("replay ") + c.file);
        EXPECT_EQ(shown.exit_code, 1);
        EXPECT_TRUE(shown.out.empty());
        EXPECT_NE(shown.err.find(c.file), std::string::npos) << shown.err;
        EXPECT_NE(shown.err.find(c.problem), std::string::npos) << shown.err;
        // The first newline is also the last character, so there is exactly one line.
        EXPECT_EQ(shown.err.find('\n'), shown.err.size() - 1) << "one line: " << shown.err;
    }
}

TEST_F(ReplayCommandTest, ContestsKeepAReplayOfEveryBattleNamedByItsNumber) {
    const std::string dir = bots();
    const CliResult tournament = run("tournament --dir " + dir + " --no-summaries --replays kept/t");
    ASSERT_EQ(tournament.exit_code, 0) << tournament.err;
    // One file for each battle of the tournament's summary, numbered from 1.
    int battles = 0;
    // Stepping on by one after a match lets the next search find the following heading instead of
    // the same one.
    for (std::size_t at = 0; (at = tournament.out.find("Battle Results:\r\n", at)) != std::string::npos; ++at) ++battles;
    ASSERT_GE(battles, 8) << "nine files need at least eight battles";
    char last[32];
    // Padded to five digits: battle 8 is battle-00008.replay.
    std::snprintf(last, sizeof last, "battle-%05d.replay", battles);
    for (const std::string name : {std::string("battle-00001.replay"), std::string(last)}) {
        SCOPED_TRACE(name);
        const cybrawl::ReplayReadResult read = cybrawl::read_replay_file(scratch.file("kept/t/" + name));
        ASSERT_TRUE(read.ok()) << read.error;
        EXPECT_TRUE(read.replay.tournament);
        EXPECT_EQ(run("replay kept/t/" + name + " --verify --dir " + dir).exit_code, 0);
    }
    // The count of files must equal the count of battles. Together with the first and last names
    // read above, this catches both a lost replay and a stray one.
    EXPECT_EQ(std::distance(fs::directory_iterator(scratch.file("kept/t")), fs::directory_iterator()), battles);

    // Two jobs may finish battles out of order, yet the files are looked up by plan number. Nine
    // bots paired once each make 9 * 8 / 2 = 36, so 36 is the last file and 37 must not exist.
    const CliResult ladder = run("ladder --dir " + dir + " --rounds 1 --jobs 2 --replays kept/l");
    ASSERT_EQ(ladder.exit_code, 0) << ladder.err;
    EXPECT_TRUE(fs::exists(scratch.file("kept/l/plan-000001.replay")));
    EXPECT_TRUE(fs::exists(scratch.file("kept/l/plan-000036.replay")));
    EXPECT_FALSE(fs::exists(scratch.file("kept/l/plan-000037.replay"))) << "nine bots make 36 pairings";
    EXPECT_EQ(run("replay kept/l/plan-000036.replay --verify --dir " + dir).exit_code, 0);
}

}  // namespace
