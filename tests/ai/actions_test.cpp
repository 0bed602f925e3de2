/*
 * Checks the action commands of AI programs and the text form of math results. A test sets up a
 * unit with its program lines, then either lets turns run the program or hands single lines to
 * execute. It compares the unit's fields, the events recorded by the port and the play-by-play
 * text with worked values. Where turns run, the program counter carries on from the turn before,
 * so their order matters.
 */
#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "ai/math_command.h"
#include "program_fixture.h"

namespace cybrawl::ai_test {
namespace {

class Actions : public ProgramTest {};

// Fuel 1 still pays for a move that costs 3 and leaves 1 - 3 = -2, so a move needs some fuel but
// not the full price. The second turn would run "turn left"; the unchanged heading shows that it
// did not.
TEST_F(Actions, MovementAndTurningSpendFuelOrEndTheTurn) {
    Unit& u = unit(1, {"move forward", "turn left", "turn right"});
    u.fuel = 1;
    u.burn_rate = 3;
    turn();
    EXPECT_EQ(u.fuel, -2);
    EXPECT_EQ(u.pos_y, 9 * s.cell_h);
    EXPECT_EQ(port.events.front(), "paint grass.bmp 2070,2030") << "the unit is erased before it moves";

    port.events.clear();
    turn();
    EXPECT_EQ(u.heading, kNorth) << "without fuel the turn ends at once";
    EXPECT_EQ(u.fuel, -2);
    EXPECT_TRUE(port.events.empty());

    struct Case { int heading; std::string line; int result; } cases[] = {
        {kNorth, "turn left", kWest}, {kWest, "turn right", kNorth}, {kEast, "turn right", kSouth},
        {kSouth, "turn left", kEast},
    };
    for (const Case& c : cases) {
        u.fuel = 10;
        u.heading = static_cast<int16_t>(c.heading);
        execute(c.line);
        EXPECT_EQ(u.heading, c.result) << c.line << " from " << c.heading;
        EXPECT_EQ(u.fuel, 7);
    }
}

// Turns one and two run "lay mines on" and "move forward", taking the unit from row 2 to row 1.
// That move costs 2 ammo: 1 - 2 = -1. Turn three is the blocked "move backward"; the last two
// switch laying off and step back to row 2 without an ammo charge.
TEST_F(Actions, MineLayingChargesEveryUnblockedMove) {
    Unit& u = unit(1, {"lay mines on", "move forward", "move backward", "lay mines off", "move backward"}, 5, 2);
    u.ammo = 1;
    turns(2);
    EXPECT_EQ(u.ammo, -1) << "no mine laid for want of ammo, still charged";
    EXPECT_EQ(s.battle_grid.at(5, 2), kEmptyCell);
    u.ammo = 4;
    u.heading = kSouth;  // backward is now north, into the border
    turn();
    EXPECT_EQ(u.bumped, 1);
    EXPECT_EQ(u.ammo, 4) << "a blocked move costs fuel but no ammo";
    EXPECT_EQ(u.fuel, 2498);
    u.heading = kNorth;
    turns(2);
    EXPECT_EQ(u.laying_mines, 0);
    EXPECT_EQ(u.pos_y, 2 * s.cell_h);
    EXPECT_EQ(u.ammo, 4);
}

TEST_F(Actions, AssignTakesTheNameFromCharacters8And9) {
    Unit& u = unit(1, {});
    // Counting from 1, "v1" stands at characters 8 and 9 and the value starts at character 11. The
    // tenth is skipped even when it is no blank, as the '-' in "v9-5" shows. "v0" is entry 10.
    struct Case { std::string line; int entry; std::string value; } cases[] = {
        {"assign v1 25", 1, "25"}, {"assign v1 = 25", 1, "= 25"}, {"assign v3", 3, ""},
        {"assign v0 x y", 10, "x y"}, {"assign v9-5", 9, "5"},
    };
    for (const Case& c : cases) {
        u.program.variables[c.entry] = "before";
        execute(c.line);
        EXPECT_EQ(u.program.variables[c.entry], c.value) << c.line;
    }
    // Characters 8 and 9 are "vx" and "en" here, so the whole table must stay as it was.
    auto before = u.program.variables;
    execute("assign vx 5");
    execute("assignment 5");
    EXPECT_EQ(u.program.variables, before) << "no variable of that name";
}

TEST_F(Actions, MathStoresTheLastOperatorPairThroughAssign) {
    Unit& u = unit(1, {});
    // The last operator counts with the numbers beside it, so 2 + 3 * 4 gives 3 * 4 = 12 and not
    // 14. Without an operator the command knows, as in "5" or "3 ^ 2", the result is 0.
    struct Case { std::string line; std::string value; } cases[] = {
        {"math v2 = 7 / 2", "3.5"}, {"math v2 = 2 + 3 * 4", "12"}, {"math v2 = 5", "0"},
        {"math v2 = 10 - 12.5", "-2.5"}, {"math v2 = 1 / 4 x", ".25"}, {"math v2 = x * 3", "0"},
        {"math v2 = 3 ^ 2", "0"},
    };
    for (const Case& c : cases) {
        execute(c.line);
        EXPECT_EQ(u.program.variables[2], c.value) << c.line;
        EXPECT_EQ(s.current_line, "assign v2 " + c.value) << c.line;
    }
    u.program.variables[2] = "kept";
    // Division by zero and a product too large for a double, 1e600, store nothing, so the earlier
    // value survives.
    for (std::string faulty : {"math v2 = 1 / 0", "math v2 = 0 / 0", "math v2 = 1e300 * 1e300"}) {
        execute(faulty);
        EXPECT_EQ(u.program.variables[2], "kept") << faulty;
    }
}

TEST(MathResultText, FifteenSignificantDigitsWithoutLeadingZero) {
    struct Case { double value; const char* text; } cases[] = {
        {7, "7"}, {-2, "-2"}, {3.5, "3.5"}, {0.5, ".5"}, {-0.25, "-.25"}, {1.0 / 3, ".333333333333333"},
        {2.0 / 3, ".666666666666667"}, {0.1 + 0.2, ".3"}, {100, "100"}, {12345.678, "12345.678"},
        {0.0001, ".0001"}, {123456789012345.0, "123456789012345"}, {-0.0, "0"}, {0, "0"},
        {1e15, "1E+15"}, {999999999999999.9, "1E+15"}, {-2.5e-7, "-2.5E-07"}, {1e-5, "1E-05"},
        {1.5e100, "1.5E+100"}, {-1234567890123456789.0, "-1.23456789012346E+18"},
    };
    for (const Case& c : cases) EXPECT_EQ(math_result_text(c.value).view(), c.text) << c.value;
}

// Whole results below 1E+15 are written as their digits; the table crosses every digit count,
// both signs, and the edge where the exponent form begins.
TEST(MathResultText, WholeNumbersAreTheirDigits) {
    std::vector<double> values = {1, -1, 999999999999999.0, -999999999999999.0, 32767, -32768, 65536};
    std::mt19937_64 gen(15);
    // Fifteen passes with upper limits from 10 to 1E+15 give short numbers their share; draws over
    // the whole range would nearly all have the most digits.
    for (double scale = 1; scale < 1e15; scale *= 10) {
        for (int i = 0; i < 500; ++i) {
            double v = std::floor(std::uniform_real_distribution<double>(0, scale * 10)(gen));
            if (v >= 1e15 || v == 0) continue;
            values.push_back(v);
            values.push_back(-v);
        }
    }
    // Below 1E+15 a double holds whole numbers exactly, so the cast to long long loses nothing.
    for (double v : values) ASSERT_EQ(math_result_text(v).view(), std::to_string(static_cast<long long>(v))) << v;
    EXPECT_EQ(math_result_text(1e15).view(), "1E+15");
    EXPECT_EQ(math_result_text(-1e15).view(), "-1E+15");
    EXPECT_EQ(math_result_text(2.5).view(), "2.5");
}

TEST_F(Actions, LaunchMissileNeedsAFreeMissileAmmoAndFuel) {
    Unit& u = unit(1, {}, 6, 8, kEast);
    // The first row has exactly enough. The next two fall one short in ammo or in fuel, and the
    // last has plenty of both but a missile already active.
    struct Case { int ammo; int fuel; int active; bool launches; } cases[] = {
        {10, 300, 0, true}, {9, 300, 0, false}, {10, 299, 0, false}, {50, 2000, 1, false},
    };
    for (const Case& c : cases) {
        u.ammo = static_cast<int16_t>(c.ammo);
        u.fuel = static_cast<int16_t>(c.fuel);
        u.missile_active = static_cast<int16_t>(c.active);
        port.events.clear();
        execute("launch missile");
        EXPECT_EQ(u.ammo, c.launches ? c.ammo - 10 : c.ammo);
        EXPECT_EQ(u.fuel, c.launches ? c.fuel - 300 : c.fuel);
        EXPECT_EQ(u.missile_active, c.launches || c.active ? 1 : 0);
        EXPECT_EQ(!port.events.empty() && port.events.front() == "sound 4", c.launches);
    }
    // The launch came in the first row, so these values also show that the refused ones left the
    // missile where it was.
    EXPECT_EQ(u.missile_x, 6 * s.cell_w);
    EXPECT_EQ(u.missile_y, 8 * s.cell_h);
    EXPECT_EQ(u.missile_heading, kEast);
}

TEST_F(Actions, LaunchWithShieldUpBackfiresAndStillPays) {
    Unit& u = unit(1, {});
    u.shield_up = 1;
    // The damage matches nine tenths of max_damage with halves rounded to the even number: 13.5
    // gives 14 and 22.5 gives 22.
    struct Case { int max_damage; int damage; } cases[] = {{10, 9}, {15, 14}, {25, 22}};
    for (const Case& c : cases) {
        s.max_damage = static_cast<int16_t>(c.max_damage);
        s.play_by_play.clear();
        u.damage = 0;
        u.burn_rate = 1;
        u.ammo = 30;
        u.fuel = 1000;
        execute("launch missile");
        EXPECT_EQ(u.damage, c.damage);
        EXPECT_EQ(u.burn_rate, 10);
        EXPECT_EQ(u.missile_active, 0);
        EXPECT_EQ(u.ammo, 20);
        EXPECT_EQ(u.fuel, 700);
        EXPECT_EQ(s.play_by_play, "Click: 4 AI #1 foolishly fires misile with shields up doing " +
                                      std::to_string(c.damage) + " damage to itself!\r\n");
    }
}

TEST_F(Actions, GotoFindsLowerCaseLabelsOnLines1To498) {
    Unit& u = unit(1, {"goto start", "goto nowhere", "goto late", "raise shield"});
    for (int i = 5; i <= 11; ++i) u.program.program_lines.set(i, "beep");
    u.program.program_lines.set(12, "  start:  ");
    u.program.program_lines.set(13, "lay mines on");
    u.program.program_lines.set(14, "goto nowhere");
    u.program.program_lines.set(15, "Nowhere:");
    u.program.program_lines.set(499, "late:");
    turn();
    // The counter lands on the label's own line, so the label takes up the next turn. The blanks
    // around "start:" do not matter.
    EXPECT_EQ(u.program.program_counter, 12);
    turn();
    EXPECT_EQ(s.current_line, "start:");
    turn();
    EXPECT_EQ(u.laying_mines, 1) << "the line after the label runs on the turn after";

    port.events.clear();
    turn();
    EXPECT_EQ(u.program.program_counter, 15) << "'Nowhere:' is not found; the program goes on";
    EXPECT_TRUE(port.events.empty()) << "the turn ended at once";

    u.program.program_counter = 3;
    turn();
    EXPECT_EQ(u.program.program_counter, 4) << "a label on line 499 is never found";
}

TEST_F(Actions, SwitchesAndCodes) {
    Unit& u = unit(1, {});
    execute("iff code  red team");
    EXPECT_EQ(u.iff_code, "red team");
    execute("iff code");
    EXPECT_EQ(u.iff_code, "");
    execute("raise shield");
    EXPECT_EQ(u.shield_up, 1);
    execute("lower shield");
    EXPECT_EQ(u.shield_up, 0);
    execute("lay mines on");
    EXPECT_EQ(u.laying_mines, 1);
    execute("lay mines off");
    EXPECT_EQ(u.laying_mines, 0);
    execute("debug on");
    EXPECT_EQ(u.debug_on, 1);
    execute("debug off");
    EXPECT_EQ(u.debug_on, 0);

    execute("beep");
    EXPECT_EQ(std::count(port.events.begin(), port.events.end(), "beep"), 0);
    b.settings.sound_effects = true;
    execute("beep");
    EXPECT_EQ(std::count(port.events.begin(), port.events.end(), "beep"), 1);
}

TEST_F(Actions, GenerateRandomDrawsOneToFour) {
    Unit& u = unit(1, {});
    b.rng.seed(77);
    // A second generator with the same seed foretells each value, so the command must take exactly
    // one draw; an extra one would put the two out of step.
    Random reference(77);
    for (int i = 0; i < 20; ++i) {
        execute("generate random");
        EXPECT_EQ(u.random_value, reference.draw_1_to(4));
    }
}

// A seed whose first two draws are the repair draw `repair` of 1..10 and the mishap draw `mishap` of 1..20.
uint64_t seed_for(bool repair, bool mishap) {
    // The loop ends at the first seed that fits; when both draws must be 1, about one seed in 200
    // does. The draws must be made in the command's order, or a seed would stand for another
    // outcome.
    for (uint64_t seed = 1;; ++seed) {
        Random r(seed);
        bool a = r.draw_1_to(10) == 1;
        bool c = r.draw_1_to(20) == 1;
        if (a == repair && c == mishap) return seed;
    }
}

TEST_F(Actions, AttemptRepairs) {
    Unit& u = unit(1, {});
    b.rng.seed(seed_for(true, true));
    execute("attempt repairs");
    EXPECT_EQ(u.damage, 0);
    EXPECT_EQ(u.burn_rate, 7);
    // The mishap is reported before the repair although its draw comes second.
    EXPECT_EQ(s.play_by_play,
              "Click: 4 AI #1 damages fuel system during repair attempt, fuel burn rate increased!\r\n"
              "Click: 4 AI #1 completes repairs lowering damage to 0\r\n");

    s.play_by_play.clear();
    u.damage = 4;
    u.fuel = 0;
    // This seed brings a mishap when there is fuel, so its absence here is due to fuel being 0.
    b.rng.seed(seed_for(true, true));
    execute("attempt repairs");
    EXPECT_EQ(u.damage, 3);
    EXPECT_EQ(u.burn_rate, 7) << "no mishap without fuel";
    EXPECT_EQ(s.play_by_play, "Click: 4 AI #1 completes repairs lowering damage to 3\r\n");

    s.play_by_play.clear();
    b.rng.seed(seed_for(false, false));
    execute("attempt repairs");
    EXPECT_EQ(u.damage, 3);
    EXPECT_EQ(s.play_by_play, "");

    u.shield_up = 1;
    // A seed that would otherwise repair, so the unchanged damage comes from the shield.
    b.rng.seed(seed_for(true, true));
    execute("attempt repairs");
    EXPECT_EQ(u.damage, 3) << "nothing happens with the shield up";
}

}  // namespace
}  // namespace cybrawl::ai_test
