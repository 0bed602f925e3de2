/*
 * Ends hand-made battles with finish_battle and checks the texts and state it leaves behind. The
 * fixture prepares a battle with no units in it, and enter puts single slots into play with chosen
 * damage, fuel and score. Finishing ranks those units into the results block, builds the summary
 * around that block and records the winners' files. In a tournament the texts are also added to
 * the running ones and no summary button is announced. Saving the summary comes after finishing,
 * because it writes the text finishing made.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "battle/battle_results.h"
#include "support/battle_port_recorder.h"
#include "support/temp_folder.h"

namespace cybrawl {
namespace {

using battle_tests::PortRecorder;

const std::string kSep(86, '-');

using testing::read_bytes;

// Each test gets a fresh battle, recorder and temporary folder.
class ResultsTest : public ::testing::Test {
protected:
    Battle b;
    PortRecorder port;
    testing::TempFolder scratch;
    // Set from scratch, so it has to stay declared after it: members are initialized in order of
    // declaration.
    std::filesystem::path folder{scratch.path()};

    ResultsTest() {
        // The battle holds a plain pointer to the recorder, which lives in the same fixture
        // object.
        b.port = &port;
        b.summary_header = "HEADER\r\n";
        b.state.play_by_play = "\r\nBattle play by play:\r\n" + kSep + "\r\nClick: 7 AI #2 event\r\n";
        // Slots not in the battle still carry the turn loop's reset values.
        for (int k = 1; k <= kMaxUnits; ++k) {
            Unit& u = b.state.unit(k);
            u.unit_name = "AI #" + std::to_string(k);
            u.unit_author = "Author Unknown";
            u.burn_rate = 1;
        }
        // Relative names such as contest.txt and summary.txt end up in this temporary folder.
        b.working_folder = folder.string();
    }

    // Giving a slot an AI file is what puts it in the battle; names and authors are already set in
    // all slots. Values are narrowed to 16 bits, so they must lie between -32768 and 32767.
    Unit& enter(int slot, int damage, int fuel, int score = 0) {
        Unit& u = b.state.unit(slot);
        u.unit_ai_file = "UNIT" + std::to_string(slot) + ".AI";
        u.damage = static_cast<int16_t>(damage);
        u.fuel = static_cast<int16_t>(fuel);
        u.score = static_cast<int16_t>(score);
        return u;
    }
};

// Damage costs 500 points each from a base of 5000, and one more point is lost: no damage gives
// 4999 and one damage gives 4499. Fuel makes no difference, as 2410 and 0 tie. The place after a
// shared first is 2nd, not 3rd.
TEST_F(ResultsTest, TiedScoresSharePlaceAndTheNextScoreTakesTheNextPlace) {
    enter(1, 0, 2410);
    enter(2, 1, 17);
    enter(3, 0, 0);
    finish_battle(b);
    EXPECT_EQ(b.results_block,
              "\r\nBattle Results:\r\n" + kSep + "\r\n"
              "1st Place      AI #1       Damage: 0  Fuel: 2410    Score:  4999    Author Unknown                 \r\n"
              "1st Place      AI #3       Damage: 0  Fuel: 0       Score:  4999    Author Unknown                 \r\n"
              "2nd Place      AI #2       Damage: 1  Fuel: 17      Score:  4499    Author Unknown                 \r\n");
    // Outside a tournament the winners' list restarts at 1.
    EXPECT_EQ(b.state.next_winner_slot, 3);
    // Tied winners are queued in slot order, and next_winner_slot ends one past the last of them.
    EXPECT_EQ(b.state.tournament_files[1], "UNIT1.AI");
    EXPECT_EQ(b.state.tournament_files[2], "UNIT3.AI");
    EXPECT_EQ(b.state.unit(2).score, 4499);
}

// The scores come to -10001, -5001 and -44501, so a ranking that started its search for the best
// at zero would list nobody.
TEST_F(ResultsTest, AllNegativeScoresAreStillListedInDescendingOrder) {
    enter(1, 30, 5);   // 5000 - 15000 - 1
    enter(2, 20, 5);   // 5000 - 10000 - 1
    enter(3, 99, 5);   // below the 16-bit range
    finish_battle(b);
    std::string block = b.results_block;
    // These variables are named after the unit's slot, not its place: second is unit 2, which
    // wins.
    size_t second = block.find("1st Place      AI #2 ");
    size_t first = block.find("2nd Place      AI #1 ");
    size_t third = block.find("3rd Place      AI #3 ");
    ASSERT_NE(second, std::string::npos);
    ASSERT_NE(first, std::string::npos);
    ASSERT_NE(third, std::string::npos);
    EXPECT_LT(second, first);
    EXPECT_LT(first, third);
    // The printed line shows the full -44501, while the stored 16-bit score stops at its lowest
    // value, -32768.
    EXPECT_NE(block.find("Score: -44501   "), std::string::npos);
    EXPECT_EQ(b.state.unit(3).score, -32768);
}

// One unit's values and the exact line they must print; what only labels a failure.
struct LineCase {
    const char* what;
    const char* name;
    int damage;
    int fuel;
    int score;
    int burn_rate;
    const char* author;
    const char* line;
};

// Numbers take a leading blank when not negative, and that blank uses up column width: 100 becomes
// " 100" and is cut to " 10", while -32768 is cut to "-32". In the last case the score is 5000 +
// 500 * 32768 + 32767 - 1 = 16421766, which loses its last digit.
TEST_F(ResultsTest, ResultLinesAreCutAndPaddedToTheirColumns) {
    const LineCase cases[] = {
        {"twelve-character name loses its last character", "#1 Rover1234", 2, 310, 0, 1, "Ann",
         "1st Place      #1 Rover123 Damage: 2  Fuel: 310     Score:  3999    Ann                            "},
        {"damage of 100 keeps three characters, negative score has no blank", "AI #1", 100, 0, 0, 1, "Author Unknown",
         "1st Place      AI #1       Damage: 10 Fuel: 0       Score: -45001   Author Unknown                 "},
        {"wide score cut to eight characters, long author cut to 31", "AI #1", -32768, 32767, 32767, 1,
         "An author whose name is far too long for the column",
         "1st Place      AI #1       Damage:-32 Fuel: 32767   Score:  1642176 An author whose name is far too"},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.what);
        for (int k = 1; k <= kMaxUnits; ++k) b.state.unit(k).unit_ai_file.clear();
        Unit& u = enter(1, c.damage, c.fuel, c.score);
        u.unit_name = c.name;
        u.burn_rate = static_cast<int16_t>(c.burn_rate);
        u.unit_author = c.author;
        b.state.play_by_play.clear();
        finish_battle(b);
        std::string expected = "\r\nBattle Results:\r\n" + kSep + "\r\n" + c.line + "\r\n";
        // Checks the table itself, so a mistyped expected line shows up as a wrong length.
        EXPECT_EQ(std::string(c.line).size(), 99u);
        // The battle is reused between cases, so this also shows that the results block is
        // replaced and not added to.
        EXPECT_EQ(b.results_block, expected);
    }
}

TEST_F(ResultsTest, SummaryIsHeaderResultsPlayByPlayAndClosingLines) {
    enter(1, 0, 5);
    finish_battle(b);
    std::string closing = "\r\n\r\n" + kSep + "\r\nEnd of Battle sequence\r\n" + kSep + "\r\n\r\n";
    EXPECT_EQ(b.summary_text, "HEADER\r\n" + b.results_block + "\r\nBattle play by play:\r\n" + kSep +
                                  "\r\nClick: 7 AI #2 event\r\n" + closing);
    // The button is announced once, and nothing else reaches the port.
    EXPECT_EQ(port.events, std::vector<std::string>{"summary button"});
}

TEST_F(ResultsTest, SnapshotShowsEveryCellCodeRowByRow) {
    b.settings.save_snapshot = true;
    enter(1, 0, 5);
    BattleGrid& g = b.state.battle_grid;
    for (int c = 0; c < kMapColumns; ++c) g.set(c, 0, kBarrierCell);
    // Unit codes 1 to 9 print as their digit and 10 prints as X, which keeps each cell one
    // character wide.
    g.set(1, 1, 1);
    g.set(2, 1, 9);
    g.set(3, 1, 10);
    g.set(4, 1, kFlagCell);
    g.set(5, 1, kMineCell);
    g.set(44, 31, kFlagCell);
    g.set(45, 1, kMineCell);  // outside the map: not shown
    finish_battle(b);
    std::string expected = "\r\n\r\nBattle Map Snapshot at end of round:\r\nF = Flag \r\nM = Mine \r\n"
                           "# = Unit AI Number assigned in battle \r\n" + kSep + "\r\n";
    expected += std::string(45, '@') + "\r\n";
    // Column 0 of this row is empty, hence the leading blank; 6 characters and 39 blanks fill the
    // 45 columns.
    expected += " 19XFM" + std::string(39, ' ') + "\r\n";
    for (int row = 2; row < 31; ++row) expected += std::string(45, ' ') + "\r\n";
    expected += std::string(44, ' ') + "F\r\n";
    expected += "\r\n\r\n" + kSep + "\r\nEnd of Battle sequence\r\n" + kSep + "\r\n\r\n";
    std::string text = b.summary_text;
    // Sizes are unsigned, so a text shorter than expected would make the subtraction below wrap
    // around.
    ASSERT_GE(text.size(), expected.size());
    EXPECT_EQ(text.substr(text.size() - expected.size()), expected);
    EXPECT_NE(text.find("Click: 7 AI #2 event\r\n\r\n\r\nBattle Map Snapshot"), std::string::npos);
}

// Units 1 and 2 tie at 4999 and unit 3 has 2999, so two files are queued from slot 6 on. The
// summary file receives the whole summary, the running text in memory just the results block.
TEST_F(ResultsTest, TournamentQueuesEveryWinnerAndAppendsSummaryAndResults) {
    std::ofstream(folder / "contest.txt", std::ios::binary) << "04-17-1997\r\n";
    b.state.tournament_running = 1;
    b.state.next_winner_slot = 6;
    b.tournament_summary_text = "EARLIER";
    enter(1, 0, 5);
    enter(2, 0, 5);
    enter(3, 4, 5);
    finish_battle(b);
    EXPECT_EQ(b.state.tournament_files[6], "UNIT1.AI");
    EXPECT_EQ(b.state.tournament_files[7], "UNIT2.AI");
    EXPECT_EQ(b.state.next_winner_slot, 8);
    EXPECT_EQ(read_bytes(folder / "contest.txt"), "04-17-1997\r\n" + b.summary_text + "\r\n");
    EXPECT_EQ(b.tournament_summary_text, "EARLIER" + b.results_block);
    EXPECT_TRUE(port.events.empty());  // no summary button between tournament battles
}

// Turning saving off affects only the file; the running text still receives the results.
TEST_F(ResultsTest, TournamentWithoutSavingLeavesTheFileAlone) {
    b.state.tournament_running = 1;
    b.settings.save_tournament_summaries = false;
    enter(1, 0, 5);
    finish_battle(b);
    EXPECT_FALSE(std::filesystem::exists(folder / "contest.txt"));
    EXPECT_EQ(b.tournament_summary_text, b.results_block);
}

TEST_F(ResultsTest, SaveSummaryReplacesTheFileWithTheTextAndOneLineEnd) {
    enter(1, 0, 5);
    finish_battle(b);
    // The old content is longer than the new, so leftover x's would show if the file were not
    // emptied first.
    std::ofstream(folder / "summary.txt", std::ios::binary) << std::string(20000, 'x');
    EXPECT_EQ(save_summary(b, "summary.txt"), "");
    EXPECT_EQ(read_bytes(folder / "summary.txt"), b.summary_text + "\r\n");

    std::string error = save_summary(b, (folder / "no such folder" / "summary.txt").string());
    EXPECT_NE(error.find("no such folder"), std::string::npos);
}

}  // namespace
}  // namespace cybrawl
