/*
 * Runs the sprt command on small fields of bots and judges it by its exit code and its two output
 * streams. Exit 0 stands for H1 accepted, 1 for H0 accepted or a bot that cannot be used, 2 for a
 * usage error and 3 for no decision within the battle limit. The fixture fills a scratch folder
 * with copied samples and one idle bot it encodes itself, and run() sends each command line there.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "support/cli_run.h"

namespace {

namespace fs = std::filesystem;
using cybrawl::testing::CliResult;

const std::string kSamples = std::string(CYBRAWL_SOURCE_DIR) + "/samples";

class SprtCommandTest : public ::testing::Test {
protected:
    cybrawl::testing::TempFolder scratch;

    void SetUp() override {
        for (const char* s : {"hunter.ai", "tank.ai", "wolf.ai", "drunkard.ai"})
            fs::copy_file(kSamples + "/" + s, scratch.file(s));
        // A bot that never acts: any sample hunting it wins.
        scratch.write("idle.txt", "name Idle\r\nwait:\r\ngoto wait\r\n");
        // The tests name idle.ai, which exists only once this command has encoded idle.txt, so the
        // source must be written first.
        CliResult encoded = run("encode idle.txt idle.ai");
        EXPECT_EQ(encoded.exit_code, 0) << encoded.err;
    }

    CliResult run(const std::string& args) { return cybrawl::testing::run_cli(scratch, args); }
};

TEST_F(SprtCommandTest, StrongerNewBotAcceptsH1AndWeakerH0) {
    CliResult better = run("sprt hunter.ai idle.ai --elo0 0 --elo1 50 --jobs 2");
    EXPECT_EQ(better.exit_code, 0) << better.out << better.err;
    EXPECT_NE(better.out.find("H1 accepted: hunter.ai"), std::string::npos) << better.out;
    // The same two bots with their places swapped: the first name is the new bot, so the verdict
    // must turn round as well.
    CliResult worse = run("sprt idle.ai hunter.ai --elo0 0 --elo1 50 --jobs 2");
    EXPECT_EQ(worse.exit_code, 1) << worse.out << worse.err;
    EXPECT_NE(worse.out.find("H0 accepted: idle.ai"), std::string::npos) << worse.out;
    // Not a terminal: no progress on stderr.
    EXPECT_EQ(better.err, "");
}

// The pairs are taken in their order whatever finishes first, so the output is the same for
// every number of jobs: stopped by the limit, with a field as without, and decided while later
// battles were still being played.
TEST_F(SprtCommandTest, SameSeedSameOutcomeForEveryNumberOfJobs) {
    for (const std::string test : {"hunter.ai tank.ai --max-battles 12", "hunter.ai tank.ai --vs wolf.ai --vs drunkard.ai --max-battles 12",
                                   "hunter.ai idle.ai --vs wolf.ai"}) {
        SCOPED_TRACE(test);
        const std::string common = "sprt " + test + " --elo0 0 --elo1 30 --seed 7 ";
        CliResult one = run(common + "--jobs 1");
        // Only a usage error ends the comparison here; accepted, rejected and undecided runs are
        // all valid references for the runs with more jobs.
        ASSERT_NE(one.exit_code, 2) << one.err;
        for (int jobs : {2, 3}) {
            CliResult many = run(common + "--jobs " + std::to_string(jobs));
            EXPECT_EQ(many.exit_code, one.exit_code);
            EXPECT_EQ(many.out, one.out);
        }
        if (one.exit_code == 3) {
            EXPECT_NE(one.out.find("undecided after 12 battles"), std::string::npos) << one.out;
        }
    }
}

TEST_F(SprtCommandTest, StopsUndecidedAtTheBattleLimit) {
    CliResult r = run("sprt hunter.ai tank.ai --elo0 0 --elo1 5 --max-battles 4 --jobs 2");
    EXPECT_EQ(r.exit_code, 3) << r.out << r.err;
    // The space after the 4 keeps a count such as 40 from matching.
    EXPECT_NE(r.out.find("battles 4 "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("LLR "), std::string::npos) << r.out;
    // The bounds of the log-likelihood ratio are ln(beta / (1 - alpha)) and ln((1 - beta) /
    // alpha); with both error rates at 0.05 that is ln(19) = 2.94 on either side of zero.
    EXPECT_NE(r.out.find("(-2.94 .. 2.94)"), std::string::npos) << r.out;
}

TEST_F(SprtCommandTest, UsageErrorsExitTwoAndNameTheProblem) {
    struct Case {
        const char* args;
        const char* message;
    };
    // The nan row matters because every ordered comparison with nan is false, so a check for elo1
    // <= elo0 alone would let it through. "amage" leaves out the first letter so that the message
    // may write it in either case.
    const Case cases[] = {
        {"sprt hunter.ai --elo0 0 --elo1 5", "name the new bot and the old bot"},
        {"sprt hunter.ai tank.ai --elo0 0", "--elo1"},
        {"sprt hunter.ai tank.ai --elo0 5 --elo1 5", "--elo1 must be larger than --elo0"},
        {"sprt hunter.ai tank.ai --elo0 0 --elo1 5 --alpha 0.7", "--alpha and --beta"},
        {"sprt hunter.ai tank.ai --elo0 0 --elo1 5 --beta 0", "--alpha and --beta"},
        {"sprt hunter.ai tank.ai --elo0 0 --elo1 nan", "--elo"},
        {"sprt hunter.ai tank.ai --elo0 0 --elo1 5 --max-battles 1", "--max-battles"},
        {"sprt hunter.ai tank.ai --elo0 0 --elo1 5 --dir . --vs wolf.ai", "either --dir or --vs"},
        {"sprt hunter.ai tank.ai --elo0 0 --elo1 5 --damage 123", "amage"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        CliResult r = run(c.args);
        EXPECT_EQ(r.exit_code, 2);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

TEST_F(SprtCommandTest, BotThatCannotBeUsedExitsOne) {
    scratch.write("broken.ai", "a program never encoded\r\n");
    for (const char* args : {"sprt broken.ai tank.ai --elo0 0 --elo1 5", "sprt hunter.ai missing.ai --elo0 0 --elo1 5"}) {
        SCOPED_TRACE(args);
        CliResult r = run(args);
        EXPECT_EQ(r.exit_code, 1);
        // Exit code 1 also means H0 accepted, so the prefixed error and the empty stdout are what
        // tell a refused bot from a lost test.
        EXPECT_NE(r.err.find("cybrawl-cli sprt: "), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

}  // namespace
