/*
 * Tests a unit's turn as a whole: the death check, the fetch of the next line, the sweep that caps
 * values and claims the cell, the command itself and the drawing afterwards. Programs are put into
 * slots, turns are run, and the results are read from the unit, the battle state, the trace and
 * the events recorded by the port. Several tests depend on the order of these steps: the program
 * counter moves on before the line is executed, so a line that faults is not repeated.
 */
#include <algorithm>

#include "program_fixture.h"

namespace cybrawl::ai_test {
namespace {

class Interpreter : public ProgramTest {
protected:
    // Looks at everything recorded since the events were last cleared. rfind with position 0
    // matches only at the start of the text, so it serves as a prefix test.
    bool painted_unit() const {
        return std::any_of(port.events.begin(), port.events.end(),
                           [](const std::string& e) { return e.rfind("paint mek_", 0) == 0; });
    }
};

TEST_F(Interpreter, UnitDiesAtTheStartOfItsTurnAndLeavesAFlag) {
    Unit& u = unit(1, {"raise shield"}, 7, 9);
    // Damage equal to the maximum of 10 is enough to kill. The program counter staying at 1 shows
    // that death is settled before a line is fetched.
    u.damage = 10;
    turn();
    EXPECT_EQ(u.unit_dead, 1);
    EXPECT_EQ(u.fuel, 0);
    EXPECT_EQ(u.fuel_out_reported, 1);
    EXPECT_EQ(u.shield_up, 0) << "the line is not executed";
    EXPECT_EQ(u.program.program_counter, 1);
    EXPECT_EQ(s.battle_grid.at(7, 9), kFlagCell);
    EXPECT_EQ(s.sound_request, 5);
    std::vector<std::string> expected = {"paint grass.bmp 1449,1827", "paint flag.bmp 1449,1827", "sound 5"};
    EXPECT_EQ(port.events, expected);
    EXPECT_EQ(s.play_by_play, "Click: 4 AI #1 is killed! ...Memorial flag planted!\r\n");

    port.events.clear();
    turn();
    EXPECT_TRUE(port.events.empty()) << "a dead unit's turn does nothing";
    EXPECT_EQ(s.play_by_play, "Click: 4 AI #1 is killed! ...Memorial flag planted!\r\n");
}

TEST_F(Interpreter, Line499IsExecutedAndLine500NeverIs) {
    Unit& u = unit(1, {"beep"});
    u.program.program_lines.set(499, "raise shield");
    u.program.program_lines.set(500, "lay mines on");
    u.program.program_counter = 499;
    turn();
    EXPECT_EQ(u.shield_up, 1);
    EXPECT_EQ(u.program.program_counter, 500);
    turn();
    EXPECT_EQ(u.laying_mines, 0);
    EXPECT_EQ(u.program.program_counter, 501);
    fetch();
    EXPECT_EQ(s.current_line, "beep") << "the fetch wraps to line 1 past the blank tail";
}

TEST_F(Interpreter, ProgramRestartsAfterItsLastLineWithoutLosingATurn) {
    Unit& u = unit(1, {"turn right", "turn right", "turn left"});
    turns(4);
    EXPECT_EQ(u.heading, kSouth);
    EXPECT_EQ(u.fuel, 2496);
    EXPECT_EQ(u.program.program_counter, 2);
}

TEST_F(Interpreter, SweepCapsAmmoAndDamageAndClaimsItsCell) {
    Unit& u = unit(1, {"raise shield"}, 12, 5);
    u.ammo = 150;
    // The maximum is raised above 110 so that the unit survives to be capped; with the usual 10 it
    // would die before the sweep.
    s.max_damage = 120;
    u.damage = 110;
    s.battle_grid.set(12, 5, 0);
    turn();
    EXPECT_EQ(u.ammo, 99);
    EXPECT_EQ(u.damage, 99);
    EXPECT_EQ(s.battle_grid.at(12, 5), 1);
}

TEST_F(Interpreter, PasswordLineIsCheckedOnlyWithTheDebugDisplayOn) {
    unit(1, {"password  Secret ", "raise shield"});
    // Differs from the program's line in case and in spaces, and still has to match.
    b.settings.security_password = " SECRET";
    b.settings.debug_display = true;
    turns(2);
    EXPECT_EQ(s.battle_running, 1);
    EXPECT_EQ(s.unit(1).shield_up, 1);

    // A jump whose label holds the word is compared too: "word" is not the password.
    Unit& u = unit(2, {"goto password", "raise shield", "password:"}, 20, 20);
    turn(2);
    EXPECT_EQ(s.battle_running, 0);
    EXPECT_EQ(port.events.back(), "message Debug on: Password Required! Security and file passwords do not match.");
    EXPECT_EQ(u.program.program_counter, 2) << "the jump never ran";

    b.settings.debug_display = false;
    s.battle_running = 1;
    port.events.clear();
    // With the display off the wrong password is not compared, but the line still counts as
    // consumed.
    execute("password wrong", 2);
    EXPECT_EQ(s.battle_running, 1);
    EXPECT_EQ(s.line_consumed, 1);
}

TEST_F(Interpreter, RecognitionReportsUnknownLinesAndMissingThen) {
    // A line holding the letters "if" anywhere but no "then" is reported, which is why "lift:" and
    // "goto lift" appear. The report does not stop the label or the jump from working.
    Unit& u = unit(1, {"lift:", "jump", "scan the area", "goto lift"});
    watch(1);
    turns(5);
    std::vector<std::string> expected = {
        "lift:",
        "??? IF statement missing THEN ??? >>> lift:",
        "jump",
        "??? Unrecognized command ??? >>> jump",
        "scan the area",
        "goto lift",
        "??? IF statement missing THEN ??? >>> goto lift",
        "lift:",
        "??? IF statement missing THEN ??? >>> lift:",
    };
    EXPECT_EQ(trace_lines(), expected) << "the label and the jump still work";
    EXPECT_EQ(u.program.program_counter, 2);

    // Each line is traced as it is swept, then reported when it was not recognised.
    struct Case { std::string line; std::string report; } cases[] = {
        {"iff code x", ""},
        {"if value 1 > 2 beep", "??? IF statement missing THEN ??? >>> if value 1 > 2 beep \r\n"},
        {"endif", ""},
        {"end if", ""},
        {"", ""},
        {"if moon then beep", ""},
        {"fire weapon please", "??? Unrecognized command ??? >>> fire weapon please\r\n"},
    };
    // The watch is cleared for each case, so the comparison covers the traced line followed by its
    // report, if there is one. An empty line still traces as a bare \r\n.
    for (const Case& c : cases) {
        b.debug_watch.clear();
        execute(c.line);
        EXPECT_EQ(b.debug_watch, c.line + "\r\n" + c.report) << c.line;
    }
}

TEST_F(Interpreter, ExecutionFaultEndsTheTurnAfterWhatWasDone) {
    Unit& u = unit(1, {"math v2 = 1 / 0", "move forward", "turn right"});
    u.program.variables[2] = "old";
    watch(1);
    turn();
    EXPECT_EQ(u.program.variables[2], "old");
    EXPECT_EQ(u.program.program_counter, 2);
    EXPECT_FALSE(painted_unit()) << "no end-of-turn drawing";
    EXPECT_EQ(trace_lines().back(), "AI #1 Fatal error >> math v2 = 1 / 0 ");

    // 16-bit overflow of a field: the move is done, the mine charge faults.
    u.laying_mines = 1;
    // This is one above the lowest int16_t value, -32768, so a charge of two or more cannot be
    // stored. The move comes before the charge and is not undone.
    u.ammo = -32767;
    turn();
    EXPECT_EQ(u.ammo, -32767);
    EXPECT_EQ(u.pos_y, 9 * s.cell_h) << "the move itself stays done";
    EXPECT_EQ(trace_lines().back(), "AI #1 Fatal error >> move forward");
    EXPECT_FALSE(painted_unit());

    turn();
    EXPECT_EQ(u.heading, kEast) << "the program goes on with its next line";
    // No unit was painted in the two faulting turns, so although the events were never cleared,
    // this drawing belongs to the third turn.
    EXPECT_TRUE(painted_unit());
}

TEST_F(Interpreter, UnitStandingOutsideTheGridFaults) {
    Unit& u = unit(1, {"raise shield"});
    watch(1);
    // Puts the unit in column -1. The fault comes before the command acts, but after the line was
    // fetched, since the message names it.
    u.pos_x = static_cast<int16_t>(-s.cell_w);
    turn();
    EXPECT_EQ(u.shield_up, 0);
    EXPECT_EQ(trace_lines().back(), "AI #1 Fatal error >> raise shield");
}

TEST_F(Interpreter, RedrawFollowsMovementAndMissileImpact) {
    unit(1, {"generate random", "turn right", "raise shield"});
    b.settings.show_unit_names = true;
    turn();
    EXPECT_EQ(std::count(port.events.begin(), port.events.end(), "refresh"), 0);
    turn();
    EXPECT_EQ(port.events.back(), "refresh");
    // The events still include the first turn, so a count of one also shows that "generate random"
    // repainted no ground. The position is 10 * 207, 10 * 203.
    EXPECT_EQ(std::count(port.events.begin(), port.events.end(), "paint grass.bmp 2070,2030"), 1);
    port.events.clear();
    // Raising the shield moves nothing, so the refresh of this turn comes from the impact flag,
    // which is used up by it.
    s.missile_impact = 1;
    turn();
    EXPECT_EQ(port.events.back(), "refresh");
    EXPECT_EQ(s.missile_impact, 0);
}

TEST_F(Interpreter, WatchedUnitFeedsTheDebugDisplayAtEverySweep) {
    Unit& u = unit(1, {"start:", "if facing north then turn left"});
    unit(2, {"start:"}, 20, 20);
    u.random_value = 3;
    u.shield_up = 1;
    u.scan_result = "mine";
    b.settings.debug_unit = "1";
    // The if line is swept twice, once as written and once as its bare command, so two turns give
    // three displayed commands. The routine shown stays the last label passed.
    turns(2);
    turn(2);
    std::vector<std::string> expected = {"start:", "if facing north then turn left", "turn left"};
    EXPECT_EQ(port.display_commands, expected) << "unit 2 is not watched; no debug on is needed";
    EXPECT_EQ(port.last_routine, "start:");
    EXPECT_EQ(port.last_shield, "on");
    EXPECT_EQ(port.last_scan, "mine");
    EXPECT_EQ(port.last_random, "3");
    EXPECT_EQ(b.debug_routine, "start:");

    port.display_commands.clear();
    b.settings.debug_unit = "11";
    turn();
    EXPECT_TRUE(port.display_commands.empty());
}

// A battle of its own beside the test's, to run the same steps on twice.
class SeparateBattle : public ProgramTest {
public:
    using ProgramTest::b;
    using ProgramTest::execute;
    using ProgramTest::fetch;
    using ProgramTest::port;
    using ProgramTest::s;
    using ProgramTest::unit;
    using ProgramTest::watch;
    // Test declares this method pure virtual, so it needs a body before the class can be created
    // by hand. Objects made that way get no SetUp call from the framework.
    void TestBody() override {}
};

// A line fetched and then replaced before the execute: the execute works from the line it is
// given, never from what the fetch learned of the line it replaced.
TEST_F(Interpreter, ExecuteUsesTheFactsOfTheLineItExecutes) {
    const struct {
        std::string fetched;
        std::string executed;
    } cases[] = {
        {"move forward", "turn right"},
        {"turn right", "move forward"},
        {"start:", "raise shield"},
        {"raise shield", "jump"},
        {"password wrong", "lower shield"},
        {"if bump barrier then turn left", "if shield is up"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fetched + " -> " + c.executed);
        // Both runs execute the same line on a new battle and differ only in the fetch before it,
        // so any difference in the results comes from something the fetch left behind.
        auto run = [&c](bool fetch_first) {
            SeparateBattle t;
            Unit& u = t.unit(1, {c.fetched}, 10, 10, kNorth);
            t.watch();
            // Needed for the password case: only with the display on could a remembered password
            // line stop the battle and change stop_reason.
            t.b.settings.debug_display = true;
            if (fetch_first) t.fetch();
            t.execute(c.executed);
            // The program counter is not compared, because the fetch moves it on.
            return std::vector<std::string>{std::to_string(u.pos_x) + "," + std::to_string(u.pos_y),
                                            std::to_string(u.heading), std::to_string(u.shield_up),
                                            std::to_string(t.s.line_consumed), t.b.debug_watch,
                                            t.port.last_routine, std::to_string(static_cast<int>(t.b.stop_reason))};
        };
        EXPECT_EQ(run(true), run(false));
    }
}

}  // namespace
}  // namespace cybrawl::ai_test
