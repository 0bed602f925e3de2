/*
 * Loads battle maps through load_battle_map and checks what the load leaves in the battle state
 * and what it asks of its port. The fixture holds a table of cell codes, which a test edits before
 * writing it as a map file in a scratch folder and loading it. A recording port keeps the paints,
 * events, progress values and animation frames for comparison. Tests of random placing replay the
 * generator's draws from the same seed, so they depend on the load drawing in exactly that order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "maps/battle_map_load.h"
#include "maps/map_file.h"
#include "support/temp_folder.h"

using namespace cybrawl;
using cybrawl::testing::TempFolder;

namespace {

// Compared as a whole after the recorder's "message " prefix, so any change of wording fails the
// test.
constexpr std::string_view kChecksumFailure = "CheckSum Failure: This map was not created with the map editor.";

// One painted sprite; x and y are picture positions, so column 5 of row 0 is at 5 * 207 = 1035, 0
// with the fixture's cell size.
struct Paint {
    std::string picture;
    double x, y;
};

// The per-cell calls go to lists or counters of their own. That keeps events short enough to
// compare whole, order included, instead of burying it under 1440 cells of drawing.
struct LoadRecorder : BattlePort {
    std::vector<Paint> paints;
    std::vector<std::string> events;  // everything but paints, progress and animation
    std::vector<int> progress;
    std::vector<std::string> frames;
    int yields = 0;
    void paint_sprite(std::string_view picture, double x, double y) override { paints.push_back({std::string(picture), x, y}); }
    void set_picture_background(std::string_view picture) override { events.push_back("background " + std::string(picture)); }
    void refresh_battle_picture() override { events.push_back("refresh"); }
    void show_screen(Screen screen) override { events.push_back("screen " + std::to_string(static_cast<int>(screen))); }
    void show_load_animation(std::string_view picture) override { frames.emplace_back(picture); }
    void set_progress(int value) override { progress.push_back(value); }
    void yield() override { ++yields; }
    void message_box(std::string_view text) override { events.push_back("message " + std::string(text)); }

    // Exact comparison of doubles works here because the positions are products of whole numbers.
    // Order and repeats do not matter: one matching paint is enough.
    bool painted(std::string_view picture, double x, double y) const {
        return std::any_of(paints.begin(), paints.end(),
                           [&](const Paint& p) { return p.picture == picture && p.x == x && p.y == y; });
    }
};

std::string screen(Screen s) { return "screen " + std::to_string(static_cast<int>(s)); }

struct MapLoad : ::testing::Test {
    TempFolder dir;
    LoadRecorder port;
    Battle b;
    // Row after row, 45 codes each, so the cell at a row and column is at row * 45 + column.
    std::string codes = std::string(32 * 45, '0');

    // Also called by hand between two loads of one test, so it must put back the running flag that
    // a failed load clears.
    void SetUp() override {
        b.port = &port;
        b.working_folder = dir.path();
        b.state.cell_w = 207;
        b.state.cell_h = 203;
        b.state.battle_running = 1;
        // The loads here write 0, 20, 30 or 40, so a 7 found afterwards marks a cell the load left
        // alone.
        b.state.battle_grid.cells.fill(7);  // an earlier map's leftovers
    }
    // Takes the row first, while grid() below takes the column first: put(0, 5, 'F') is read back
    // with grid(5, 0).
    void put(int row, int column, char code) { codes[static_cast<size_t>(row * 45 + column)] = code; }
    // Gives each slot from 1 to n its own position and a fixed heading, so a unit the load did not
    // move can be recognised: slot 2 stays at 1002, 2002. The file name must not be empty in slot
    // 1, or no unit is placed.
    void units(int n) {
        b.state.battle_list_count = static_cast<int16_t>(n);
        for (int slot = 1; slot <= n; ++slot) {
            Unit& u = b.state.unit(slot);
            u.unit_ai_file = "u" + std::to_string(slot) + ".ai";
            u.pos_x = static_cast<int16_t>(1000 + slot);
            u.pos_y = static_cast<int16_t>(2000 + slot);
            u.heading = 3;
        }
    }
    // map_file_text adds a matching checksum line, so the load passes its check. The default file
    // name and setting differ in letter case, so these loads also need a lookup that ignores case.
    void load_signed(std::string_view file_name = "Arena.map", std::string_view setting = "ARENA.MAP") {
        dir.write(file_name, map_file_text(codes));
        b.settings.map_file = setting;
        load_battle_map(b);
    }
    int16_t grid(int column, int row) const { return b.state.battle_grid.at(column, row); }
};

// The draws the load makes with seed `seed`: the start order by rejection, then one heading per cell.
struct ExpectedDraws {
    std::vector<int> start_order;
    std::vector<int> headings;
};
// Must consume the generator exactly as the load does. A repeated candidate is dropped but has
// still used a draw: 2, 2, 1, 3 for three units gives the order 2, 1, 3 after four draws, and only
// then come the headings.
ExpectedDraws expected_draws(uint64_t seed, int n) {
    Random rng(seed);
    ExpectedDraws d;
    while (static_cast<int>(d.start_order.size()) < n) {
        int candidate = rng.draw_1_to(n);
        if (std::find(d.start_order.begin(), d.start_order.end(), candidate) == d.start_order.end())
            d.start_order.push_back(candidate);
    }
    // One draw for each of the 1440 cells, start cell or not, so a cell's heading is found by its
    // position: row 5, column 7 uses entry 5 * 45 + 7 = 232.
    for (int i = 0; i < 1440; ++i) d.headings.push_back(rng.draw_1_to(4));
    return d;
}

}  // namespace

TEST_F(MapLoad, BuildsTheGridFromTheCodes) {
    put(0, 5, 'F');   // a flag on the ring stays a flag
    put(31, 0, '9');  // so does a mine
    put(10, 10, '9');
    put(1, 1, 'H');
    put(2, 2, '7');
    put(3, 3, '8');
    put(4, 4, 'Z');   // a start cell without a unit keeps its old value
    put(0, 20, 'Z');
    std::string text = map_file_text(codes);
    text[5 * 47 + 5] = 'Q';  // row 5, column 5 (lines are 47 bytes with CR LF): outside the table
    // Written directly, since load_signed would build the text again from codes and lose the
    // changed byte.
    dir.write("odd.map", text);
    b.settings.map_file = "odd.map";
    load_battle_map(b);

    // Column comes first here, the other way round from put(). The last 7s on the map itself are
    // two start cells and the unknown code, none of which writes the grid.
    struct Case { int column, row; int16_t value; } cases[] = {
        {0, 0, 20}, {44, 0, 20}, {0, 31, 40}, {44, 31, 20}, {0, 15, 20}, {44, 15, 20}, // the ring
        {5, 0, 30}, {10, 10, 40}, {1, 1, 20}, {2, 2, 20}, {3, 3, 20}, {1, 2, 0}, {43, 30, 0},
        {4, 4, 7}, {20, 0, 7}, {5, 5, 7},
        {45, 0, 7}, {0, 32, 7}, {45, 33, 7},  // the spare cells outside the map are never written
    };
    for (auto c : cases) EXPECT_EQ(grid(c.column, c.row), c.value) << c.column << "," << c.row;
    EXPECT_TRUE(port.painted("brick.bmp", 0, 0));
    EXPECT_TRUE(port.painted("flag.bmp", 5 * 207, 0));
    EXPECT_TRUE(port.painted("tree.bmp", 2 * 207, 2 * 203));
    EXPECT_FALSE(port.painted("start.bmp", 4 * 207, 4 * 203));  // no unit to place
    // The map was changed by hand, so it fails its check after being drawn in full.
    EXPECT_EQ(b.state.load_progress, 1440);
    EXPECT_EQ(b.state.battle_running, 0);
}

TEST_F(MapLoad, ShowsTheLoadSequenceAndPassesASignedMap) {
    units(2);
    load_signed();

    EXPECT_EQ(b.state.battle_running, 1);
    // A passing load adds nothing after the refresh: no message and no change of screen.
    EXPECT_EQ(port.events, (std::vector<std::string>{"background grass.bmp", screen(Screen::LoadSequence), "refresh"}));
    // One value more than there are cells: 0 before the first cell, then one after each.
    ASSERT_EQ(port.progress.size(), 1441u);
    for (int i = 0; i <= 1440; ++i) EXPECT_EQ(port.progress[static_cast<size_t>(i)], i);
    EXPECT_EQ(port.yields, 1440);
    EXPECT_EQ(b.state.load_progress, 1440);
    EXPECT_TRUE(port.painted("grass.bmp", 44 * 207, 31 * 203));
    EXPECT_EQ(grid(1, 1), 0);
    EXPECT_EQ(grid(0, 1), 20);
    // No start cells: the units keep their default places.
    EXPECT_EQ(b.state.unit(2).pos_x, 1002);
    EXPECT_EQ(b.state.next_start_slot, 1);
}

TEST_F(MapLoad, AnimatesWithTheFrameTable) {
    load_signed();
    ASSERT_EQ(port.frames.size(), 1440u);
    // The cases fit a table of 12 frames that moves on every 14 cells, counted from cell + 1: 13 /
    // 14 is 0, 14 / 14 is 1, and cell 167 gives 168 / 14 = 12, which wraps to the first frame.
    struct Case { size_t cell; const char* frame; } cases[] = {
        {0, "mekmov7.bmp"},    {12, "mekmov7.bmp"},  {13, "mekmov3.bmp"},  {27, "mekmov8.bmp"},
        {125, "mekmov11.bmp"}, {138, "mekmov11.bmp"}, {139, "mekmov1.bmp"}, {153, "mekmov2.bmp"},
        {167, "mekmov7.bmp"},
    };
    for (auto c : cases) EXPECT_EQ(port.frames[c.cell], c.frame) << c.cell;
}

TEST_F(MapLoad, HandsStartCellsOutInRandomOrderWithAHeadingDrawnPerCell) {
    const uint64_t seed = 4243;
    b.rng.seed(seed);
    units(3);
    put(0, 3, 'Z');  // a start cell on the ring is passable
    put(5, 7, 'Z');
    put(20, 30, 'Z');
    put(30, 43, 'Z');  // one too many: grass only
    load_signed();

    ExpectedDraws d = expected_draws(seed, 3);
    // start_order in the state counts from 1 and the expected vector from 0.
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(b.state.start_order[static_cast<size_t>(k)], d.start_order[static_cast<size_t>(k - 1)]);
    EXPECT_EQ(b.state.start_order[4], 0);
    // One past the last unit, which is why the fourth start cell gets nobody.
    EXPECT_EQ(b.state.next_start_slot, 4);

    // In the order the load meets them, row by row; the first start cell goes to the first slot
    // drawn, not to slot 1.
    struct Start { int row, column; } starts[] = {{0, 3}, {5, 7}, {20, 30}};
    for (int k = 0; k < 3; ++k) {
        const Unit& u = b.state.unit(d.start_order[static_cast<size_t>(k)]);
        EXPECT_EQ(u.pos_x, 207 * starts[k].column);
        EXPECT_EQ(u.pos_y, 203 * starts[k].row);
        EXPECT_EQ(u.heading, d.headings[static_cast<size_t>(starts[k].row * 45 + starts[k].column)]);
        EXPECT_TRUE(port.painted("start.bmp", 207 * starts[k].column, 203 * starts[k].row));
    }
    EXPECT_FALSE(port.painted("start.bmp", 207 * 43, 203 * 30));
    // An ordinary ring cell would read 20; the start cell leaves the old value standing.
    EXPECT_EQ(grid(3, 0), 7);
    EXPECT_EQ(b.state.battle_running, 1);
}

TEST_F(MapLoad, FewerStartCellsThanUnitsLeaveTheRestInPlace) {
    b.rng.seed(99);
    units(4);
    put(3, 3, 'Z');
    load_signed();
    ExpectedDraws d = expected_draws(99, 4);
    for (int slot = 1; slot <= 4; ++slot) {
        const Unit& u = b.state.unit(slot);
        // Only the slot drawn first gets the single start cell; the other three keep the position
        // and heading set by units().
        if (slot == d.start_order[0]) {
            EXPECT_EQ(u.pos_x, 3 * 207);
        } else {
            EXPECT_EQ(u.pos_x, 1000 + slot);
            EXPECT_EQ(u.heading, 3);
        }
    }
}

TEST_F(MapLoad, NoUnitIsPlacedWhenTheFirstSlotIsEmpty) {
    units(2);
    // Slot 2 still has its file name, yet it is not placed either: an empty first slot stops the
    // placing for all.
    b.state.unit(1).unit_ai_file.clear();
    put(3, 3, 'Z');
    load_signed();
    EXPECT_EQ(b.state.unit(1).pos_x, 1001);
    EXPECT_EQ(b.state.unit(2).pos_x, 1002);
    EXPECT_EQ(b.state.next_start_slot, 1);
}

TEST_F(MapLoad, AChangedCellOrAMissingChecksumFailsAfterDrawing) {
    // Two ways to fail: a signed text with one code changed, and 1440 codes on a single line with
    // no checksum line.
    for (std::string text : {map_file_text(codes), std::string(32 * 45, '0') + "\r\n"}) {
        // Byte 100 is 2 * 47 + 6, so row 2, column 6 turns from '0' to 'H' while the checksum
        // still counts a '0'.
        if (text.find("chksum") != std::string::npos) text[100] = 'H';
        SetUp();
        // Assigning over the recorder keeps its address, so b.port still points to it.
        port = LoadRecorder{};
        dir.write("bad.map", text);
        b.settings.map_file = "bad.map";
        load_battle_map(b);
        EXPECT_EQ(b.state.battle_running, 0);
        EXPECT_EQ(port.yields, 1440);
        EXPECT_EQ(port.events, (std::vector<std::string>{"background grass.bmp", screen(Screen::LoadSequence), "refresh",
                                                         "message " + std::string(kChecksumFailure),
                                                         screen(Screen::Setup)}));
    }
}

TEST_F(MapLoad, AMissingMapIsReportedWithoutDrawing) {
    // Any value but 0 would do; it shows that the failed load resets the progress.
    b.state.load_progress = 1540;
    b.settings.map_file = "nowhere.map";
    load_battle_map(b);
    EXPECT_EQ(b.state.battle_running, 0);
    EXPECT_EQ(b.state.load_progress, 0);
    EXPECT_TRUE(port.paints.empty());
    // No refresh here, unlike the checksum failure: the load gives up before it reaches the
    // drawing.
    EXPECT_EQ(port.events, (std::vector<std::string>{"background grass.bmp", screen(Screen::LoadSequence),
                                                     "message File not found: " + dir.file("nowhere.map"),
                                                     screen(Screen::Setup)}));
}

TEST_F(MapLoad, AnEmptyMapSettingUsesTheBuiltInDefaultMap) {
    b.settings.map_file.clear();
    load_battle_map(b);
    EXPECT_EQ(b.state.battle_running, 1);
    EXPECT_EQ(grid(0, 0), 20);
    EXPECT_EQ(grid(22, 15), 0);
    EXPECT_EQ(b.state.load_progress, 1440);
}

TEST_F(MapLoad, ASecondBattleOfTheRunDrawsNewStartCells) {
    units(2);
    put(1, 1, 'Z');
    put(1, 2, 'Z');
    // The generator runs on from battle to battle, so some later load of the run places unit 1 differently.
    load_signed();
    const int first_x = b.state.unit(1).pos_x, first_heading = b.state.unit(1).heading;
    // Unit 1 has two cells and four headings to land on, eight outcomes, so a single repeat could
    // match by chance. Up to seven more loads are tried, stopping at the first difference.
    bool differs = false;
    for (int battle = 2; battle <= 8 && !differs; ++battle) {
        load_signed();
        differs = b.state.unit(1).pos_x != first_x || b.state.unit(1).heading != first_heading;
    }
    EXPECT_TRUE(differs);
}
