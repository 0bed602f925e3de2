/*
 * Exercises execute_scan, which reads the acting unit's current line, looks at cells around or
 * ahead of it and stores a word such as "mine" or "enemy" in its scan_result. A test lays out the
 * grid, runs a line through scan(), then checks that word, the debug message and the recorded
 * screen events. Neighbour scans look at up to eight adjacent cells, while line scans walk
 * outwards until something is met or the reach ends. The tournament flag and the grid live in the
 * shared battle state, so cases reset them where they matter.
 */
#include <gtest/gtest.h>

#include "effects/scanning.h"
#include "effects_fixture.h"

using namespace cybrawl;
using cybrawl::test_support::EffectsTest;

namespace {

class ScanningTest : public EffectsTest {
protected:
    // Returns the stored result after the final rules have run, so a friend already reads as an
    // enemy during a tournament.
    std::string scan(const std::string& line, int slot = 1) {
        act_as(slot, line);
        execute_scan(b);
        return s.unit(slot).scan_result;
    }
    // A unit that shares the scanning unit's iff code.
    Unit& friend_at(int slot, int column, int row) {
        // Copies from unit 1, so unit 1 must be placed and have its code before this is called.
        Unit& u = place(slot, column, row);
        u.iff_code = s.unit(1).iff_code;
        return u;
    }
};

// Expected words for one layout under three commands: perimeter covers all eight neighbours, cross
// the four straight ones and corner the four diagonals. Offsets are relative to the scanning unit,
// with negative dr to the north.
struct NeighbourCase {
    const char* name;
    struct Thing { int dc; int dr; int16_t code; bool is_friend; } things[3];
    const char* perimeter;
    const char* cross;
    const char* corner;
};

// Unit > mine > flag > barrier; among units the one examined last decides friend or enemy.
TEST_F(ScanningTest, NeighbourScansClassifyByPriority) {
    const NeighbourCase cases[] = {
        {"barrier north, mine south-east", {{0, -1, kBarrierCell, false}, {1, 1, kMineCell, false}}, "mine", "barrier", "mine"},
        {"flag east, enemy south-west", {{1, 0, kFlagCell, false}, {-1, 1, 2, false}}, "enemy", "flag", "enemy"},
        {"friend north, enemy west", {{0, -1, 2, true}, {-1, 0, 3, false}}, "enemy", "enemy", "nothing"},
        {"enemy north, friend west", {{0, -1, 2, false}, {-1, 0, 3, true}}, "friend", "friend", "nothing"},
        {"flag north-west beats barrier, mine east beats flag",
         {{-1, -1, kFlagCell, false}, {1, -1, kBarrierCell, false}, {1, 0, kMineCell, false}}, "mine", "mine", "flag"},
        {"nothing around", {}, "nothing", "nothing", "nothing"},
    };
    for (const NeighbourCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* command : {"scan perimeter", "cross scan", "corner scan"}) {
            s.battle_grid = {};
            place(1, 10, 10);
            for (const auto& t : c.things) {
                // Entries left out of the initializer are zero-filled, and code 0 marks them as
                // unused.
                if (t.code == 0) continue;
                // Codes up to kMaxUnits are unit numbers and need a unit behind them to compare
                // iff codes; larger ones are terrain and only go into the grid.
                if (t.code <= kMaxUnits) {
                    Unit& u = place(t.code, 10 + t.dc, 10 + t.dr);
                    if (t.is_friend) u.iff_code = s.unit(1).iff_code;
                } else {
                    put(10 + t.dc, 10 + t.dr, t.code);
                }
            }
            // Tells the commands apart by letter: 's' is the perimeter scan, "cr" the cross scan,
            // and what remains is the corner scan.
            const std::string expected = command[0] == 's' ? c.perimeter : command[1] == 'r' ? c.cross : c.corner;
            EXPECT_EQ(scan(command), expected) << command;
            EXPECT_EQ(s.debug_message, ">>> scan identified: " + expected) << command;
        }
    }
}

// Positions count clockwise from 1 in the north to 8 in the north-west. One character is read, so
// "12" scans position 1, and a missing digit, 0 or 9 examines no cell and gives "nothing".
TEST_F(ScanningTest, ScanPositionReadsOnlyTheDigitAfterTheCommand) {
    place(1, 10, 10);
    put(10, 9, kMineCell);     // 1 = north
    put(11, 10, kFlagCell);    // 3 = east
    place(2, 9, 9);            // 8 = north-west
    struct Case { const char* line; const char* result; };
    const Case cases[] = {
        {"scan position 1", "mine"}, {"scan position 12", "mine"}, {"scan position 3", "flag"},
        {"scan position 8", "enemy"}, {"scan position 2", "nothing"}, {"scan position 9", "nothing"},
        {"scan position 0", "nothing"}, {"scan position", "nothing"}, {"scan positionx3", "flag"} /* character 15, whatever precedes it */,
    };
    for (const Case& c : cases) EXPECT_EQ(scan(c.line), c.result) << c.line;

    port.events.clear();
    scan("scan position 9");
    EXPECT_EQ(port.events, (std::vector<std::string>{"refresh", "pause scan"})) << "nothing examined, still the pause";
    port.events.clear();
    scan("scan position 5");
    EXPECT_EQ(port.events, (std::vector<std::string>{paint("scan_x.bmp", 10, 11), "refresh", "pause scan",
                                                     paint("grass.bmp", 10, 11)}));
}

TEST_F(ScanningTest, FlashMarksOnlyOpenCellsInTableOrder) {
    place(1, 10, 10);
    put(10, 9, kBarrierCell);
    put(9, 10, kMineCell);
    scan("scan perimeter");
    // Clockwise from the north, without the barrier to the north and the mine to the west. The
    // same order is used twice: all marks, one refresh and pause, then grass over each mark.
    const int open[][2] = {{11, 9}, {11, 10}, {11, 11}, {10, 11}, {9, 11}, {9, 9}};
    std::vector<std::string> expected;
    for (auto& c : open) expected.push_back(paint("scan_x.bmp", c[0], c[1]));
    expected.insert(expected.end(), {"refresh", "pause scan"});
    for (auto& c : open) expected.push_back(paint("grass.bmp", c[0], c[1]));
    EXPECT_EQ(port.events, expected);
}

// One line scan, with distances counted in cells along the scanned direction, which need not be
// the heading. An occupied first cell means no flash, and then no refresh or pause either.
struct LineCase {
    const char* name;
    int heading;
    const char* line;
    struct Thing { int distance; int16_t code; bool is_friend; } things[2];
    const char* result;
    const char* flash;  // sprite at distance 1, or nullptr
};

TEST_F(ScanningTest, DirectionalAndLongRangeScans) {
    // The forward scan reaches 5 cells, so an enemy at 6 needs the long range scan. The nearest
    // thing wins, whatever its kind: a friend at 2 hides a mine at 3, unlike the priority order of
    // neighbour scans.
    const LineCase cases[] = {
        {"enemy at 6: beyond forward reach", kEast, "scan forward", {{6, 2, false}}, "nothing", "scan_e.bmp"},
        {"enemy at 6: long range sees it", kEast, "long range scan", {{6, 2, false}}, "enemy", "scan_e.bmp"},
        {"enemy at 5: just in reach", kEast, "scan forward", {{5, 2, false}}, "enemy", "scan_e.bmp"},
        {"left of north is west", kNorth, "scan left", {{2, kMineCell, false}}, "mine", "scan_w.bmp"},
        {"right of north is east", kNorth, "scan right", {{3, kMineCell, false}}, "mine", "scan_e.bmp"},
        {"right of west is north", kWest, "scan right", {{1, kFlagCell, false}}, "flag", nullptr},
        {"left of south is east", kSouth, "scan left", {{1, kBarrierCell, false}}, "barrier", nullptr},
        {"flag ahead, no flash", kSouth, "scan forward", {{1, kFlagCell, false}}, "flag", nullptr},
        {"flag ahead, long range", kSouth, "long range scan", {{1, kFlagCell, false}}, "flag", nullptr},
        {"wall hides the enemy behind it", kEast, "scan forward", {{2, kBarrierCell, false}, {3, 2, false}}, "barrier", "scan_e.bmp"},
        {"friend in front of a mine", kWest, "scan forward", {{2, 2, true}, {3, kMineCell, false}}, "friend", "scan_w.bmp"},
        {"long range to the map's ring", kNorth, "long range scan", {}, "barrier", "scan_n.bmp"},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        s.battle_grid = {};
        port.events.clear();
        Unit& u = place(1, 10, 10, c.heading);
        // The grid was just cleared, so this restores the one ring cell the last case runs into,
        // ten rows north. Without it that scan would leave the grid and fault.
        put(10, 0, kBarrierCell);
        // The scanned direction, for placing things.
        int direction = c.heading;
        // Headings are numbered clockwise, so left is one less and right one more, wrapping
        // between north and west.
        if (std::string_view(c.line) == "scan left") direction = c.heading == kNorth ? kWest : c.heading - 1;
        if (std::string_view(c.line) == "scan right") direction = c.heading == kWest ? kNorth : c.heading + 1;
        const int dc = direction == kEast ? 1 : direction == kWest ? -1 : 0;
        const int dr = direction == kSouth ? 1 : direction == kNorth ? -1 : 0;
        for (const auto& t : c.things) {
            if (t.code == 0) continue;
            if (t.code <= kMaxUnits) {
                Unit& other = place(t.code, 10 + dc * t.distance, 10 + dr * t.distance);
                if (t.is_friend) other.iff_code = u.iff_code;
            } else {
                put(10 + dc * t.distance, 10 + dr * t.distance, t.code);
            }
        }
        EXPECT_EQ(scan(c.line), c.result);
        std::vector<std::string> expected;
        if (c.flash)
            expected = {paint(c.flash, 10 + dc, 10 + dr), "refresh", "pause scan", paint("grass.bmp", 10 + dc, 10 + dr)};
        EXPECT_EQ(port.events, expected);
        EXPECT_EQ(s.debug_message, std::string(">>> scan identified: ") + c.result);
    }
}

// At exactly 2.5 rows a unit stands in row 2, and its northern neighbour (1.5) is row 2 as well.
TEST_F(ScanningTest, HalfRowPositionSeesItself) {
    s.cell_h = 202;
    Unit& u = place(1, 10, 2, kNorth);
    u.pos_y = 505;
    struct Case { const char* line; int16_t tournament; const char* result; };
    // Only the long range scan recognises the unit's own number as "self". The others compare iff
    // codes, which match, so they report a friend, or an enemy in a tournament; "self" is not
    // converted.
    const Case cases[] = {
        {"cross scan", 0, "friend"}, {"cross scan", 1, "enemy"},
        {"scan forward", 0, "friend"}, {"long range scan", 0, "self"}, {"long range scan", 1, "self"},
    };
    for (const Case& c : cases) {
        s.tournament_running = c.tournament;
        EXPECT_EQ(scan(c.line), c.result) << c.line << " tournament " << c.tournament;
    }
}

TEST_F(ScanningTest, TournamentTurnsFriendsIntoEnemiesAfterTheTrace) {
    place(1, 10, 10);
    friend_at(2, 10, 9);
    EXPECT_EQ(scan("scan perimeter"), "friend");
    s.tournament_running = 1;
    EXPECT_EQ(scan("scan perimeter"), "enemy");
    // The message keeps "friend" because it is written before the tournament rule changes the
    // result.
    EXPECT_EQ(s.debug_message, ">>> scan identified: friend");
}

TEST_F(ScanningTest, LinesThatAreNoScanOnlyMeetTheFinalRules) {
    Unit& u = place(1, 10, 10);
    u.scan_result = "flag";
    EXPECT_EQ(scan("if scan found flag then move forward"), "flag");
    EXPECT_EQ(scan("scan the area"), "flag");
    // A blank result becomes "nothing" even when no scan ran, while a word already stored is kept
    // unless the tournament rule applies.
    u.scan_result = "  ";
    EXPECT_EQ(scan("scan the area"), "nothing");
    u.scan_result = "friend";
    s.tournament_running = 1;
    EXPECT_EQ(scan("if scan found friend then fire weapon"), "enemy");
    EXPECT_TRUE(port.events.empty());
}

// A unit on the outer ring reads cells beyond the grid: the scan stops there, leaving "".
TEST_F(ScanningTest, ReadsOutsideTheGridFault) {
    struct Case { int column; int row; int heading; const char* line; bool flashed; };
    // Neighbour scans read their cells before painting, so a fault leaves no events even where
    // earlier neighbours were open. Line scans flash the first open cell before going on: from row
    // 31 facing south, rows 32 and 33 read as open and row 34 faults.
    const Case cases[] = {
        {0, 10, kNorth, "scan perimeter", false},
        {10, 0, kNorth, "cross scan", false},
        {0, 10, kWest, "scan forward", false},
        {10, 0, kNorth, "long range scan", false},
        {44, 10, kEast, "long range scan", true},   // the spare column reads as open ground first
        {10, 31, kSouth, "scan forward", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        s.battle_grid = {};
        port.events.clear();
        s.debug_message.clear();
        Unit& u = place(1, c.column, c.row, c.heading);
        // An old result that must be gone afterwards: the scan empties it before reading, and the
        // fault skips the rule that would turn "" into "nothing".
        u.scan_result = "mine";
        act_as(1, c.line);
        EXPECT_THROW(execute_scan(b), ExecutionFault);
        EXPECT_EQ(u.scan_result, "");
        EXPECT_EQ(s.debug_message, "");
        EXPECT_EQ(!port.events.empty(), c.flashed);
    }
    // From the bottom-right corner the spare cells read as open ground: no fault.
    s.battle_grid = {};
    place(1, 44, 31);
    EXPECT_EQ(scan("corner scan"), "nothing");
}

}  // namespace
