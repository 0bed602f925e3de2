/*
 * Drives missile_step turn by turn and checks the flight, the impact, the damage to units around
 * it and the pictures painted. place() puts the units down, launch() sets the missile on its
 * owner's cell, and each step() plays one turn of that owner. The missile's position is kept in
 * the owning unit in picture units, cell number times cell_w or cell_h, while the grid decides
 * what it runs into. A missile moves on one cell and, if the next cell is occupied, explodes there
 * in the same turn.
 */
#include <gtest/gtest.h>

#include "effects/missiles.h"
#include "effects_fixture.h"

using namespace cybrawl;
using cybrawl::test_support::EffectsTest;

namespace {

class MissilesTest : public EffectsTest {
protected:
    // The launch as the interpreter leaves it: the missile on the launcher's own cell.
    Unit& launch(int slot) {
        // Position and heading are copied from the unit, so place() has to come first. A later
        // change to the unit does not steer the missile.
        Unit& u = s.unit(slot);
        u.missile_active = 1;
        u.missile_x = u.pos_x;
        u.missile_y = u.pos_y;
        u.missile_heading = u.heading;
        return u;
    }
    void step(int slot) {
        // missile_step works on the current unit's missile, so the slot is set before every turn.
        s.current_unit = static_cast<int16_t>(slot);
        missile_step(b);
    }
};

TEST_F(MissilesTest, FliesOneCellPerTurnAndExplodesOnTheCellAhead) {
    Unit& owner = place(1, 10, 10, kEast);
    Unit& target = place(2, 13, 10);
    launch(1);

    step(1);  // launching turn: one cell on, the target is still two cells ahead
    EXPECT_EQ(owner.missile_active, 1);
    EXPECT_EQ(owner.missile_x, 11 * s.cell_w);
    EXPECT_EQ(port.events, (std::vector<std::string>{paint("misile_e.bmp", 11, 10), "refresh"}))
        << "no grass over the launcher's own cell";

    port.events.clear();
    step(1);  // second turn: moves to 12, sees the target at 13 and goes in
    EXPECT_EQ(owner.missile_active, 0);
    // The missile is no longer active, but its position stays on the cell of the impact.
    EXPECT_EQ(owner.missile_x, 13 * s.cell_w);
    EXPECT_EQ(s.missile_impact, 1);
    EXPECT_EQ(target.damage, 9);
    EXPECT_EQ(owner.score, 500);
    EXPECT_EQ(owner.damage, 0) << "the launcher is two cells from the impact";
    ASSERT_GE(port.events.size(), 3u);
    EXPECT_EQ(port.events[0], paint("grass.bmp", 11, 10));
    EXPECT_EQ(port.events[1], paint("misile_e.bmp", 12, 10));
    // The tile number tells the side of the blast: 9 is the impact cell, 1 is north-west, and 2 to
    // 8 go clockwise from north to west. Cell 12 lies west of the impact, hence 8.
    EXPECT_TRUE(recorded(paint("explode9.bmp", 13, 10)));
    EXPECT_TRUE(recorded(paint("explode8.bmp", 12, 10)));
    EXPECT_EQ(at(13, 10), 2) << "missiles never change the grid";
}

TEST_F(MissilesTest, TargetThatWalksAwayLetsTheMissileFlyOn) {
    Unit& owner = place(1, 10, 10, kSouth);
    place(2, 10, 13);
    launch(1);
    step(1);
    // Only the grid is changed; the unit's own position still says row 13. The missile goes by the
    // grid and finds the cell ahead free.
    put(10, 13, kEmptyCell);
    step(1);
    EXPECT_EQ(owner.missile_active, 1);
    EXPECT_EQ(owner.missile_y, 12 * s.cell_h);
}

// The launcher facing a wall: its own missile explodes next to it in the launching turn.
TEST_F(MissilesTest, LauncherIsHurtByItsOwnWallHit) {
    Unit& owner = place(1, 10, 10, kNorth);
    put(10, 9, kBarrierCell);
    put(11, 9, kMineCell);
    put(9, 9, kFlagCell);
    launch(1);
    step(1);

    EXPECT_EQ(owner.missile_active, 0);
    EXPECT_EQ(owner.missile_y, 9 * s.cell_h);
    // The launcher stands next to the impact and takes fragments like anyone else: 10 times 0.7.
    // The burn rate rises by 7 from the 1 of place().
    EXPECT_EQ(owner.damage, 7);
    EXPECT_EQ(owner.burn_rate, 8);
    // Fragments that hit the owner itself score as well.
    EXPECT_EQ(owner.score, 400);
    EXPECT_EQ(log_lines(),
              std::vector<std::string>{"Click: 7 AI #1 is pummled by AI #1's misile fragments doing 7 damage!"});
    EXPECT_EQ(at(10, 9), kBarrierCell);
    EXPECT_EQ(at(11, 9), kMineCell) << "a mine in the blast does not go off";
    EXPECT_EQ(at(9, 9), kFlagCell);

    // Tiles where the code is below 20 (not the wall, mine or flag), scorch, then grass on open ground.
    struct Tile { const char* picture; int column; int row; };
    // Clockwise from north of the wall, with north-west last. Tile 4 is missing for the mine, 8
    // for the flag and 9 for the wall itself.
    const Tile tiles[] = {{"explode2.bmp", 10, 8}, {"explode3.bmp", 11, 8}, {"explode5.bmp", 11, 10},
                          {"explode6.bmp", 10, 10}, {"explode7.bmp", 9, 10}, {"explode1.bmp", 9, 8}};
    std::vector<std::string> expected;
    for (const Tile& t : tiles) expected.push_back(paint(t.picture, t.column, t.row));
    expected.insert(expected.end(), {"refresh", "pause blast"});
    for (const Tile& t : tiles) expected.push_back(paint("explode.bmp", t.column, t.row));
    // The launcher's cell 10, 10 is scorched like the others but gets no grass, because the unit
    // is still standing there.
    for (const Tile& t : tiles)
        if (!(t.column == 10 && t.row == 10)) expected.push_back(paint("grass.bmp", t.column, t.row));
    expected.push_back("sound 2");
    EXPECT_EQ(port.events, expected);
}

// max_damage times 0.4 / 0.6 / 0.7 / 0.9, rounded half to even in double.
TEST_F(MissilesTest, DamageTableShieldedVictimsFirst) {
    struct Case { int16_t max_damage; int16_t direct; int16_t direct_shielded; int16_t fragments; int16_t fragments_shielded; };
    // The rows with 15 and 25 pin the rounding of halves: 15 * 0.9 = 13.5 becomes 14 and 15 * 0.7
    // = 10.5 becomes 10, while 25 * 0.9 = 22.5 becomes 22 and 25 * 0.7 = 17.5 becomes 18. Rounding
    // halves always up or always down would fail.
    const Case cases[] = {
        {10, 9, 6, 7, 4},
        {15, 14, 9, 10, 6},
        {25, 22, 15, 18, 10},
        {45, 40, 27, 31, 18},  // 45 * 0.7 is just below 31.5
    };
    for (const Case& c : cases) {
        for (int16_t impact_shield : {int16_t{0}, int16_t{1}}) {
            SCOPED_TRACE(::testing::Message() << "max damage " << c.max_damage << " impact shield " << impact_shield);
            s.max_damage = c.max_damage;
            s.play_by_play.clear();
            port.events.clear();
            Unit& owner = place(1, 5, 10, kEast);
            owner.unit_name = " Sniper ";
            owner.score = 0;
            owner.damage = 0;
            // Two cells east of the launcher, so one turn is enough: the missile moves to column 6
            // and goes into 7.
            Unit& hit = place(2, 7, 10);       // impact cell
            Unit& north = place(3, 7, 9);      // fragments, shield opposite to the impact's
            Unit& south_west = place(4, 6, 11);  // fragments, shield as the impact's
            hit.shield_up = impact_shield;
            north.shield_up = static_cast<int16_t>(1 - impact_shield);
            south_west.shield_up = impact_shield;
            // place() leaves the old damage and sets the burn rate to 1. With both at 0 the checks
            // below read just what this blast added.
            for (Unit* u : {&hit, &north, &south_west}) u->damage = u->burn_rate = 0;
            launch(1);
            step(1);

            const bool shielded = impact_shield == 1;
            EXPECT_EQ(hit.damage, shielded ? c.direct_shielded : c.direct);
            // The burn rate does not depend on max_damage: 9 for a direct hit and 7 for fragments,
            // each 3 less behind a shield.
            EXPECT_EQ(hit.burn_rate, shielded ? 6 : 9);
            EXPECT_EQ(north.damage, shielded ? c.fragments : c.fragments_shielded);
            EXPECT_EQ(north.burn_rate, shielded ? 7 : 4);
            EXPECT_EQ(south_west.damage, shielded ? c.fragments_shielded : c.fragments);
            // A direct hit scores 500, or 300 on a shield; fragments score 400, or 200 on a
            // shield. The sum follows the order hit, north, south-west.
            EXPECT_EQ(owner.score, shielded ? 300 + 400 + 200 : 500 + 200 + 400);
            EXPECT_EQ(owner.damage, 0) << "the launcher is two cells away";

            auto n = [](int16_t v) { return std::to_string(v); };
            std::vector<std::string> lines;
            // Shielded victims are reported first, then the others. Within each part the
            // neighbours come clockwise from north and the impact cell last, so unit 4 stands
            // before unit 2 here.
            if (shielded) {
                lines = {"Click: 7 AI #4 protected by shield is damaged by Sniper's misile fragments doing " + n(c.fragments_shielded) + " damage!",
                         "Click: 7 AI #2 protected by shield is shaken by Sniper's misile direct hit doing " + n(c.direct_shielded) + " damage!",
                         "Click: 7 AI #3 is pummled by Sniper's misile fragments doing " + n(c.fragments) + " damage!"};
            } else {
                lines = {"Click: 7 AI #3 protected by shield is damaged by Sniper's misile fragments doing " + n(c.fragments_shielded) + " damage!",
                         "Click: 7 AI #4 is pummled by Sniper's misile fragments doing " + n(c.fragments) + " damage!",
                         "Click: 7 AI #2 is crushed by Sniper's misile direct hit doing " + n(c.direct) + " damage!"};
            }
            EXPECT_EQ(log_lines(), lines);
            for (int col = 6; col <= 7; ++col)
                for (int row = 9; row <= 11; ++row) put(col, row, kEmptyCell);
        }
    }
}

TEST_F(MissilesTest, DeadOwnerStillScoresAndAHitOnNobodyIsSilent) {
    Unit& owner = place(1, 10, 10, kWest);
    Unit& target = place(2, 8, 10);
    launch(1);
    // Set after the launch: the missile flies on and scores for an owner that has died meanwhile.
    owner.unit_dead = 1;
    put(10, 10, kFlagCell);  // its memorial flag
    step(1);
    EXPECT_EQ(target.damage, 9);
    EXPECT_EQ(owner.score, 500);

    port.events.clear();
    s.play_by_play.clear();
    Unit& lone = place(3, 20, 20, kSouth);
    put(20, 21, kBarrierCell);
    // The unit still counts as being at 20, 20 for launch(), but the grid shows nobody there, so
    // the blast next to it finds no victim.
    put(20, 20, kEmptyCell);  // it has walked on since the launch
    launch(3);
    step(3);
    EXPECT_EQ(lone.missile_active, 0);
    EXPECT_EQ(s.play_by_play, "");
    // This sound goes with a unit being hit, whereas the explosion itself is still shown.
    EXPECT_FALSE(recorded("sound 2"));
    EXPECT_TRUE(recorded("pause blast"));
}

// On a map whose outer ring is open the flight reaches the spare column; past it the missile is gone.
TEST_F(MissilesTest, FlightLeavingTheGridEndsWithoutExplosion) {
    // Opens the barrier ring, which would otherwise stop the missile at column 44.
    put(44, 10, kEmptyCell);
    Unit& owner = place(1, 43, 10, kEast);
    launch(1);
    step(1);  // into column 44
    step(1);  // into the spare column 45; column 46 does not exist
    EXPECT_EQ(owner.missile_active, 0);
    EXPECT_EQ(s.missile_impact, 0);
    EXPECT_FALSE(recorded("pause blast"));
    EXPECT_EQ(port.events.back(), paint("grass.bmp", 45, 10)) << "the missile does not stay drawn";

    put(10, 0, kEmptyCell);
    Unit& top = place(2, 10, 0, kNorth);
    launch(2);
    step(2);
    EXPECT_EQ(top.missile_active, 0);
    // Row 0 is the top, so the missile ends in its first turn without having moved.
    EXPECT_EQ(top.missile_y, 0);
}

// Neighbours beyond the map are skipped like barriers, the spare column included.
TEST_F(MissilesTest, BlastAtTheMapEdgeSkipsCellsBeyondIt) {
    put(44, 10, kEmptyCell);
    put(0, 10, kEmptyCell);
    Unit& owner = place(1, 40, 10, kEast);
    Unit& on_ring = place(2, 44, 10);
    Unit& in_spare = place(3, 45, 10);
    launch(1);
    // Moves the missile ahead by hand to save turns: this step takes it from column 42 to 43 and
    // then into the unit at 44.
    owner.missile_x = static_cast<int16_t>(42 * s.cell_w);
    step(1);
    EXPECT_EQ(on_ring.damage, 9);
    // The unit is in the grid right beside the impact, but the spare column does not belong to the
    // map, so it is neither hurt nor painted over.
    EXPECT_EQ(in_spare.damage, 0);
    EXPECT_FALSE(recorded(paint("explode4.bmp", 45, 10)));

    Unit& west = place(4, 3, 10, kWest);
    place(5, 0, 10);
    launch(4);
    // From column 3 the missile gets to 2 in this turn. The next one takes it to 1 and into the
    // unit at 0.
    step(4);
    step(4);  // reaches the ring unit in column 0; its western neighbours lie outside the grid
    // The blast skips the missing western cells and still hurts the unit on the impact cell in
    // full.
    EXPECT_EQ(s.unit(5).damage, 9);
    EXPECT_EQ(west.missile_active, 0);
}

}  // namespace
