/*
 * Plays whole tournaments through the command line and checks the order of battles, the champion,
 * the summary files and the refusals. Most tests write small programs whose scores are known
 * beforehand, so the expected places can be spelled out battle by battle. The fixture keeps the
 * bots in a subfolder of its scratch folder, where the command also leaves contest.txt. Results
 * are read back from stdout and from that file with the same parser, which lets the two be
 * compared directly.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "ai/ai_file.h"
#include "base/battle_state.h"
#include "base/random.h"
#include "maps/map_file.h"
#include "support/cli_run.h"

namespace {

namespace fs = std::filesystem;
using CliRun = cybrawl::testing::CliResult;

// Units whose results are certain: an idle one keeps 4999; one that fires a missile with its
// shield up hurts itself once (490); one that does it twice dies (-4019).
std::string program(const std::string& name, int backfires) {
    // Each backfire costs 4509: 4999 - 4509 = 490, and 490 - 4509 = -4019. Fewer backfires
    // therefore means a better place, and units with different counts cannot tie. The loop at the
    // end keeps the unit waiting after its last launch.
    std::string text = "name " + name + "\r\nraise shield\r\n";
    for (int k = 0; k < backfires; ++k) text += "launch missile\r\n";
    return text + "idle:\r\ngoto idle\r\n";
}

// (place, unit name) of every results line in `text`, battle by battle.
std::vector<std::vector<std::string>> places_by_battle(const std::string& text) {
    std::vector<std::vector<std::string>> battles;
    // The name is matched as one run of non-blank characters, so the units in these tests need
    // names without spaces.
    std::regex line("(\\S+) Place      #\\d (\\S+)");
    size_t at = 0;
    while ((at = text.find("Battle Results:\r\n", at)) != std::string::npos) {
        // A block runs up to the next blank line. If there is none, end is npos: the block takes
        // the rest of the text, and the next find starts past the end and stops the loop.
        size_t end = text.find("\r\n\r\n", at);
        std::string block = text.substr(at, end - at);
        // Added before any line is matched, so a battle without readable places still counts as an
        // empty entry and size() stays the number of battles.
        battles.emplace_back();
        for (std::sregex_iterator it(block.begin(), block.end(), line), last; it != last; ++it)
            battles.back().push_back((*it)[1].str() + " " + (*it)[2].str());
        at = end;
    }
    return battles;
}

size_t count_of(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

class TournamentCommandTest : public ::testing::Test {
protected:
    cybrawl::testing::TempFolder scratch;
    // Must stay below scratch: members are initialised in the order of their declaration, and this
    // one reads scratch.path().
    fs::path folder{scratch.path() + "/bots"};

    TournamentCommandTest() { fs::create_directory(folder); }

    // Returns void because ASSERT_EQ needs it. A failed assertion leaves only this helper, so the
    // calling test still goes on.
    void write_program(const std::string& file, const std::string& text) {
        cybrawl::Random rng;
        ASSERT_EQ(cybrawl::encode_ai_file((folder / file).string(), text, rng), "");
    }
    CliRun run(const std::string& args) {
        return cybrawl::testing::run_cli(scratch, "tournament --dir '" + folder.string() + "' " + args);
    }
    std::string contest() const { return cybrawl::testing::read_bytes(folder / "contest.txt"); }
};

// Exactly 25 bytes: 10 for the date and 2 for its line end, 8 and 2 for the time, then a space and
// 2 more. The tests cut the file at 25 to part the header from the summaries.
const std::regex kHeader("\\d\\d-\\d\\d-\\d{4}\r\n\\d\\d:\\d\\d:\\d\\d\r\n \r\n");

// The scores decide every battle: 4999 beats 490, 490 beats -4019, 4999 beats -4019, and last 4999
// beats 490. Five files in pairs need four battles, as each one puts out a single unit.
TEST_F(TournamentCommandTest, FiveFilesInPairsMeetInTheKnockOutsOrder) {
    write_program("A.AI", program("Alpha", 0));
    write_program("B.AI", program("Bravo", 1));
    write_program("C.AI", program("Charlie", 1));
    write_program("D.AI", program("Delta", 2));
    write_program("E.AI", program("Echo", 2));
    CliRun r = run("--size 2 --fuel 600 --seed 3");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.err, "");

    // A-B, C-D, E against the winner of A-B, then the winner of C-D against that of the third.
    const std::vector<std::vector<std::string>> expected = {
        {"1st Alpha", "2nd Bravo"}, {"1st Charlie", "2nd Delta"}, {"1st Alpha", "2nd Echo"}, {"1st Alpha", "2nd Charlie"}};
    EXPECT_EQ(places_by_battle(r.out), expected);
    // "Champion: A.AI" and its line end are 10 + 4 + 2 = 16 characters, so this demands that the
    // line closes the output.
    EXPECT_EQ(r.out.rfind("Champion: A.AI\r\n"), r.out.size() - 16);
    EXPECT_EQ(count_of(r.out, "Champion:"), 1u);

    // The contest file: the dated header, then every battle's summary and one line end.
    const std::string file = contest();
    ASSERT_GE(file.size(), 25u);
    EXPECT_TRUE(std::regex_match(file.substr(0, 25), kHeader)) << file.substr(0, 25);
    EXPECT_EQ(places_by_battle(file), expected);
    for (int k = 1; k <= 4; ++k)
        EXPECT_EQ(count_of(file, "Battle number:               " + std::to_string(k) + "\r\n"), 1u) << k;
    EXPECT_EQ(count_of(file, "End of Battle sequence\r\n" + std::string(86, '-') + "\r\n\r\n\r\n"), 4u);
    // stdout is the results blocks alone, as the window's tournament summary.
    EXPECT_EQ(r.out.rfind("\r\nBattle Results:\r\n", 0), 0u);
    EXPECT_EQ(r.out.find("Battle play by play"), std::string::npos);
}

TEST_F(TournamentCommandTest, TheSameSeedGivesTheSameFilesForEveryNumberOfJobs) {
    // A fixed field: a sample added later must not change which groups can end in endless ties.
    for (const char* sample : {"crawler.ai", "drunkard.ai", "hunter.ai", "medic.ai", "minelayer.ai", "sniper.ai",
                               "tank.ai", "wolf.ai"})
        fs::copy_file(fs::path(CYBRAWL_SOURCE_DIR) / "samples" / sample, folder / sample);
    for (const char* size : {"2", "3"}) {
        SCOPED_TRACE(size);
        CliRun one = run(std::string("--size ") + size + " --seed 11 --jobs 1");
        ASSERT_EQ(one.exit_code, 0) << one.err;
        // Read before the next run replaces the file, and without the header, whose time may
        // differ from run to run.
        const std::string contest_one = contest().substr(25);
        for (const char* jobs : {"2", "3"}) {
            CliRun more = run(std::string("--size ") + size + " --seed 11 --jobs " + jobs);
            ASSERT_EQ(more.exit_code, 0) << more.err;
            EXPECT_EQ(more.out, one.out) << jobs;
            EXPECT_EQ(contest().substr(25), contest_one) << jobs;
        }
        EXPECT_NE(one.out.find("Champion: "), std::string::npos);
    }
    // Shows that the seed really steers the battles; the equal outputs above would also come from
    // a command that ignored it.
    CliRun other_seed = run("--size 2 --seed 12");
    EXPECT_NE(other_seed.out, run("--size 2 --seed 11").out);
}

// Without --map a tournament plays on the map the window's setup screen starts with: the folder's
// first map in name order, letter case ignored; default.dat only when there is no map.
TEST_F(TournamentCommandTest, WithoutAMapItPlaysWhereTheSetupScreenStarts) {
    write_program("A.AI", program("Alpha", 0));
    write_program("B.AI", program("Bravo", 1));
    const std::string open(cybrawl::kMapRows * cybrawl::kMapColumns, '0');
    const auto battle_map = [this] {
        const std::string file = contest();
        const size_t at = file.find("Battle Map:");
        return at == std::string::npos ? std::string("<none>") : file.substr(at, file.find("\r\n", at) - at);
    };
    ASSERT_EQ(cybrawl::save_map_file((folder / "default.dat").string(), open), "");
    ASSERT_EQ(run("--fuel 400").exit_code, 0);
    EXPECT_EQ(battle_map(), "Battle Map:                  default.dat");

    ASSERT_EQ(cybrawl::save_map_file((folder / "zebra.map").string(), open), "");
    ASSERT_EQ(cybrawl::save_map_file((folder / "Beach.MAP").string(), open), "");
    ASSERT_EQ(cybrawl::save_map_file((folder / "orchard.map").string(), open), "");
    // Both a.map and .hidden.map would sort ahead of Beach.MAP, so either one being taken for a
    // map would change the result below.
    fs::create_directory(folder / "a.map");  // a folder, not listed
    ASSERT_EQ(cybrawl::save_map_file((folder / ".hidden.map").string(), open), "");
    ASSERT_EQ(run("--fuel 400").exit_code, 0);
    EXPECT_EQ(battle_map(), "Battle Map:                  Beach.MAP");
    ASSERT_EQ(run("--fuel 400 --map zebra.map").exit_code, 0);
    EXPECT_EQ(battle_map(), "Battle Map:                  zebra.map");
}

TEST_F(TournamentCommandTest, SummariesGoWhereTheyAreAskedAndTheHeaderAlwaysToContestTxt) {
    write_program("A.AI", program("Alpha", 0));
    write_program("B.AI", program("Bravo", 1));
    CliRun off = run("--fuel 400 --no-summaries");
    ASSERT_EQ(off.exit_code, 0) << off.err;
    EXPECT_TRUE(std::regex_match(contest(), kHeader)) << contest();
    EXPECT_EQ(places_by_battle(off.out).size(), 1u);

    CliRun elsewhere = run("--fuel 400 --summary-file cup.txt");
    ASSERT_EQ(elsewhere.exit_code, 0) << elsewhere.err;
    // The whole file has to match, so a header appended to the one from the run before would fail
    // here.
    EXPECT_TRUE(std::regex_match(contest(), kHeader));
    const std::string cup = cybrawl::testing::read_bytes(folder / "cup.txt");
    EXPECT_EQ(cup.rfind("Battle number:               1\r\n", 0), 0u);
    EXPECT_EQ(places_by_battle(cup), places_by_battle(elsewhere.out));
}

// No battle is not an error: the exit code is 0 and contest.txt still gets its header. The second
// round adds one file to the same folder.
TEST_F(TournamentCommandTest, AFolderWithoutTwoFilesPlaysNothing) {
    for (int files = 0; files <= 1; ++files) {
        SCOPED_TRACE(files);
        if (files == 1) write_program("ONLY.AI", program("Only", 0));
        CliRun r = run("");
        EXPECT_EQ(r.exit_code, 0) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_TRUE(std::regex_match(contest(), kHeader));
    }
}

// A file name may hold control characters; the champion's line shows them escaped, on one line.
TEST_F(TournamentCommandTest, TheChampionsNameIsShownEscaped) {
    // The name holds an escape character and a line feed. Its unit never harms itself while the
    // other dies of two backfires, so this name is sure to be the champion's.
    write_program("RED\x1b[31m\nX.AI", program("Red", 0));
    write_program("LOSER.AI", program("Loser", 2));
    CliRun r = run("--size 2");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const size_t at = r.out.find("Champion: ");
    ASSERT_NE(at, std::string::npos) << r.out;
    EXPECT_EQ(r.out.substr(at), "Champion: RED\\x1b[31m\\nX.AI\r\n");
}

// Battle 1 is A against B and battle 2 needs the damaged C. With two jobs the failure may come up
// while battle 1 is still running, yet its result must be reported and saved as with one job.
TEST_F(TournamentCommandTest, ADamagedFileStopsTheTournamentKeepingWhatWasPlayed) {
    write_program("A.AI", program("Alpha", 0));
    write_program("B.AI", program("Bravo", 1));
    scratch.write("bots/C.AI", "");  // an empty AI file is a damaged one
    write_program("D.AI", program("Delta", 2));
    for (const char* jobs : {"1", "2"}) {
        SCOPED_TRACE(jobs);
        CliRun r = run(std::string("--fuel 400 --jobs ") + jobs);
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_NE(r.err.find("battle 2: "), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("C.AI"), std::string::npos) << r.err;
        EXPECT_EQ(places_by_battle(r.out), (std::vector<std::vector<std::string>>{{"1st Alpha", "2nd Bravo"}}));
        EXPECT_EQ(r.out.find("Champion"), std::string::npos);
        EXPECT_EQ(places_by_battle(contest()).size(), 1u);
    }
}

TEST_F(TournamentCommandTest, TwoUnitsThatAlwaysTieEndCleanlyWhenTheQueueIsFull) {
    // Neither can harm the other: both only wait, so every battle is a shared first place.
    write_program("A.AI", program("Same", 0));
    write_program("B.AI", program("Same", 0));
    // Little fuel keeps each of the many battles short.
    CliRun r = run("--fuel 1 --jobs 2");
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.err.find("queue is full"), std::string::npos) << r.err;
    EXPECT_EQ(count_of(r.out, "Battle Results:"), 1000u);
    // Two shared first places in each of the 1000 battles.
    EXPECT_EQ(count_of(r.out, "1st Place"), 2000u);
    EXPECT_EQ(r.out.find("Champion"), std::string::npos);
    EXPECT_EQ(count_of(contest(), "End of Battle sequence"), 1000u);
}

TEST_F(TournamentCommandTest, TooManyFilesAreRefusedBeforeTheFirstBattle) {
    // Empty files count as damaged ones, so an error about their number shows that the count is
    // checked before any of them is played. The header is not written either, unlike for a folder
    // with too few files.
    for (int k = 0; k < 1001; ++k) scratch.write("bots/F" + std::to_string(k) + ".AI", "");
    CliRun r = run("");
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.err.find("Too many AI files"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(fs::exists(folder / "contest.txt"));
}

TEST_F(TournamentCommandTest, UsageErrorsExitTwo) {
    // The folder stays empty, and with valid options that would exit 0 and write contest.txt. Exit
    // code 2 and the absent file therefore come from the arguments alone. A.AI is refused because
    // the units come from the folder.
    for (const char* args : {"--size 1", "--size 11", "--size x", "--jobs 0", "--seed -1", "--fuel 0", "A.AI",
                             "--summary-file ''", "--frobnicate"}) {
        SCOPED_TRACE(args);
        CliRun r = run(args);
        EXPECT_EQ(r.exit_code, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_FALSE(r.err.empty());
        EXPECT_FALSE(fs::exists(folder / "contest.txt"));
    }
}

// Two units on neighbouring cells of an open map, with the same iff code: each turns until its
// forward scan finds the other and takes the name of what it saw.
TEST_F(TournamentCommandTest, BattleTournamentScansEveryOtherUnitAsAnEnemy) {
    std::string codes(cybrawl::kMapRows * cybrawl::kMapColumns, '0');
    // Cells are stored row by row, so these are columns 20 and 21 of row 15.
    codes[15 * cybrawl::kMapColumns + 20] = 'Z';
    codes[15 * cybrawl::kMapColumns + 21] = 'Z';
    ASSERT_EQ(cybrawl::save_map_file((folder / "PAIR.MAP").string(), codes), "");
    write_program("TWIN.AI",
                  "iff code 7\r\nlook:\r\nscan forward\r\nif scan found friend then goto friend\r\n"
                  "if scan found enemy then goto enemy\r\nturn right\r\ngoto look\r\n"
                  "friend:\r\nname Friend\r\ngoto friend\r\nenemy:\r\nname Enemy\r\ngoto enemy\r\n");
    // Calls the battle command directly, since run() would put the tournament command in front.
    // The two runs differ only in --tournament.
    const std::string args = "battle --dir '" + folder.string() + "' --map PAIR.MAP --fuel 20 TWIN.AI TWIN.AI";
    CliRun plain = cybrawl::testing::run_cli(scratch, args);
    CliRun tournament = cybrawl::testing::run_cli(scratch, args + " --tournament");
    ASSERT_EQ(plain.exit_code, 0) << plain.err;
    ASSERT_EQ(tournament.exit_code, 0) << tournament.err;
    // Adding the counts for #1 and #2 leaves the order of places open and still requires both
    // units to have made the same sighting.
    EXPECT_EQ(count_of(plain.out, "Place      #1 Friend") + count_of(plain.out, "Place      #2 Friend"), 2u) << plain.out;
    EXPECT_EQ(count_of(tournament.out, "Place      #1 Enemy") + count_of(tournament.out, "Place      #2 Enemy"), 2u)
        << tournament.out;
    EXPECT_FALSE(fs::exists(folder / "contest.txt"));  // no summary file unless asked
}

}  // namespace
