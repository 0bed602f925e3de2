/*
 * Runs execute_close_weapons for "discharge energy", "self destruct" and "fire weapon" and checks
 * damage, score, burn rate, grid, play-by-play and the recorded port events. A test places its
 * units, names the acting one and its line with act_as, and then runs the command once or more.
 * Battle state and recorder live as long as the test, so loops have to clear whatever the next
 * round would trip over. Lines that are no weapon command and reads outside the grid are covered
 * at the end.
 */
#include <gtest/gtest.h>

#include "effects/close_weapons.h"
#include "effects_fixture.h"

using namespace cybrawl;
using cybrawl::test_support::EffectsTest;

namespace {

class CloseWeaponsTest : public EffectsTest {};

TEST_F(CloseWeaponsTest, DischargeHitsNeighboursInCompassOrderAndClearsFlagsAndMines) {
    Unit& actor = place(1, 10, 10);
    Unit& west = place(2, 9, 10);
    Unit& north = place(3, 10, 9);
    Unit& south_east = place(4, 11, 11);
    north.shield_up = 1;  // shields do not help against a discharge
    put(11, 9, kFlagCell);
    put(10, 11, kMineCell);
    put(9, 11, kBarrierCell);
    act_as(1, "discharge energy");
    execute_close_weapons(b);

    EXPECT_EQ(s.missile_impact, 1);
    EXPECT_EQ(s.line_consumed, 1);
    EXPECT_EQ(actor.damage, 1);
    // 100 points for each of the three units hit; the damage to itself earns nothing.
    EXPECT_EQ(actor.score, 300);
    for (Unit* t : {&west, &north, &south_east}) {
        EXPECT_EQ(t->damage, 3);
        // place() starts the burn rate at 1, so the discharge has added 3.
        EXPECT_EQ(t->burn_rate, 4);
    }
    EXPECT_EQ(at(11, 9), kEmptyCell);
    EXPECT_EQ(at(10, 11), kEmptyCell);
    EXPECT_EQ(at(9, 11), kBarrierCell);
    EXPECT_EQ(at(10, 9), 3) << "units stay where they are";
    // The neighbours are hit clockwise from north, whatever their slots: north is unit 3,
    // south-east unit 4, west unit 2.
    EXPECT_EQ(log_lines(), (std::vector<std::string>{
                               "Click: 7 AI #1 discharged energy doing 1 point of damage to itself!",
                               "Click: 7 AI #1 zaps AI #3 with energy discharge inflicting 3 points of damage!",
                               "Click: 7 AI #1 zaps AI #4 with energy discharge inflicting 3 points of damage!",
                               "Click: 7 AI #1 zaps AI #2 with energy discharge inflicting 3 points of damage!",
                           }));

    // Every neighbour but the barrier (south-west) flashes, then turns to grass.
    std::vector<std::string> expected;
    // Clockwise from north, with the barrier's cell 9, 11 left out. The flag and mine cells are
    // among them, as they are cleared.
    const int cells[7][2] = {{10, 9}, {11, 9}, {11, 10}, {11, 11}, {10, 11}, {9, 10}, {9, 9}};
    for (auto& c : cells) expected.push_back(paint("explode.bmp", c[0], c[1]));
    expected.insert(expected.end(), {"refresh", "sound 3", "pause blast"});
    for (auto& c : cells) expected.push_back(paint("grass.bmp", c[0], c[1]));
    // One sound for each unit hit, after all the painting is done.
    expected.insert(expected.end(), {"sound 2", "sound 2", "sound 2"});
    EXPECT_EQ(port.events, expected);
}

TEST_F(CloseWeaponsTest, SelfDestructSendsTheRemainingStrengthThroughShields) {
    Unit& actor = place(1, 10, 10);
    // The blanks around the name show where it is trimmed: the first log line keeps them, the
    // second does not.
    actor.unit_name = " Boomer ";
    // The blast is as strong as what the unit has left: max_damage 10 less 3 gives 7.
    actor.damage = 3;
    Unit& target = place(2, 11, 10);
    target.shield_up = 1;
    put(10, 9, kFlagCell);
    act_as(1, "self destruct");
    execute_close_weapons(b);

    EXPECT_EQ(actor.damage, 10);
    EXPECT_EQ(actor.unit_dead, 1);
    EXPECT_EQ(actor.fuel, 0);
    EXPECT_EQ(actor.fuel_out_reported, 1);
    EXPECT_EQ(actor.score, 100);
    EXPECT_EQ(at(10, 10), kEmptyCell) << "no memorial flag";
    EXPECT_EQ(at(10, 9), kFlagCell) << "flags around keep their code";
    EXPECT_EQ(target.damage, 7);
    // The blast adds 10 to the 1 from place(), so the burn rate does not follow the 7 points of
    // damage.
    EXPECT_EQ(target.burn_rate, 11);
    EXPECT_EQ(log_lines(), (std::vector<std::string>{
                               "Click: 7  Boomer  self destructs sending out a 7 point blast wave!",
                               "Click: 7 AI #2 is nailed by blast wave when Boomer takes it's own life!",
                           }));
    EXPECT_TRUE(recorded(paint("explode.bmp", 10, 10)));
    // The flag's cell is painted as grass although the grid keeps its code.
    EXPECT_TRUE(recorded(paint("grass.bmp", 10, 9)));
}

// Every row of the hit table, with and without the target's shield.
TEST_F(CloseWeaponsTest, FireWeaponHitTable) {
    // An open target takes 6 less the distance; a shield takes off 3 more, but never below 0. The
    // score is 20 per point of damage. burn is what the hit adds to the rate, and a shield does
    // not lessen it: at distance 4 with shield the damage is 0 and burn still 2.
    struct Case { int distance; int16_t shield; int16_t damage; int16_t score; int16_t burn; const char* text; };
    const Case cases[] = {
        {1, 0, 5, 100, 5, " at close range for 5 points of damage!"},
        {1, 1, 2, 40, 5, " with shields up at close range for 2 points of damage!"},
        {2, 0, 4, 80, 4, " at close range for 4 points of damage!"},
        {2, 1, 1, 20, 4, " with shields up at close range for 1 points of damage!"},
        {3, 0, 3, 60, 3, " at medium range for 3 points of damage!"},
        {3, 1, 0, 0, 3, " with shields up at medium range for 0 points of damage!"},
        {4, 0, 2, 40, 2, " at medium range range for 2 points of damage!"},
        {4, 1, 0, 0, 2, " with shields up at medium range for 0 points of damage!"},
        {5, 0, 1, 20, 1, " at long range for 1 points of damage!"},
        {5, 1, 0, 0, 1, " with shields up at long range for 0 points of damage!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "distance " << c.distance << " shield " << c.shield);
        s.play_by_play.clear();
        port.events.clear();
        Unit& shooter = place(1, 10, 10, kEast);
        Unit& target = place(2, 10 + c.distance, 10);
        target.unit_name = "  Tank ";
        target.shield_up = c.shield;
        // place() does not reset damage, shield or score, so each round sets them itself.
        target.damage = 0;
        act_as(1, "fire weapon");
        execute_close_weapons(b);

        EXPECT_EQ(shooter.ammo, 29);
        EXPECT_EQ(shooter.score, c.score);
        EXPECT_EQ(target.damage, c.damage);
        EXPECT_EQ(target.burn_rate, 1 + c.burn);
        EXPECT_EQ(log_lines(), std::vector<std::string>{std::string("Click: 7 AI #1 hits Tank") + c.text});
        std::vector<std::string> expected;
        // The muzzle flash is painted on the cell ahead only if that cell is free. At distance 1
        // the target stands there and the explosion comes at once.
        if (c.distance > 1)
            expected = {paint("fire_e.bmp", 11, 10), "refresh", "pause blast", paint("grass.bmp", 11, 10)};
        expected.insert(expected.end(),
                        {paint("explode.bmp", 10 + c.distance, 10), "sound 4", "refresh", "sound 2"});
        EXPECT_EQ(port.events, expected);
        // Without this the target of distance 1 would stay in the grid and stop the shots meant
        // for distance 2.
        put(10 + c.distance, 10, kEmptyCell);
        shooter.score = 0;
        shooter.ammo = 30;
    }
}

TEST_F(CloseWeaponsTest, ShotsStopAtTheFirstOccupiedCellOrAfterFiveCells) {
    // A blocker of 0 means that nothing stands between the units.
    struct Case { const char* name; int blocker_column; int16_t blocker; };
    const Case cases[] = {
        {"barrier at 2 hides the unit at 3", 12, kBarrierCell},
        {"mine at 1, no flash", 11, kMineCell},
        {"unit at 6 is out of reach", 16, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        port.events.clear();
        Unit& shooter = place(1, 10, 10, kEast);
        // Behind a blocker the target is within reach at column 13. Without one it stands at 16,
        // one past the last cell a shot from column 10 gets to.
        Unit& target = place(2, c.blocker ? 13 : 16, 10);
        target.damage = 0;
        if (c.blocker) put(c.blocker_column, 10, c.blocker);
        act_as(1, "fire weapon");
        execute_close_weapons(b);
        // A shot that hits nobody costs ammo all the same.
        EXPECT_EQ(shooter.ammo, 29);
        EXPECT_EQ(target.damage, 0);
        EXPECT_EQ(s.play_by_play, "");
        // The flash needs column 11 to be free, and only the mine stands there.
        EXPECT_EQ(recorded(paint("fire_e.bmp", 11, 10)), c.blocker != kMineCell);
        for (int col = 11; col <= 16; ++col) put(col, 10, kEmptyCell);
    }
}

TEST_F(CloseWeaponsTest, FireWeaponWithoutAmmoOrWithTheOwnShieldUp) {
    Unit& shooter = place(1, 10, 10, kNorth);
    Unit& target = place(2, 10, 9);
    shooter.ammo = 0;
    act_as(1, "fire weapon");
    execute_close_weapons(b);
    EXPECT_EQ(shooter.ammo, 0);
    EXPECT_EQ(s.missile_impact, 1) << "the command still asks for the redraw";
    EXPECT_EQ(s.line_consumed, 1);

    shooter.ammo = 5;
    shooter.shield_up = 1;
    // Unit and line are still set from act_as above. With its own shield up the unit spends the
    // ammo, but the shot neither hits nor paints anything.
    execute_close_weapons(b);
    EXPECT_EQ(shooter.ammo, 4);
    EXPECT_EQ(target.damage, 0);
    EXPECT_EQ(s.play_by_play, "");
    // The events were not cleared in between, so this covers both attempts.
    EXPECT_TRUE(port.events.empty());
}

TEST_F(CloseWeaponsTest, OtherLinesAreNoWeapon) {
    Unit& actor = place(1, 10, 10);
    // The whole line has to match: an extra letter, half a command or a command inside a condition
    // does nothing here.
    for (const char* line : {"fire weapons", "discharge", "if ammo is 3 then fire weapon", ""}) {
        act_as(1, line);
        execute_close_weapons(b);
        EXPECT_EQ(s.missile_impact, 0) << line;
        EXPECT_EQ(s.line_consumed, 0) << line;
    }
    EXPECT_EQ(actor.ammo, 30);
    EXPECT_TRUE(port.events.empty());
}

// The weapons take their cells from the rounded cell; a unit at 2.5 rows does not hit itself.
TEST_F(CloseWeaponsTest, HalfCellPositionUsesTheRoundedCell) {
    // Must be set before place(), which multiplies rows by it.
    s.cell_h = 202;
    Unit& shooter = place(1, 10, 2, kNorth);
    // 505 / 202 is exactly 2.5, which has to round to row 2, so that the shot starts at row 1.
    // Rounded to 3, the first cell ahead would be row 2, where the shooter itself stands in the
    // grid.
    shooter.pos_y = 505;
    put(10, 1, kEmptyCell);
    Unit& target = place(2, 10, 1);
    act_as(1, "fire weapon");
    execute_close_weapons(b);
    EXPECT_EQ(target.damage, 5);
    EXPECT_EQ(shooter.damage, 0);
}

// From the outer ring the neighbours reach outside the grid: the command stops at that read.
TEST_F(CloseWeaponsTest, ReadingOutsideTheGridFaults) {
    Unit& actor = place(1, 0, 10, kWest);
    Unit& east = place(2, 1, 10);
    act_as(1, "discharge energy");
    EXPECT_THROW(execute_close_weapons(b), ExecutionFault);
    EXPECT_EQ(actor.damage, 0);
    // This unit lies inside the grid and still goes unhurt, so the fault comes before any damage
    // is dealt.
    EXPECT_EQ(east.damage, 0);
    EXPECT_TRUE(port.events.empty());

    act_as(1, "fire weapon");
    // The cell to the west of column 0 is outside the grid. Here the ammo is taken before that
    // read.
    EXPECT_THROW(execute_close_weapons(b), ExecutionFault);
    EXPECT_EQ(actor.ammo, 29) << "the spent ammo stays spent";
}

}  // namespace
