/*
 * Runs whole battles through run_battle and checks the state, texts and port calls they leave
 * behind. The fixture holds one Battle and a recording port, and prepare() has to come before
 * run_battle, since it sets the files, fuel, positions and running flag the loop starts from. A
 * battle here ends when the fuel is gone, when too few units are left, or through port.on_yield, a
 * hook that gets the pass number and may change the state in mid-battle. Key handling is tested
 * apart, on Battle objects of its own.
 */
#include <gtest/gtest.h>

#include "base/battle_display.h"
#include "base/battle_stop.h"
#include "battle/turn_loop.h"
#include "support/battle_port_recorder.h"

namespace cybrawl {
namespace {

using battle_tests::PortRecorder;

const std::string kSep(86, '-');

size_t occurrences(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// Units with empty programs: every turn does nothing, so only the loop itself acts.
class TurnLoopTest : public ::testing::Test {
protected:
    // Declared before s, which binds to b.state: members are initialised in declaration order.
    Battle b;
    PortRecorder port;
    BattleState& s = b.state;

    TurnLoopTest() {
        // The scale has to be set before prepare(), which places the units by s.cell_w and
        // s.cell_h.
        b.port = &port;
        set_picture_scale(b, 9295, 6500);
    }

    // What battle start leaves behind: files in slots 1..n, every slot fuelled, running.
    void prepare(int units, const std::string& fuel) {
        b.settings.starting_fuel = fuel;
        s.battle_list_count = static_cast<int16_t>(units);
        // Empty slots are filled too. They get no file name but the same fuel, so a test can see
        // that battle start takes that fuel away again.
        for (int k = 1; k <= kMaxUnits; ++k) {
            Unit& u = s.unit(k);
            u.unit_ai_file = k <= units ? "UNIT" + std::to_string(k) + ".AI" : "";
            u.fuel = static_cast<int16_t>(std::stoi(fuel));
            // Unit k stands in column 3k of row 5, so units 1 and 2 belong in grid cells (3, 5)
            // and (6, 5).
            u.pos_x = static_cast<int16_t>(k * 3 * s.cell_w);
            u.pos_y = static_cast<int16_t>(5 * s.cell_h);
            u.heading = kSouth;
        }
        s.battle_running = 1;
    }
};

// At burn rate 1 one unit of fuel lasts ten passes, so 5 * 10 = 50. All three units run dry in the
// same pass and report once each, in slot order.
TEST_F(TurnLoopTest, FuelFiveRunsOutAfterFiftyPassesWithOneLinePerUnit) {
    prepare(3, "5");
    run_battle(b);
    EXPECT_EQ(b.pass_count, 50);
    EXPECT_EQ(s.click_label, "Click: 50");
    EXPECT_EQ(port.last_caption, "Cybrawl (Click: 50)");
    const std::string line = " runs out of fuel and sputters to a stop awaiting possible doom!\r\n";
    // The text is cut where exactly two line ends precede the closing separator. The third unit's
    // own line end comes before those two, so it stays in the compared part.
    EXPECT_EQ(s.play_by_play.substr(0, s.play_by_play.find("\r\n\r\n" + kSep + "\r\nEnd")),
              "\r\nBattle play by play:\r\n" + kSep + "\r\n" + "Click: 50 AI #1" + line + "Click: 50 AI #2" + line +
                  "Click: 50 AI #3" + line);
    // Covers slots 4 and up as well, which prepare() had given fuel 5.
    for (int k = 1; k <= kMaxUnits; ++k) EXPECT_EQ(s.unit(k).fuel, 0) << k;
    EXPECT_FALSE(b.summary_text.empty());
}

// 3300 fuel at ten passes each gives 33000 passes, more than the 32767 an int16_t can hold. Both
// the counter and the label made from it must carry the full number.
TEST_F(TurnLoopTest, PassCounterGoesPastTheSixteenBitRange) {
    prepare(2, "3300");
    run_battle(b);
    EXPECT_EQ(b.pass_count, 33000);
    EXPECT_EQ(s.click_label, "Click: 33000");
}

// The result is judged after a pass, not before it, so even a battle with one unit counts one
// pass.
TEST_F(TurnLoopTest, SingleUnitBattleIsDecidedAfterTheFirstPass) {
    prepare(1, "2500");
    run_battle(b);
    EXPECT_EQ(b.pass_count, 1);
    EXPECT_EQ(s.battle_running, 0);
}

// Fills the fields with leftovers of an earlier battle first, so a field that battle start forgot
// to reset would keep its old value and fail below.
TEST_F(TurnLoopTest, StartResetsThePerBattleFieldsAndWritesTheHeader) {
    prepare(2, "2500");
    b.settings.starting_ammo = "12.5";
    b.settings.max_damage = "7";
    b.settings.map_file = "ARENA.MAP";
    b.settings.show_unit_names = false;
    s.battle_number = 4;
    b.debug_watch = "old trace";
    s.play_by_play = "old";
    s.click_label = "Click: 812";
    for (int k = 1; k <= kMaxUnits; ++k) {
        Unit& u = s.unit(k);
        u.debug_on = 1;
        u.program.variables[3] = "9";
        u.program.if_stack[2] = "if ammo is > 1 then";
        u.program.if_depth = 2;
        u.unit_name = "#1 Rover";
        u.unit_author = "Someone";
        u.damage = 6;
        u.score = 300;
        u.shield_up = 1;
        u.laying_mines = 1;
        u.missile_active = 0;
        u.burn_rate = 5;
        u.program.program_counter = 77;
        u.scan_result = "enemy";
        u.iff_code = "7";
    }
    // The first pass must be over before the loop runs on, so stop it there.
    port.on_yield = [&](int) { s.battle_running = 0; };
    run_battle(b);

    // The battle number goes up from 4 to 5 before it is printed. Ammo is shown as the setting's
    // own text: 12.5 stays in the header although the units get 12.
    EXPECT_EQ(b.summary_header,
              "Battle number:               5\r\n"
              "Starting Ammo:               12.5\r\n"
              "Maximum damage before death: 7\r\n"
              "Starting Fuel Value:         2500\r\n"
              "Battle Map:                  ARENA.MAP\r\n");
    EXPECT_EQ(s.max_damage, 7);
    EXPECT_EQ(b.debug_watch, "");
    // rfind with position 0 tests for a prefix, so this also proves that "old" was replaced and
    // not appended to.
    EXPECT_EQ(s.play_by_play.rfind("\r\nBattle play by play:\r\n" + kSep + "\r\n", 0), 0u);
    for (int k = 1; k <= kMaxUnits; ++k) {
        SCOPED_TRACE(k);
        const Unit& u = s.unit(k);
        EXPECT_EQ(u.debug_on, 0);
        EXPECT_EQ(u.program.variables[3], "");
        EXPECT_EQ(u.program.if_stack[2], "");
        EXPECT_EQ(u.program.if_depth, 0);
        EXPECT_EQ(u.unit_name, "AI #" + std::to_string(k));
        EXPECT_EQ(u.unit_author, "Author Unknown");
        EXPECT_EQ(u.damage, 0);
        EXPECT_EQ(u.score, 4999);  // final score of an untouched unit
        EXPECT_EQ(u.shield_up, 0);
        EXPECT_EQ(u.laying_mines, 0);
        EXPECT_EQ(u.burn_rate, 1);
        EXPECT_EQ(u.ammo, 12);  // 12.5 rounds half to even
        EXPECT_EQ(u.scan_result, "nothing");
        // The code is 4109 followed by one digit, the slot number's last: slot 3 gets 41093 and
        // slot 10 gets 41090.
        EXPECT_EQ(u.iff_code, k == 10 ? "41090" : "4109" + std::to_string(k));
        // Slots without a file start dead, without fuel and already marked as reported, which is
        // why the fuel test finds no lines for them.
        EXPECT_EQ(u.unit_dead, k <= 2 ? 0 : 1);
        EXPECT_EQ(u.fuel_out_reported, k <= 2 ? 0 : 1);
        EXPECT_EQ(u.fuel, k <= 2 ? 2500 : 0);
        EXPECT_EQ(port.status_label_visible[k], k <= 2);
        EXPECT_FALSE(port.name_label_visible[k]);
    }
    // Sound first, then the sprites; the living units stand in the grid.
    ASSERT_GE(port.events.size(), 3u);
    EXPECT_EQ(port.events[0], "open sound");
    EXPECT_EQ(port.events[1], "sound 1");
    EXPECT_EQ(port.events[2], "load sprites");
    EXPECT_EQ(s.battle_grid.at(3, 5), 1);
    EXPECT_EQ(s.battle_grid.at(6, 5), 2);
}

TEST_F(TurnLoopTest, NameLabelsStayShownWhenUnitNamesAreOn) {
    prepare(2, "2500");
    port.on_yield = [&](int) { s.battle_running = 0; };
    run_battle(b);
    EXPECT_TRUE(port.name_label_visible[1]);
    EXPECT_TRUE(port.name_label_visible[2]);
    // Slot 3 has no AI file, so its label stays hidden even with names switched on.
    EXPECT_FALSE(port.name_label_visible[3]);
}

TEST_F(TurnLoopTest, StatusLabelShowsDeadAtTheEndOfThePassTheDamageArrived) {
    prepare(2, "2500");
    std::string caption_at_pass_3;
    // Starts as true, and the caption as empty, so the checks after the battle fail if pass 3 is
    // never reached.
    bool label_2_at_pass_3 = true;
    port.on_yield = [&](int pass) {
        if (pass == 2) s.unit(2).damage = 10;  // as if a shot hit it during the pass
        if (pass == 3) {
            caption_at_pass_3 = port.status_captions[2];
            label_2_at_pass_3 = port.name_label_visible[2];
            EXPECT_EQ(port.status_captions[1], "AI #1 0");
            s.battle_running = 0;
        }
    };
    run_battle(b);
    EXPECT_EQ(caption_at_pass_3, "AI #2 dead");
    EXPECT_FALSE(label_2_at_pass_3);
}

// Unlike Esc on the battle picture, this stop also ends the tournament and writes a line to the
// play by play. The count stays at 10 because no further pass begins.
TEST_F(TurnLoopTest, CancelBattleEndsThePassAndTheTournament) {
    prepare(2, "2500");
    s.tournament_running = 1;
    port.on_yield = [&](int pass) {
        if (pass == 10) stop_battle(b, StopReason::CancelBattle);
    };
    run_battle(b);
    EXPECT_EQ(b.pass_count, 10);
    EXPECT_EQ(s.tournament_running, 0);
    const std::string tail = "Click: 10 Battle Terminated by User!\r\n\r\n" + kSep + "\r\nEnd of Battle sequence\r\n" +
                             kSep + "\r\n\r\n";
    EXPECT_EQ(b.summary_text.substr(b.summary_text.size() - tail.size()), tail);
}

// One key press and its effect. A press beeps once, once more if it yields a character, and a
// third time for Esc.
struct KeyCase {
    int key_code;
    bool yields_character;
    int beeps;
    bool stops;
};

TEST_F(TurnLoopTest, KeysOnTheBattlePictureBeepAndOnlyEscapeStops) {
    const KeyCase cases[] = {{27, true, 3, true}, {65, true, 2, false}, {16, false, 1, false}};
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.key_code);
        // A new battle and recorder for each case, because beeps add up and Esc leaves
        // battle_running at 0.
        Battle fresh;
        PortRecorder keys;
        fresh.port = &keys;
        fresh.state.battle_running = 1;
        fresh.state.tournament_running = 1;
        battle_picture_key(fresh, c.key_code, c.yields_character);
        EXPECT_EQ(keys.beeps, c.beeps);
        EXPECT_EQ(fresh.state.battle_running, c.stops ? 0 : 1);
        EXPECT_EQ(fresh.state.tournament_running, 1);  // Esc ends only the current battle
        EXPECT_EQ(fresh.state.play_by_play, "");
    }
}

// Fuel 1 lasts ten passes, so ten delays are expected with the display on and none with it off.
TEST_F(TurnLoopTest, DebugDisplayWaitsOncePerPass) {
    prepare(2, "1");
    run_battle(b);
    EXPECT_EQ(port.pass_delays, 0);

    // The first battle used up the fuel and cleared battle_running, so the state is prepared
    // again. pass_count ends at 10, not 20, as it starts over with the new battle.
    prepare(2, "1");
    b.settings.debug_display = true;
    port.pass_delays = 0;
    run_battle(b);
    EXPECT_EQ(b.pass_count, 10);
    EXPECT_EQ(port.pass_delays, 10);
}

}  // namespace
}  // namespace cybrawl
