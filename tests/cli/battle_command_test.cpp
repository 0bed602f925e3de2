/*
 * Runs the battle command as a user would and checks its exit code, stdout, stderr and the files
 * it writes. Tests write their AI programs into a scratch folder, then pass that folder with --dir
 * and read the result back. Exit code 0 means the battle was played, 1 that a file or map failed
 * or the battle was stopped, and 2 that the command line was refused. Refusals leave stdout empty
 * where the tests check it, while a stopped battle still prints its summary.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ai/ai_file.h"
#include "base/random.h"
#include "maps/map_file.h"
#include "support/cli_run.h"

namespace {

namespace fs = std::filesystem;

const std::string kSep(86, '-');

using cybrawl::testing::read_bytes;
using CliRun = cybrawl::testing::CliResult;

class BattleCommandTest : public ::testing::Test {
protected:
    cybrawl::testing::TempFolder scratch;
    // Has to follow scratch, whose path it is built from.
    fs::path folder{scratch.path()};

    // An empty string from encode_ai_file means success. A failed ASSERT leaves only this helper,
    // so the calling test would still go on.
    void write_program(const std::string& name, const std::string& text) {
        cybrawl::Random rng;
        ASSERT_EQ(cybrawl::encode_ai_file((folder / name).string(), text, rng), "");
    }

    CliRun run(const std::string& args) { return cybrawl::testing::run_cli(scratch, "battle " + args); }
};

// The '-' is an empty position in the battle list. It uses up no unit number, so the second
// program still becomes AI #2. Two idle units end with equal scores and share first place.
TEST_F(BattleCommandTest, SummaryOfASmallBattleIsExactToTheByte) {
    write_program("IDLE1.AI", "; does nothing\r\n");
    write_program("IDLE2.AI", "; does nothing either\r\n");
    CliRun r = run("--dir '" + folder.string() + "' --fuel 5 --summary '" + (folder / "saved.txt").string() +
                   "' IDLE1.AI - IDLE2.AI");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const std::string fuel_out = " runs out of fuel and sputters to a stop awaiting possible doom!\r\n";
    // Fuel 5 at ten passes each puts both fuel lines at click 50. Ammo 30, damage 10 and the map
    // name are what the command uses when the options are left out.
    const std::string expected =
        "Battle number:               1\r\n"
        "Starting Ammo:               30\r\n"
        "Maximum damage before death: 10\r\n"
        "Starting Fuel Value:         5\r\n"
        "Battle Map:                  default.dat\r\n"
        "\r\n"
        "Battle Results:\r\n" + kSep + "\r\n"
        "1st Place      AI #1       Damage: 0  Fuel: 0       Score:  4999    Author Unknown                 \r\n"
        "1st Place      AI #2       Damage: 0  Fuel: 0       Score:  4999    Author Unknown                 \r\n"
        "\r\n"
        "Battle play by play:\r\n" + kSep + "\r\n"
        "Click: 50 AI #1" + fuel_out +
        "Click: 50 AI #2" + fuel_out +
        "\r\n\r\n" + kSep + "\r\n"
        "End of Battle sequence\r\n" + kSep + "\r\n"
        "\r\n";
    EXPECT_EQ(r.out, expected);
    EXPECT_EQ(r.err, "");
    // The saved file has one line end more than stdout.
    EXPECT_EQ(read_bytes(folder / "saved.txt"), expected + "\r\n");
}

TEST_F(BattleCommandTest, UsageErrorsExitTwoWithOneLine) {
    write_program("A.AI", "; idle\r\n");
    // Values that are zero, not numeric, empty or out of range, a picture below the smallest size,
    // and last a list of eleven files.
    const char* cases[] = {
        "--fuel 0 A.AI",
        "--ammo abc A.AI",
        "--damage '' A.AI",
        "--damage 100 A.AI",
        "--fuel 99999 A.AI",
        "--seed x A.AI",
        "--picture 10 10 A.AI",
        "A.AI A.AI A.AI A.AI A.AI A.AI A.AI A.AI A.AI A.AI A.AI",
    };
    for (const char* args : cases) {
        SCOPED_TRACE(args);
        CliRun r = run("--dir '" + folder.string() + "' " + args);
        EXPECT_EQ(r.exit_code, 2);
        EXPECT_EQ(r.out, "");
        ASSERT_FALSE(r.err.empty());
        // The only line end is the last character, so there is exactly one line. Without the check
        // above, an empty text would pass here: find gives npos, and size() - 1 wraps round to the
        // same value.
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    }
}

// The setup screen's boxes take whole numbers in their scroll bars' range and its start needs two AI
// files; the command line refuses the rest in the words the window puts beside "Start".
TEST_F(BattleCommandTest, RefusesWhatTheSetupScreenRefusesInItsWords) {
    write_program("A.AI", "; idle\r\n");
    const struct {
        const char* args;
        const char* err;
    } cases[] = {
        {"--fuel -100 A.AI A.AI", "Starting Fuel needs a whole number from 1 to 32767, got '-100'"},
        {"--damage -1 A.AI A.AI", "Maximum Damage needs a whole number from 1 to 99, got '-1'"},
        {"--ammo 1e3 A.AI A.AI", "Starting Ammo needs a whole number from 1 to 32767, got '1e3'"},
        {"--ammo 12abc A.AI A.AI", "Starting Ammo needs a whole number from 1 to 32767, got '12abc'"},
        {"--fuel 2.5 A.AI A.AI", "Starting Fuel needs a whole number from 1 to 32767, got '2.5'"},
        {"A.AI", "A battle needs at least 2 AI files in the battle list, got 1"},
        {"A.AI - -", "A battle needs at least 2 AI files in the battle list, got 1"},
        {"--tournament A.AI", "A battle needs at least 2 AI files in the battle list, got 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        CliRun r = run("--dir '" + folder.string() + "' " + c.args);
        EXPECT_EQ(r.exit_code, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, std::string("cybrawl-cli battle: ") + c.err + "\n");
    }
    // What the boxes take still plays.
    CliRun played = run("--dir '" + folder.string() + "' --fuel 0010 --damage 99 --ammo 32767 A.AI - A.AI");
    EXPECT_EQ(played.exit_code, 0) << played.err;
    // The header repeats the fuel as it was typed, leading zeros included.
    EXPECT_NE(played.out.find("Starting Fuel Value:         0010\r\n"), std::string::npos) << played.out;
}

TEST_F(BattleCommandTest, MalformedCommandLinesExitTwoWithTheUsage) {
    // No A.AI is written here, so the bad option must be reported without the file being there.
    for (const char* args : {"", "- -", "--bogus A.AI", "--map"}) {
        SCOPED_TRACE(args);
        CliRun r = run(args);
        EXPECT_EQ(r.exit_code, 2);
        EXPECT_NE(r.err.find("usage: cybrawl-cli battle"), std::string::npos);
    }
    CliRun help = run("--help");
    EXPECT_EQ(help.exit_code, 0);
    EXPECT_NE(help.out.find("--picture W H"), std::string::npos);
}

TEST_F(BattleCommandTest, UnreadableFilesAndFailedMapsExitOneWithTheGamesMessage) {
    write_program("A.AI", "; idle\r\n");
    // One row of 45 zeros with a checksum that does not fit it. The temporary stream is closed at
    // the end of the statement, so the file is complete before the command reads it.
    std::ofstream(folder / "unsigned.map", std::ios::binary) << std::string(45, '0') + "\r\nchksum=1\r\n";
    struct Case {
        const char* args;
        const char* message;
    };
    // These command lines are well formed and fail only when a file is read, hence exit code 1 and
    // not 2.
    const Case cases[] = {
        {"A.AI MISSING.AI", "File not found: "},
        {"--map unsigned.map A.AI A.AI", "CheckSum Failure: This map was not created with the map editor."},
        {"--map nowhere.map A.AI A.AI", "nowhere.map"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        CliRun r = run("--dir '" + folder.string() + "' " + c.args);
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    }
}

TEST_F(BattleCommandTest, SnapshotShowsTheUnitsOnTheDefaultMap) {
    write_program("A.AI", "; idle\r\n");
    CliRun r = run("--dir '" + folder.string() + "' --fuel 1 --snapshot A.AI A.AI");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    // With the top wall as row 0, unit 1 stands in row 3, column 4, and unit 2 in row 27, column
    // 40. Each is four columns from its nearer side wall, and 1 + 3 + 1 + 39 + 1 gives the full
    // width of 45.
    std::string row3 = "@" + std::string(3, ' ') + "1" + std::string(39, ' ') + "@\r\n";
    std::string row27 = "@" + std::string(39, ' ') + "2" + std::string(3, ' ') + "@\r\n";
    std::string head = kSep + "\r\n" + std::string(45, '@') + "\r\n";
    size_t map = r.out.find(head);
    ASSERT_NE(map, std::string::npos);
    // 45 cells plus CR and LF. The header text already includes the top wall, so 2 * 47 further on
    // is row 3 and 26 * 47 further on is row 27.
    size_t row_length = 47;
    EXPECT_EQ(r.out.substr(map + head.size() + 2 * row_length, row_length), row3);
    EXPECT_EQ(r.out.substr(map + head.size() + 26 * row_length, row_length), row27);
}

TEST_F(BattleCommandTest, TraceFileHoldsTheWatchedUnitsDebugWatch) {
    write_program("TRACED.AI", "debug on\r\nbeep\r\n");
    write_program("IDLE.AI", "; idle\r\n");
    fs::path trace = folder / "trace.txt";
    CliRun r = run("--dir '" + folder.string() + "' --fuel 1 --watch 2 --trace '" + trace.string() +
                   "' IDLE.AI TRACED.AI");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    // "debug on" starts the watch only for the lines after it, so "beep" comes first and "debug
    // on" shows up when the program starts over. Together they are 6 + 10 = 16 bytes.
    EXPECT_EQ(read_bytes(trace).substr(0, 16), "beep\r\ndebug on\r\n");
}

TEST_F(BattleCommandTest, DebugDisplayStopsABattleWhosePasswordDiffers) {
    write_program("LOCKED.AI", "password Secret\r\nbeep\r\n");
    write_program("IDLE.AI", "; idle\r\n");
    // Ends with the option's name so that each run can append its own password.
    const std::string args = "--dir '" + folder.string() + "' --fuel 25 --debug-display LOCKED.AI IDLE.AI --password ";

    // Case and outer blanks do not matter: " secret " opens a program locked with "Secret". The
    // battle then runs its full 25 * 10 = 250 passes.
    CliRun matching = run(args + "' secret '");
    ASSERT_EQ(matching.exit_code, 0) << matching.err;
    EXPECT_EQ(matching.err, "");
    EXPECT_NE(matching.out.find("Click: 250 AI #1 runs out of fuel"), std::string::npos);

    CliRun differing = run(args + "other");
    EXPECT_EQ(differing.exit_code, 1) << "a stopped battle is no success";
    EXPECT_EQ(differing.err, "Debug on: Password Required! Security and file passwords do not match.\n");
    // The stopped battle still closes its report, but it ends before either unit runs out of fuel.
    EXPECT_NE(differing.out.find("End of Battle sequence"), std::string::npos);
    EXPECT_EQ(differing.out.find("runs out of fuel"), std::string::npos);
}

TEST_F(BattleCommandTest, SameSeedGivesTheSameBattle) {
    std::string codes(45 * 32, '0');
    // Puts six Z cells on a slanting line: row 5, column 7 for k = 0 up to row 20, column 32 for k
    // = 5. The index is row * 45 + column, and 932 is the highest, well inside the 1440 codes.
    for (int k = 0; k < 6; ++k) codes[(5 + 3 * k) * 45 + 7 + 5 * k] = 'Z';
    ASSERT_EQ(cybrawl::save_map_file((folder / "six.map").string(), codes), "");
    write_program("A.AI", "; idle\r\n");
    // --snapshot adds the map with the units to the output, so their places are compared along
    // with the results.
    const std::string args = "--dir '" + folder.string() + "' --map six.map --fuel 1 --snapshot --seed ";
    CliRun first = run(args + "7 A.AI A.AI A.AI A.AI");
    CliRun again = run(args + "7 A.AI A.AI A.AI A.AI");
    ASSERT_EQ(first.exit_code, 0) << first.err;
    EXPECT_EQ(first.out, again.out);
}

}  // namespace
