// The option parsing every command shares: usage errors, help, and values that reach their option.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/cli_run.h"

namespace {

namespace fs = std::filesystem;
using cybrawl::testing::CliResult;

const std::string kSamples = std::string(CYBRAWL_SOURCE_DIR) + "/samples";

// Copies three sample bots and two maps into a new folder for each test, so commands can name them
// without a path and the samples themselves stay untouched.
class CommandLineTest : public ::testing::Test {
protected:
    cybrawl::testing::TempFolder scratch;

    CommandLineTest() {
        for (const char* sample : {"hunter.ai", "tank.ai", "wolf.ai", "orchard.map", "crossroads.map"})
            fs::copy_file(kSamples + "/" + std::string(sample), scratch.file(sample));
    }

    CliResult run(const std::string& args) { return cybrawl::testing::run_cli(scratch, args); }

    // Counts how often part occurs. The search resumes one character after each match, so
    // overlapping matches would count as well; the texts searched for here cannot overlap
    // themselves.
    static size_t count_of(const std::string& text, const std::string& part) {
        size_t n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
        return n;
    }
};

// The problem on one line; a malformed command line adds the command's usage line, never more.
TEST_F(CommandLineTest, UsageErrorsNameTheProblemOnOneLine) {
    // Several cases also name too few bots, or none, and still expect the message about the
    // option. A bad value must therefore be reported before the number of files is judged.
    const struct {
        const char* command;
        const char* args;
        const char* problem;
        // True where the command line itself is malformed: an unknown option, a stray operand or a
        // missing argument. False where an option or operand is there but its value is refused.
        bool usage_line;
    } cases[] = {
        // empty names
        {"battle", "--dir '' hunter.ai", "--dir needs a file name, got an empty one", false},
        {"battle", "--scenario '' hunter.ai", "--scenario needs a file name, got an empty one", false},
        {"battle", "hunter.ai ''", "an AI file name is empty (use '-' for an empty battle-list position)", false},
        {"tournament", "--summary-file ''", "--summary-file needs a file name, got an empty one", false},
        {"tournament", "--map ''", "--map needs a file name, got an empty one", false},
        {"ladder", "--map orchard.map --map '' hunter.ai tank.ai", "--map needs a file name, got an empty one", false},
        {"ladder", "--csv '' hunter.ai tank.ai", "--csv needs a file name, got an empty one", false},
        {"ladder", "hunter.ai ''", "a bot's file name is empty", false},
        {"run-battles", "--dir ''", "--dir needs a file name, got an empty one", false},
        {"rank", "--json '' r.txt", "--json needs a file name, got an empty one", false},
        {"rank", "''", "a file name of result lines is empty ('-' reads stdin)", false},
        {"check", "hunter.ai ''", "a program's file name is empty", false},
        {"encode", "'' out.ai", "a file name is empty", false},
        // "--name=" is an empty value too, never a call for the next argument
        {"ladder", "--json= hunter.ai tank.ai", "--json needs a file name, got an empty one", false},
        {"battle", "--map= hunter.ai tank.ai", "--map needs a file name, got an empty one", false},
        {"tournament", "--summary-file=", "--summary-file needs a file name, got an empty one", false},
        {"battle", "--seed= hunter.ai", "--seed needs a whole number, got ''", false},
        // bad numbers: digits only, in range
        {"battle", "--seed 010x hunter.ai", "--seed needs a whole number, got '010x'", false},
        {"battle", "--seed 18446744073709551616 hunter.ai", "--seed needs a whole number, got '18446744073709551616'",
         false},
        {"ladder", "--seed 99999999999999999999", "--seed needs a whole number, got '99999999999999999999'", false},
        {"battle", "--picture 22 6500 hunter.ai", "--picture needs a width of 23..32767, got '22'", false},
        {"battle", "--picture 9295 16 hunter.ai", "--picture needs a height of 17..32767, got '16'", false},
        {"battle", "--picture 32768 6500 hunter.ai", "--picture needs a width of 23..32767, got '32768'", false},
        {"battle", "--picture 9295 nan hunter.ai", "--picture needs a height of 17..32767, got 'nan'", false},
        {"tournament", "--jobs 257", "--jobs needs a number from 1 to 256, got '257'", false},
        {"tournament", "--size +3", "--size needs a number of units from 2 to 10, got '+3'", false},
        {"tournament", "--seed 0x10", "--seed needs a whole number, got '0x10'", false},
        {"ladder", "--rounds 1000001", "--rounds needs a number from 1 to 1000000, got '1000001'", false},
        {"ladder", "--size 1", "--size needs a number of units from 2 to 10, got '1'", false},
        {"run-battles", "--jobs 0", "--jobs needs a number from 1 to 256, got '0'", false},
        // unknown flags and stray operands
        {"battle", "--bogus hunter.ai", "unknown option '--bogus'", true},
        {"tournament", "hunter.ai", "unexpected operand 'hunter.ai'", true},
        {"ladder", "--frobnicate", "unknown option '--frobnicate'", true},
        {"run-battles", "-- plan.txt", "unexpected operand 'plan.txt'", true},
        {"rank", "--table r.txt", "unknown option '--table'", true},
        {"decode", "-r hunter.ai", "unknown option '-r'", true},
        {"check", "--fast hunter.ai", "unknown option '--fast'", true},
        // missing arguments
        {"battle", "", "no AI file given", true},
        {"battle", "hunter.ai --map", "--map needs FILE", true},
        {"battle", "hunter.ai --picture 9295", "--picture needs W H", true},
        {"ladder", "--jobs", "--jobs needs N", true},
        {"rank", "--csv out.csv", "name at least one file of result lines ('-' for stdin)", true},
        {"check", "", "expected at least one program", true},
        {"sign-map", "orchard.map", "expected 2 file names, got 1", true},
        {"check-map", "orchard.map crossroads.map", "expected 1 file name, got 2", true},
    };
    // Runs each case and takes stderr apart: first the problem line, then either one usage line or
    // nothing.
    for (const auto& c : cases) {
        const std::string command = c.command;
        SCOPED_TRACE(command + " " + c.args);
        CliResult r = run(command + " " + c.args);
        EXPECT_EQ(r.exit_code, 2);
        EXPECT_EQ(r.out, "");
        const std::string problem = "cybrawl-cli " + command + ": " + c.problem + "\n";
        // Has to be an ASSERT: if stderr were shorter than the expected line, the substr below
        // would start past its end and throw.
        ASSERT_EQ(r.err.substr(0, problem.size()), problem) << r.err;
        const std::string rest = r.err.substr(problem.size());
        if (c.usage_line) {
            // The blank after the command's name matters: without it the usage of check-map would
            // also pass for that of check.
            EXPECT_EQ(rest.rfind("usage: cybrawl-cli " + command + " ", 0), 0u) << rest;
            // The only line end is the last character, so just the one usage line follows and not
            // the whole help text.
            EXPECT_EQ(rest.find('\n'), rest.size() - 1) << rest;
        } else {
            EXPECT_EQ(rest, "");
        }
    }
}

// Asking for help is no error: the text goes to stdout, stderr stays empty and the exit code is 0,
// with the long and the short flag alike.
TEST_F(CommandLineTest, HelpIsTheCommandsOwnTextOnStdout) {
    for (const char* command :
         {"battle", "tournament", "ladder", "run-battles", "rank", "encode", "decode", "sign-map", "check", "check-map"}) {
        for (const char* flag : {"--help", "-h"}) {
            SCOPED_TRACE(std::string(command) + " " + flag);
            CliResult r = run(std::string(command) + " " + flag);
            EXPECT_EQ(r.exit_code, 0);
            EXPECT_EQ(r.err, "");
            EXPECT_EQ(r.out.rfind(std::string("usage: cybrawl-cli ") + command + " ", 0), 0u) << r.out;
        }
    }
}

TEST_F(CommandLineTest, ValuesReachTheirOptionsAndOperandsStayOperands) {
    // A value may start with '-': it reaches its option, which judges it (a negative Starting Ammo is
    // refused by name, as the setup screen refuses it).
    CliResult dashes = run("battle --ammo -5 --password -x --fuel 3 hunter.ai tank.ai");
    EXPECT_EQ(dashes.exit_code, 2);
    EXPECT_EQ(dashes.err, "cybrawl-cli battle: Starting Ammo needs a whole number from 1 to 32767, got '-5'\n");
    // The same password without the bad ammo value. Were "-x" read as an option, the run would end
    // with exit code 2.
    CliResult password = run("battle --password -x --fuel 3 hunter.ai tank.ai");
    ASSERT_EQ(password.exit_code, 0) << password.err;

    // The last of a repeated option counts.
    CliResult last_seed = run("battle --seed 1 --seed 9 --fuel 40 hunter.ai wolf.ai");
    // The reference run with one seed. Equal output shows that the earlier --seed 1 has no effect
    // on the battle.
    CliResult seed_9 = run("battle --seed 9 --fuel 40 hunter.ai wolf.ai");
    ASSERT_EQ(seed_9.exit_code, 0) << seed_9.err;
    EXPECT_EQ(last_seed.out, seed_9.out);

    // --picture takes two values, no more: the AI files after it are the battle's.
    CliResult picture = run("battle --picture 9000 6000 --fuel 3 hunter.ai tank.ai");
    CliResult plain = run("battle --fuel 3 hunter.ai tank.ai");
    ASSERT_EQ(picture.exit_code, 0) << picture.err;
    // This short battle gives the same summary at either picture size, so the plain run can serve
    // as the expected text.
    EXPECT_EQ(picture.out, plain.out);

    // Each --map takes one map and they all count; the files between and after are bots.
    CliResult plan = run("ladder --map orchard.map hunter.ai --map crossroads.map tank.ai wolf.ai --rounds 2 --plan");
    ASSERT_EQ(plan.exit_code, 0) << plan.err;
    // Three bots make three pairs, and two rounds of them make 3 * 2 = 6 plan lines, each ended by
    // CR LF.
    EXPECT_EQ(count_of(plan.out, "\r\n"), 6u) << plan.out;
    // The six battles are shared evenly between the two maps. Had the second --map replaced the
    // first, as a repeated --seed does, orchard.map would not appear at all.
    EXPECT_EQ(count_of(plan.out, "\"name\":\"orchard.map\""), 3u) << plan.out;
    EXPECT_EQ(count_of(plan.out, "\"name\":\"crossroads.map\""), 3u) << plan.out;
    // A bot is in two of the three pairs, and over two rounds that makes 2 * 2 = 4 lines. The
    // quotes in the search text keep a longer name that contains this one from being counted.
    for (const char* bot : {"hunter.ai", "tank.ai", "wolf.ai"})
        EXPECT_EQ(count_of(plan.out, std::string("\"name\":\"") + bot + "\""), 4u) << bot;

    // After "--" a name that looks like an option is a file.
    CliResult dashed_file = run("battle -- --odd.ai hunter.ai");
    EXPECT_EQ(dashed_file.exit_code, 1);
    EXPECT_NE(dashed_file.err.find("--odd.ai"), std::string::npos) << dashed_file.err;
}

// Seeds take the whole 64-bit range, as the seeds of plan lines do.
TEST_F(CommandLineTest, SeedsTakeTheFullSixtyFourBitRange) {
    // 2^64 - 1, the largest value of an unsigned 64-bit number. One more is refused in the usage
    // error cases above.
    const std::string largest = "18446744073709551615";
    CliResult battle = run("battle --seed " + largest + " --fuel 40 hunter.ai wolf.ai");
    ASSERT_EQ(battle.exit_code, 0) << battle.err;
    // Leading zeros make the text longer but not the number larger, so the range check must go by
    // value and not by the count of digits.
    EXPECT_EQ(run("battle --seed 000" + largest + " --fuel 40 hunter.ai wolf.ai").out, battle.out);
    // Names no bots and no map, and still has to give a plan.
    CliResult plan = run("ladder --rounds 1 --plan --seed " + largest);
    EXPECT_EQ(plan.exit_code, 0) << plan.err;
    // The plan writes the seed as a JSON string. Readers that keep JSON numbers as doubles would
    // lose digits above 2^53.
    EXPECT_NE(plan.out.find("\"seed\":\""), std::string::npos) << plan.out;
}

}  // namespace
