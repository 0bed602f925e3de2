/*
 * Checks how start_battle brings up a battle: where units are placed, what the port is told and in
 * what order, which settings refuse a start, and what outcome comes back. The fixture wires one
 * Battle to a PortRecorder and a folder named after the test; a test fills in the list and
 * settings, calls start_battle, then reads the state and the recorded events. Those events also
 * steer the run, since the yield hook searches them before it clears battle_running. The last test
 * builds a new battle per case instead, because its battles must play out or end by a particular
 * stop.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "ai/ai_file.h"

#include "base/battle_display.h"
#include "base/battle_stop.h"
#include "base/file_paths.h"
#include "base/game_messages.h"
#include "base/grid_access.h"
#include "battle/battle_start.h"
#include "battle/turn_loop.h"
#include "maps/map_file.h"
#include "support/battle_port_recorder.h"

namespace cybrawl {
namespace {

using battle_tests::PortRecorder;

// Cells count from 0, so column 4, row 3 is the fifth column of the fourth row.
struct StartCell {
    int column;
    int row;
    int heading;
};

// Default start cell and heading of battle-list positions 1..10.
const StartCell kDefaultCells[] = {{4, 3, kSouth},   {40, 27, kNorth}, {4, 27, kSouth}, {40, 3, kNorth},
                                   {22, 1, kSouth},  {22, 30, kNorth}, {1, 15, kEast},  {43, 16, kWest},
                                   {18, 16, kNorth}, {26, 15, kSouth}};

// Battles here are cut short at the turn loop's first yield: only the start is under test. The
// map load yields too, so the cut waits for the sound the turn loop opens.
class BattleStartTest : public ::testing::Test {
protected:
    Battle b;
    PortRecorder port;
    std::filesystem::path folder;

    BattleStartTest() {
        b.port = &port;
        // The hook clears the running flag rather than calling stop_battle, so the cut is not
        // recorded as a stop with a reason.
        port.on_yield = [this](int) {
            if (std::find(port.events.begin(), port.events.end(), "open sound") != port.events.end())
                b.state.battle_running = 0;
        };
        // The test's own name keeps two tests run side by side out of each other's folder.
        // Clearing it first drops what a broken-off earlier run left behind.
        folder = std::filesystem::temp_directory_path() /
                 ("cybrawl_start_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        b.working_folder = folder.string();
    }
    ~BattleStartTest() override { std::filesystem::remove_all(folder); }

    // An AI file whose program does nothing.
    void write_idle_program(const std::string& name) {
        // An empty string is the success answer. ASSERT_EQ leaves this helper alone on failure,
        // and the calling test carries on. Encoding is handed the battle's own generator, so tests
        // that write programs must not count on particular random placements.
        ASSERT_EQ(encode_ai_file((folder / name).string(), "; waits\r\n", b.rng), "");
    }

    // Picks out the start pads in the order they were painted. A match at position 0 with rfind is
    // a prefix test, so the pixel position stays in the returned text for the caller to compare.
    std::vector<std::string> start_pads() const {
        std::vector<std::string> pads;
        std::copy_if(port.events.begin(), port.events.end(), std::back_inserter(pads),
                     [](const std::string& e) { return e.rfind("paint start.bmp", 0) == 0; });
        return pads;
    }
};

TEST_F(BattleStartTest, EveryListPositionHasItsDefaultCellAndHeading) {
    // The cells must come out the same at each picture size although the stored positions differ:
    // column 4 of position 3 is x 812 at width 9295, but about 1049 at width 12000.
    const std::pair<double, double> pictures[] = {{9295, 6500}, {12000, 8000}, {20000, 14000}};
    for (auto [width, height] : pictures) {
        SCOPED_TRACE(width);
        set_picture_scale(b, width, height);
        // With the list filled from end to end, list position p + 1 is also unit number p + 1,
        // which lets the loop below compare by one index.
        for (int p = 0; p < kMaxUnits; ++p) b.battle_list[p] = "UNIT" + std::to_string(p + 1) + ".AI";
        start_battle(b);
        for (int k = 1; k <= kMaxUnits; ++k) {
            SCOPED_TRACE(k);
            Cell cell = cell_of_unit(b.state, k);
            EXPECT_EQ(cell.column, kDefaultCells[k - 1].column);
            EXPECT_EQ(cell.row, kDefaultCells[k - 1].row);
            EXPECT_EQ(b.state.unit(k).heading, kDefaultCells[k - 1].heading);
        }
    }
}

TEST_F(BattleStartTest, EmptyEntriesUseUpTheirPositionButNoSlot) {
    set_picture_scale(b, 9295, 6500);
    // The entry of two blanks counts as empty too. C.AI therefore lands in slot 1 and E.AI in slot
    // 2, while both keep the places of positions 3 and 5.
    b.battle_list = {"", "  ", "C.AI", "", "E.AI"};
    b.state.battle_list_count = 2;
    b.settings.starting_fuel = "40";
    start_battle(b);

    EXPECT_EQ(b.state.unit(1).unit_ai_file, "C.AI");
    EXPECT_EQ(b.state.unit(2).unit_ai_file, "E.AI");
    // Position 3 is (59/15, 404/15) cells, position 5 (329/15, 14/15).
    EXPECT_EQ(b.state.unit(1).pos_x, 812);
    // The position is taken from the unrounded cell size: 404/15 of 6500/32 is 5470.8, hence 5471.
    // Using the rounded cell height of 203 would give 5467.
    EXPECT_EQ(b.state.unit(1).pos_y, 5471);
    EXPECT_EQ(b.state.unit(1).heading, kSouth);
    EXPECT_EQ(b.state.unit(2).pos_x, 4530);
    EXPECT_EQ(b.state.unit(2).pos_y, 190);
    // Unfilled slots stay at 0, so a unit placed in a slot without a list entry would show here.
    for (int k = 3; k <= kMaxUnits; ++k) EXPECT_EQ(b.state.unit(k).pos_x, 0) << k;
    EXPECT_EQ(start_pads(), (std::vector<std::string>{"paint start.bmp 812 5471", "paint start.bmp 4530 190"}));
    EXPECT_EQ(b.state.unit(1).fuel, 40);
}

TEST_F(BattleStartTest, StartShowsTheBattleScreenAndLoadsBeforeTheTurnLoop) {
    write_idle_program("A.AI");
    write_idle_program("B.AI");
    b.battle_list = {"A.AI", "B.AI"};
    b.state.battle_list_count = 2;
    b.settings.debug_display = true;
    start_battle(b);
    // Gives the index of the first matching event, or the number of events when there is none. A
    // missing right-hand event would thus pass a less-than check by itself.
    auto at = [&](const std::string& e) {
        return std::find(port.events.begin(), port.events.end(), e) - port.events.begin();
    };
    EXPECT_LT(at("hide summary button"), at("screen 0"));
    EXPECT_LT(at("screen 0"), at("load caption Loading"));
    EXPECT_LT(at("load caption Loading"), at("load caption Compiling"));
    EXPECT_LT(at("load caption Compiling"), at("paint start.bmp 812 596"));
    EXPECT_LT(at("paint start.bmp 812 596"), at("open sound"));
    // Closes the chain: the last event lies inside the list and the earlier ones lie before it, so
    // none of them can be missing.
    EXPECT_LT(at("open sound"), static_cast<long>(port.events.size()));
    // The hook stops the battle at the first yield after the sound opens, by which time one pass
    // has been counted.
    EXPECT_EQ(b.pass_count, 1);
    // No scale was set in this test. The value agrees with a width of 9295 over 45 columns,
    // 206.56, rounded up.
    EXPECT_EQ(b.state.cell_w, 207);  // taken from the default picture scale
}

TEST_F(BattleStartTest, ASettingWithoutAUsableValueStopsBeforeAnythingChanges) {
    struct Case {
        const char* ammo;
        const char* damage;
        const char* fuel;
    };
    // One setting is bad per row and the other two are usable, so a refusal can be traced to it.
    // The rows cover zero, text, an empty entry, a zero written as a decimal, and 40000, which is
    // above the signed 16-bit limit of 32767.
    const Case cases[] = {{"0", "10", "2500"}, {"30", "x1", "2500"}, {"30", "10", ""},
                          {"30", "0.0", "2500"}, {"40000", "10", "2500"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.ammo) + "/" + c.damage + "/" + c.fuel);
        b.settings.starting_ammo = c.ammo;
        b.settings.max_damage = c.damage;
        b.settings.starting_fuel = c.fuel;
        b.battle_list = {"A.AI", "B.AI"};
        // A mark left in the state: a start that resets or places units before checking the
        // settings would overwrite it. The event list is shared by the cases, so it must still be
        // empty after the last one.
        b.state.unit(1).pos_x = 123;
        start_battle(b);
        EXPECT_TRUE(port.events.empty());
        EXPECT_EQ(b.state.unit(1).pos_x, 123);
        EXPECT_EQ(b.state.unit(1).unit_ai_file, "");
        EXPECT_EQ(b.state.battle_running, 0);
    }
}

TEST_F(BattleStartTest, StartMarkersMoveUnitsAndTheirPadsFollow) {
    std::string codes(kMapColumns * kMapRows, '0');
    // Codes run row by row, so the index is row times columns plus column: this marker is at
    // column 12, row 10, the next at column 30, row 20.
    codes[10 * kMapColumns + 12] = 'Z';
    codes[20 * kMapColumns + 30] = 'Z';
    ASSERT_EQ(save_map_file((folder / "marked.map").string(), codes), "");
    write_idle_program("A.AI");
    write_idle_program("B.AI");
    set_picture_scale(b, 9295, 6500);
    b.settings.map_file = "marked.map";
    b.battle_list = {"A.AI", "", "B.AI"};
    b.state.battle_list_count = 2;
    start_battle(b);

    // Marker places use the rounded cell of 207 by 203, unlike the default places: 12 * 207 is
    // 2484 and 10 * 203 is 2030.
    std::vector<std::string> marker_pads = {"paint start.bmp 2484 2030", "paint start.bmp 6210 4060"};
    std::vector<std::string> pads = start_pads();
    // Guards the step back by two from the end, which would be undefined on a shorter list.
    ASSERT_GE(pads.size(), 2u);
    // The map draws its markers first; the pads of battle start follow at the units' new places.
    std::vector<std::string> unit_pads(pads.end() - 2, pads.end());
    // Which unit goes to which marker is left open, so the pads are compared as a sorted set.
    std::sort(unit_pads.begin(), unit_pads.end());
    EXPECT_EQ(unit_pads, marker_pads);
    // The heading after a move to a marker is left open as well; it need only lie in the range
    // from kNorth to kWest.
    for (int k = 1; k <= 2; ++k) {
        int heading = b.state.unit(k).heading;
        EXPECT_TRUE(heading >= kNorth && heading <= kWest) << heading;
    }
}

// How each way through the start is reported, so the front ends never read message texts.
TEST_F(BattleStartTest, TheOutcomeSaysHowTheStartEnded) {
    write_idle_program("A.AI");
    write_idle_program("B.AI");
    const std::string blank(kMapColumns * kMapRows, '0');
    ASSERT_EQ(save_map_file((folder / "good.map").string(), blank), "");
    // Written as plain text because the file needs a checksum line that does not fit its cells,
    // while save_map_file gives good.map one that passes.
    ASSERT_EQ(write_file_atomically((folder / "bad.map").string(), blank + "\r\nchksum=1\r\n"), "");

    enum class During { Nothing, LoadCancel, EscapeInTheTurns };
    struct Case {
        const char* what;
        const char* map;
        std::vector<std::string> list;
        const char* damage;
        During during;
        BattleResult result;
        NumberSetting setting;
        std::string file;
        std::string program_file;
        StopReason stopped_by;
    };
    // When map and program both fail, result and file speak for the map, and program_file still
    // names the program. A test of file alone would miss the second failure.
    const Case cases[] = {
        {"played", "good.map", {"A.AI", "B.AI"}, "10", During::Nothing, BattleResult::Played, NumberSetting::None, "", "", StopReason::None},
        {"damage refused", "good.map", {"A.AI", "B.AI"}, "x", During::Nothing, BattleResult::NotStarted, NumberSetting::MaximumDamage, "", "", StopReason::None},
        {"map missing", "none.map", {"A.AI", "B.AI"}, "10", During::Nothing, BattleResult::MapUnreadable, NumberSetting::None, "none.map", "", StopReason::None},
        {"map fails its check", "bad.map", {"A.AI", "B.AI"}, "10", During::Nothing, BattleResult::MapCheckFailed, NumberSetting::None, "bad.map", "", StopReason::None},
        {"program missing", "good.map", {"A.AI", "C.AI"}, "10", During::Nothing, BattleResult::ProgramFailed, NumberSetting::None, "C.AI", "C.AI", StopReason::None},
        {"map and program fail", "none.map", {"A.AI", "C.AI"}, "10", During::Nothing, BattleResult::MapUnreadable, NumberSetting::None, "none.map", "C.AI", StopReason::None},
        {"load cancelled", "good.map", {"A.AI", "B.AI"}, "10", During::LoadCancel, BattleResult::LoadCancelled, NumberSetting::None, "", "", StopReason::CancelLoad},
        {"Esc in the turns", "good.map", {"A.AI", "B.AI"}, "10", During::EscapeInTheTurns, BattleResult::Stopped, NumberSetting::None, "", "", StopReason::EscapeKey},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Battle fresh;
        PortRecorder recorder;
        fresh.port = &recorder;
        fresh.working_folder = folder.string();
        fresh.settings.map_file = c.map;
        fresh.settings.max_damage = c.damage;
        fresh.settings.starting_fuel = "30";  // a few passes, so a battle left alone ends by itself
        for (size_t p = 0; p < c.list.size(); ++p) fresh.battle_list[p] = c.list[p];
        fresh.state.battle_list_count = static_cast<int16_t>(c.list.size());
        // The opened sound divides load from turns, so a cancel is made while loading and Esc is
        // pressed after it. Cases with During::Nothing run through to their own end.
        recorder.on_yield = [&](int) {
            const bool in_turns = std::find(recorder.events.begin(), recorder.events.end(), "open sound") != recorder.events.end();
            if (c.during == During::LoadCancel && !in_turns) stop_battle(fresh, StopReason::CancelLoad);
            if (c.during == During::EscapeInTheTurns && in_turns) battle_picture_key(fresh, keys::kEscape, false);
        };

        const BattleOutcome outcome = start_battle(fresh);
        EXPECT_EQ(outcome.result, c.result);
        EXPECT_EQ(outcome.setting, c.setting);
        EXPECT_EQ(outcome.file, c.file);
        EXPECT_EQ(outcome.program_file, c.program_file);
        EXPECT_EQ(outcome.stopped_by, c.stopped_by);
        // Ties the flag to the text in both directions: a ready summary has text, and an outcome
        // without one leaves it empty.
        EXPECT_EQ(outcome.summary_ready(), !fresh.summary_text.empty());
        if (c.result == BattleResult::MapCheckFailed) EXPECT_EQ(outcome.message, messages::kChecksumFailure);
        if (c.result == BattleResult::MapUnreadable) EXPECT_EQ(outcome.message.rfind("File not found: ", 0), 0u);
    }
}

}  // namespace
}  // namespace cybrawl
