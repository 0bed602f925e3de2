/*
 * Runs if lines as whole turns and checks which command is left, whether it took effect and what
 * the trace reports. A table drives the first test: each row places a unit, changes the state its
 * condition reads, runs one turn and compares the line left over with the expected one. A
 * condition that holds is replaced by its command, which is then swept itself, while one that
 * fails remains as the current line. The later tests cover malformed lines and blocks, where the
 * condition is tested again for each guarded line.
 */
#include <functional>

#include "program_fixture.h"

namespace cybrawl::ai_test {
namespace {

using Setup = std::function<void(Unit&, Battle&)>;

// final_line carries the verdict: the bare command when the condition held, the if line itself
// when it failed. The setup runs after the unit is placed, so what it writes overrides the
// starting values.
struct Case {
    std::string line;
    Setup setup;
    std::string final_line;  // current_line once the turn is over
};

// Used by rows that rely on the starting state: facing north, shield down, not bumped, nothing
// scanned.
void none(Unit&, Battle&) {}

class Conditions : public ProgramTest {};

// Each line runs as a whole turn of unit 1 standing in column 10, row 10, facing north.
TEST_F(Conditions, EachFormTestsItsValueAndLeavesTheGuardedCommand) {
    // The shield starts down, so shield_up tells whether this command really ran or was merely
    // left as the current line.
    const std::string guarded = "raise shield";
    auto ammo = [](int n) { return [n](Unit& u, Battle&) { u.ammo = static_cast<int16_t>(n); }; };
    // Damage is tested as a percentage of the maximum, so both are set. 6 of 10 is 60 and passes >
    // 50; 5 of 10 is exactly 50 and passes only the = test. 7 of 15 (46.7) and 8 of 15 (53.3) lie
    // on either side of 50 and must both fail = 50.
    auto damage = [](int n, int max) {
        return [n, max](Unit& u, Battle& b) { u.damage = static_cast<int16_t>(n); b.state.max_damage = static_cast<int16_t>(max); };
    };
    auto fuel = [](int n) { return [n](Unit& u, Battle&) { u.fuel = static_cast<int16_t>(n); }; };
    auto heading = [](int h) { return [h](Unit& u, Battle&) { u.heading = static_cast<int16_t>(h); }; };
    auto random = [](int r) { return [r](Unit& u, Battle&) { u.random_value = static_cast<int16_t>(r); }; };
    auto scanned = [](const char* r) { return [r](Unit& u, Battle&) { u.scan_result = r; }; };
    // Ready means at least 10 ammo, at least 300 fuel and no active missile. The first row sits
    // exactly on the limits, and the next three each break one of them.
    auto missile = [](int ammo_left, int fuel_left, int active) {
        return [=](Unit& u, Battle&) {
            u.ammo = static_cast<int16_t>(ammo_left);
            u.fuel = static_cast<int16_t>(fuel_left);
            u.missile_active = static_cast<int16_t>(active);
        };
    };
    // The fixed-character rows show what is read from where. In "if ammo is > 100 then raise
    // shield" the number is taken as 10, so 11 ammo passes, and the command is cut one character
    // early, leaving "n raise shield". With ">= 10" the operator counts as > and the number as "
    // 1", so 9 ammo passes. The value rows are put together again word by word, which is why a
    // failing one ends in a space.
    const Case cases[] = {
        {"if missile ready then raise shield", missile(10, 300, 0), guarded},
        {"if missile ready then raise shield", missile(9, 300, 0), "if missile ready then raise shield"},
        {"if missile ready then raise shield", missile(10, 299, 0), "if missile ready then raise shield"},
        {"if missile ready then raise shield", missile(10, 300, 1), "if missile ready then raise shield"},
        {"if bump barrier then raise shield", [](Unit& u, Battle&) { u.bumped = 1; }, guarded},
        {"if bump barrier then raise shield", none, "if bump barrier then raise shield"},
        {"if facing north then raise shield", none, guarded},
        {"if facing south then raise shield", heading(kSouth), guarded},
        {"if facing east then raise shield", heading(kEast), guarded},
        {"if facing west then raise shield", heading(kWest), guarded},
        {"if facing west then raise shield", none, "if facing west then raise shield"},
        {"if shield is down then raise shield", none, guarded},
        {"if shield is up then lower shield", [](Unit& u, Battle&) { u.shield_up = 1; }, "lower shield"},
        {"if random is 3 then raise shield", random(3), guarded},
        {"if random is 4 then raise shield", random(3), "if random is 4 then raise shield"},
        {"if scan found flag then raise shield", scanned("flag"), guarded},
        {"if scan found nothing then raise shield", none, guarded},
        {"if scan found enemy then raise shield", scanned("friend"), "if scan found enemy then raise shield"},
        {"if no ammo then raise shield", ammo(0), guarded},
        {"if no ammo then raise shield", ammo(-1), guarded},
        {"if no ammo then raise shield", ammo(1), "if no ammo then raise shield"},
        // Operator and two-digit number at fixed characters; thresholds in double precision.
        {"if x coordinate is = 10 then raise shield", none, guarded},
        {"if y coordinate is > 9 then raise shield", none, guarded},
        {"if x coordinate is < 5 then raise shield", none, "if x coordinate is < 5 then raise shield"},
        {"if damage is > 50 then raise shield", damage(6, 10), guarded},
        {"if damage is > 50 then raise shield", damage(5, 10), "if damage is > 50 then raise shield"},
        {"if damage is < 50 then raise shield", damage(5, 10), "if damage is < 50 then raise shield"},
        {"if damage is = 50 then raise shield", damage(5, 10), guarded},
        {"if damage is = 50 then raise shield", damage(7, 15), "if damage is = 50 then raise shield"},
        {"if damage is = 50 then raise shield", damage(8, 15), "if damage is = 50 then raise shield"},
        {"if fuel is < 10 then raise shield", fuel(249), guarded},
        {"if fuel is < 10 then raise shield", fuel(250), "if fuel is < 10 then raise shield"},
        {"if ammo is > 5 then raise shield", ammo(6), guarded},
        {"if ammo is > 10 then raise shield", ammo(11), guarded},
        {"if ammo is > 10 then raise shield", ammo(10), "if ammo is > 10 then raise shield"},
        {"if ammo is > 100 then raise shield", ammo(11), "n raise shield"},
        {"if ammo is > x then raise shield", ammo(1), guarded},
        {"if ammo is >= 10 then raise shield", ammo(9), "n raise shield"},  // two-character operators shift the number
        {"if ammo is", ammo(9), "if ammo is"},
        // General comparison, word by word.
        {"if value 3 > 2 then raise shield", none, guarded},
        {"if value 2 < 3 then raise shield", none, guarded},
        {"if value 3 = 3 then raise shield", none, guarded},
        {"if value 3 <> 4 then raise shield", none, guarded},
        {"if value 3 >= 3 then raise shield", none, guarded},
        {"if value 3 <= 3 then raise shield", none, guarded},
        {"if value 3 => 3 then raise shield", none, guarded},
        {"if value 3 =< 3 then raise shield", none, guarded},
        {"if value 3 == 3 then raise shield", none, "if value 3 == 3 then raise shield "},
        {"if value 2.5 > 2.4 then raise shield", none, guarded},
        {"if value 1 > 2 then raise shield", none, "if value 1 > 2 then raise shield "},
        // Nesting: the remainder is swept again from the top.
        {"if facing north then if bump barrier then raise shield", [](Unit& u, Battle&) { u.bumped = 1; }, guarded},
        {"if facing north then if bump barrier then raise shield", none, "if bump barrier then raise shield"},
        // A head of no form is recognised and never holds.
        {"if moon is full then raise shield", none, "if moon is full then raise shield"},
    };
    for (const Case& c : cases) {
        // State and settings are replaced for every row, otherwise a shield raised or a bump set
        // by one row would decide the next.
        Battle fresh;
        b.state = fresh.state;
        b.settings = fresh.settings;
        b.port = &port;
        // Positions are multiples of the cell size (row 10 lies at 10 * 203 = 2030), so the sizes
        // must be set before the unit is placed.
        s.cell_w = 207;
        s.cell_h = 203;
        s.max_damage = 10;
        Unit& u = unit(1, {c.line});
        c.setup(u, b);
        // Read after the setup and before the turn, since the "shield is up" row raises the shield
        // in its setup.
        bool shield_before = u.shield_up;
        turn();
        EXPECT_EQ(s.current_line, c.final_line) << c.line;
        bool executed = c.final_line == guarded;
        // The shield must be up if the guarded command ran, or if it was up before and the row did
        // not lower it. A leftover such as "n raise shield" is not the command, so there the
        // shield has to stay down.
        EXPECT_EQ(u.shield_up == 1, executed || (shield_before && c.final_line != "lower shield")) << c.line;
    }
}

TEST_F(Conditions, HeadMatchCountsAsRecognisedButMissingThenIsReported) {
    // One line per turn. The first has a known head but no then, so it is reported; the second has
    // a then and simply fails without a report. The third reads its number as 10, which the
    // starting 30 ammo exceeds, so "n fire weapon" is swept as a command of its own and is not
    // recognised.
    unit(1, {"if scan found enemy fire weapon", "if moon then fire", "if ammo is > 100 then fire weapon"});
    watch(1);
    turns(3);
    std::vector<std::string> expected = {
        "if scan found enemy fire weapon",
        "??? IF statement missing THEN ??? >>> if scan found enemy fire weapon",
        "if moon then fire",
        "if ammo is > 100 then fire weapon",
        ">>> condition met executing command: n fire weapon",
        "n fire weapon",
        "??? Unrecognized command ??? >>> n fire weapon",
    };
    EXPECT_EQ(trace_lines(), expected);
}

TEST_F(Conditions, BlockTestIsMadeAgainForEveryLine) {
    // The header's condition is put in front of each line up to end if. "lower shield" still finds
    // the shield up and lowers it, so the same condition fails for "launch missile" one turn
    // later.
    Unit& u = unit(1, {"raise shield", "if shield is up then", "lower shield", "launch missile", "end if"});
    turns(5);
    EXPECT_EQ(u.shield_up, 0);
    EXPECT_EQ(u.missile_active, 0) << "the block's test fails on the second line";
    EXPECT_EQ(u.ammo, 30);

    // Inside a block that holds, each guarded line runs on its own turn.
    Unit& v = unit(2, {"if facing north then", "turn right", "turn right", "end if"}, 20, 20);
    // Four turns cover the header, both turns right and end if. The first takes the unit from
    // north to east, so the second is no longer guarded by a true condition; had it run, the unit
    // would face south.
    turns(4, 2);
    EXPECT_EQ(v.heading, kEast) << "only the first turn right ran while facing north";
}

}  // namespace
}  // namespace cybrawl::ai_test
