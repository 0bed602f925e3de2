/*
 * Exercises move_unit, which shifts the acting unit by one cell on a shared battle grid. A test
 * stands a unit on the grid, picks it with act_as before the move, then compares its pixel
 * position, its status fields and the cells it left and entered. Sounds and paints land in
 * port.events in order, and log text gathers in s.play_by_play. Loops reuse this state, so they
 * reset what an earlier case left behind.
 */
#include <gtest/gtest.h>

#include "effects/movement.h"
#include "effects_fixture.h"

using namespace cybrawl;
using cybrawl::test_support::EffectsTest;

namespace {

class MovementTest : public EffectsTest {};

// The step adds or subtracts one cell size in pixels, so an offset inside the cell survives.
// Facing east from column 10 at offset 30, forward ends at 11 * cell_w + 30 and backward at 9 *
// cell_w + 30.
TEST_F(MovementTest, StepsOneCellForHeadingAndDirectionKeepingTheOffset) {
    struct Case { int heading; MoveDirection direction; int column; int row; };
    const Case cases[] = {
        {kNorth, MoveDirection::Forward, 10, 9},  {kNorth, MoveDirection::Backward, 10, 11},
        {kEast, MoveDirection::Forward, 11, 10},  {kEast, MoveDirection::Backward, 9, 10},
        {kSouth, MoveDirection::Forward, 10, 11}, {kSouth, MoveDirection::Backward, 10, 9},
        {kWest, MoveDirection::Forward, 9, 10},   {kWest, MoveDirection::Backward, 11, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "heading " << c.heading << " backward " << (c.direction == MoveDirection::Backward));
        s.battle_grid.set(c.column, c.row, kEmptyCell);
        Unit& u = place(1, 10, 10, c.heading);
        u.pos_x += 30;  // off the cell corner, still rounding to column 10
        // Starts at 1 so that the check below proves a successful step clears it.
        u.bumped = 1;
        act_as(1);
        move_unit(b, c.direction);
        EXPECT_EQ(u.bumped, 0);
        EXPECT_EQ(u.pos_x, c.column * s.cell_w + 30);
        EXPECT_EQ(u.pos_y, c.row * s.cell_h);
        EXPECT_EQ(at(10, 10), kEmptyCell);
        EXPECT_EQ(at(c.column, c.row), 1);
        s.battle_grid.set(c.column, c.row, kEmptyCell);
    }
    EXPECT_EQ(s.play_by_play, "");
    EXPECT_TRUE(port.events.empty()) << "a plain step paints nothing itself";
}

TEST_F(MovementTest, BlockedMoveOnlySetsBumped) {
    for (int16_t blocker : {int16_t{kBarrierCell}, int16_t{2}, int16_t{7} /* a dead unit's number */}) {
        Unit& u = place(1, 10, 10, kEast);
        put(11, 10, blocker);
        // A copy, not a reference, so the values from before the move remain for comparison.
        Unit before = u;
        act_as(1);
        move_unit(b, MoveDirection::Forward);
        EXPECT_EQ(u.bumped, 1) << blocker;
        EXPECT_EQ(u.pos_x, before.pos_x);
        EXPECT_EQ(u.ammo, before.ammo);
        EXPECT_EQ(at(10, 10), 1);
        EXPECT_EQ(at(11, 10), blocker);
    }
}

struct TerrainCase {
    const char* name;
    int16_t cell;
    int16_t max_damage;
    int16_t damage_before;
    int16_t damage_after;
    int16_t ammo_after;   // from 20
    int16_t burn_after;   // from 1
    const char* line;
};

// A mine, or a flag taken with no damage, adds half of max_damage, rounded half to even, and 5 to
// burn_rate: 15 gives 7.5 and so 8, 25 gives 12.5 and so 12. The sum is not capped: 8 + 8 = 16
// passes a maximum of 15. A flag taken while damaged clears the damage and adds 10 ammo instead.
TEST_F(MovementTest, FlagsAndMines) {
    const TerrainCase cases[] = {
        {"flag when damaged", kFlagCell, 10, 3, 0, 30, 1, "Click: 7 AI #1 takes flag and resets damage to 0!"},
        {"flag at full power", kFlagCell, 10, 0, 5, 20, 6,
         "Click: 7 AI #1 takes flag at full power overloading system doing 5 damage!"},
        {"flag at full power, max damage 1", kFlagCell, 1, 0, 0, 20, 6,
         "Click: 7 AI #1 takes flag at full power overloading system doing 0 damage!"},
        {"mine, max damage 10", kMineCell, 10, 5, 10, 20, 6, "Click: 7 AI #1 lands on a mine taking 5 damage!"},
        {"mine, max damage 15", kMineCell, 15, 8, 16, 20, 6, "Click: 7 AI #1 lands on a mine taking 8 damage!"},
        {"mine, max damage 25", kMineCell, 25, 0, 12, 20, 6, "Click: 7 AI #1 lands on a mine taking 12 damage!"},
        {"mine, max damage 1", kMineCell, 1, 0, 0, 20, 6, "Click: 7 AI #1 lands on a mine taking 0 damage!"},
    };
    for (const TerrainCase& c : cases) {
        SCOPED_TRACE(c.name);
        s.play_by_play.clear();
        port.events.clear();
        s.max_damage = c.max_damage;
        Unit& u = place(1, 10, 10, kSouth);
        u.damage = c.damage_before;
        u.ammo = 20;
        put(10, 11, c.cell);
        act_as(1);
        move_unit(b, MoveDirection::Forward);

        EXPECT_EQ(u.pos_y, 11 * s.cell_h);
        EXPECT_EQ(at(10, 10), kEmptyCell);
        EXPECT_EQ(at(10, 11), 1) << "the flag or mine is used up";
        EXPECT_EQ(u.damage, c.damage_after);
        EXPECT_EQ(u.ammo, c.ammo_after);
        EXPECT_EQ(u.burn_rate, c.burn_after);
        EXPECT_EQ(u.bumped, 0);
        EXPECT_EQ(log_lines(), std::vector<std::string>{c.line});

        // The sound follows the cell alone, so an overloading flag still plays sound 3. The
        // explosion and its refresh come after the sound.
        const bool explodes = c.cell == kMineCell || c.damage_before == 0;
        std::vector<std::string> expected{c.cell == kFlagCell ? "sound 3" : "sound 2"};
        if (explodes) expected.insert(expected.end(), {paint("explode.bmp", 10, 11), "refresh"});
        EXPECT_EQ(port.events, expected);
        put(10, 11, kEmptyCell);
    }
}

// With 2 ammo the vacated cell becomes a mine and is painted; with 1 it is just emptied. Ammo
// stays the same either way, so move_unit does not pay for the mine.
TEST_F(MovementTest, MineLayingNeedsTwoAmmoAndLeavesTheChargeToTheCommand) {
    for (int16_t ammo : {int16_t{2}, int16_t{1}}) {
        port.events.clear();
        Unit& u = place(1, 10, 10, kEast);
        u.laying_mines = 1;
        u.ammo = ammo;
        act_as(1);
        move_unit(b, MoveDirection::Forward);
        EXPECT_EQ(at(10, 10), ammo == 2 ? kMineCell : kEmptyCell) << ammo;
        EXPECT_EQ(u.ammo, ammo);
        EXPECT_EQ(port.events, ammo == 2 ? std::vector<std::string>{paint("mine.bmp", 10, 10)}
                                         : std::vector<std::string>{});
        put(10, 10, kEmptyCell);
        put(11, 10, kEmptyCell);
    }
}

TEST_F(MovementTest, SteppingBackOntoTheOwnFreshMineSetsItOff) {
    Unit& u = place(1, 10, 10, kNorth);
    u.laying_mines = 1;
    act_as(1);
    move_unit(b, MoveDirection::Forward);
    // Stops the test on failure, since the backward step needs this mine to land on.
    ASSERT_EQ(at(10, 10), kMineCell);
    move_unit(b, MoveDirection::Backward);
    EXPECT_EQ(u.pos_y, 10 * s.cell_h);
    EXPECT_EQ(u.damage, 5);
    EXPECT_EQ(at(10, 10), 1);
    EXPECT_EQ(at(10, 9), kMineCell) << "mine laying is still on while it steps back";
    EXPECT_EQ(log_lines(), std::vector<std::string>{"Click: 7 AI #1 lands on a mine taking 5 damage!"});
}

TEST_F(MovementTest, HalfCellPositionFindsItsOwnCellAhead) {
    s.cell_h = 202;
    Unit& u = place(1, 10, 2, kNorth);
    u.pos_y = 505;  // 2.5 rows: row 2, and the northern target 1.5 also rounds to row 2
    put(10, 2, 1);
    act_as(1);
    move_unit(b, MoveDirection::Forward);
    EXPECT_EQ(u.bumped, 1);
    EXPECT_EQ(u.pos_y, 505);
}

// A unit on the outer ring (a map can put a start cell there) must never step outside the grid.
TEST_F(MovementTest, TargetOutsideTheGridIsAnExecutionFault) {
    struct Case { int column; int row; int heading; };
    // Columns 0 to 45 and rows 0 to 33 are inside the grid, so each case aims one cell past an
    // edge, such as column 46 or row -1.
    const Case cases[] = {{0, 10, kWest}, {10, 0, kNorth}, {45, 10, kEast}, {10, 33, kSouth}};
    for (const Case& c : cases) {
        Unit& u = place(1, c.column, c.row, c.heading);
        // Ends at 0 although the move throws: the flag is cleared before the target is refused,
        // while position and grid stay untouched.
        u.bumped = 1;
        act_as(1);
        EXPECT_THROW(move_unit(b, MoveDirection::Forward), ExecutionFault) << c.column << "," << c.row;
        EXPECT_EQ(u.bumped, 0);
        EXPECT_EQ(u.pos_x, c.column * s.cell_w);
        EXPECT_EQ(u.pos_y, c.row * s.cell_h);
        EXPECT_EQ(at(c.column, c.row), 1);
    }
}

TEST_F(MovementTest, StepFromTheRightRingIntoTheSpareColumnIsAllowed) {
    put(44, 10, kEmptyCell);
    Unit& u = place(1, 44, 10, kEast);
    act_as(1);
    move_unit(b, MoveDirection::Forward);
    EXPECT_EQ(u.bumped, 0);
    EXPECT_EQ(at(45, 10), 1);
}

}  // namespace
