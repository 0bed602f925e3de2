/*
 * Checks what drawing a unit sends to the port: the picture, the square on the watched unit, the
 * name label and the refresh, in that order. The fixture sets the picture scale first, because the
 * label and square positions depend on it, and then makes unit 2 the watched one. Drawing also
 * changes state: it flips the walking frame of a living unit and, on a redraw, clears
 * missile_impact.
 */
#include <gtest/gtest.h>

#include "base/battle_display.h"
#include "support/battle_port_recorder.h"

namespace cybrawl {
namespace {

using battle_tests::PortRecorder;

class UnitDrawingTest : public ::testing::Test {
protected:
    Battle b;
    PortRecorder port;
    // Refers into b.state, so b must stay declared before it.
    Unit& u = b.state.unit(2);

    UnitDrawingTest() {
        b.port = &port;
        set_picture_scale(b, 9295, 6500);
        u.pos_x = 1000;
        u.pos_y = 2000;
        u.heading = kEast;
        u.anim_frame = 0;
        u.unit_name = "  #2 Rover ";
        u.damage = 3;
        u.fuel = 2410;
        b.settings.debug_unit = "2";
    }
};

TEST(PictureScaleTest, CellSizeFollowsTheScaleAndIgnoresZero) {
    Battle b;
    set_picture_scale(b, 9295, 6500);
    // The picture is 45 cells wide and 32 high: 9295 / 45 = 206.6 gives 207, and 6500 / 32 = 203.1
    // gives 203.
    EXPECT_EQ(b.state.cell_w, 207);
    EXPECT_EQ(b.state.cell_h, 203);
    set_picture_scale(b, 0, 3200);
    EXPECT_EQ(b.state.cell_w, 207);
    EXPECT_EQ(b.state.cell_h, 100);
    EXPECT_EQ(b.picture_width, 9295);
}

TEST_F(UnitDrawingTest, EachTurnAlternatesTheWalkingFramesWithoutRefreshing) {
    b.settings.debug_unit = "1";
    // From 0, the three calls leave anim_frame at 1, 0 and 1, and the pictures ending in "2" go
    // with 1. Turning north does not restart the alternation.
    draw_unit_after_turn(b, 2, false);
    draw_unit_after_turn(b, 2, false);
    u.heading = kNorth;
    draw_unit_after_turn(b, 2, false);
    EXPECT_EQ(port.events, (std::vector<std::string>{"paint mek_e2.bmp 1000 2000", "paint mek_e.bmp 1000 2000",
                                                     "paint mek_n2.bmp 1000 2000"}));
    EXPECT_EQ(u.anim_frame, 1);
}

TEST_F(UnitDrawingTest, WatchedUnitCarriesTheRedSquareInTheMiddleThirdOfItsCell) {
    b.settings.debug_display = false;  // the square does not need the debug display
    draw_unit_after_turn(b, 2, false);
    ASSERT_EQ(port.squares.size(), 1u);
    const battle_tests::Square& sq = port.squares[0];
    // A third of a cell is 1/135 of the picture width, taken before rounding: 68.85, not 207 / 3 =
    // 69.
    EXPECT_DOUBLE_EQ(sq.x, 1000 + 9295.0 / 135);
    EXPECT_DOUBLE_EQ(sq.y, 2000 + 6500.0 / 96);
    EXPECT_DOUBLE_EQ(sq.w, 9295.0 / 135);
    EXPECT_DOUBLE_EQ(sq.h, 6500.0 / 96);
    EXPECT_EQ(sq.colour, 12);
    EXPECT_EQ(port.events, (std::vector<std::string>{"paint mek_e2.bmp 1000 2000", "square"}));
}

TEST_F(UnitDrawingTest, RedrawPlacesTheNameLabelThenRefreshes) {
    b.state.missile_impact = 1;
    draw_unit_after_turn(b, 2, true);
    // The label stands one cell right of the unit and one up: 1000 + 207 and 2000 - 203. Its name
    // loses the outer blanks.
    EXPECT_EQ(port.events, (std::vector<std::string>{"paint mek_e2.bmp 1000 2000", "square",
                                                     "label 2 1207 1797 #2 Rover (3,2410)", "refresh"}));
    EXPECT_EQ(b.state.missile_impact, 0);
}

TEST_F(UnitDrawingTest, RedrawWithNamesOffOnlyRefreshes) {
    b.settings.show_unit_names = false;
    b.settings.debug_unit = "7";
    draw_unit_after_turn(b, 2, true);
    EXPECT_EQ(port.events, (std::vector<std::string>{"paint mek_e2.bmp 1000 2000", "refresh"}));
}

TEST_F(UnitDrawingTest, DeadUnitIsNotPaintedButItsRedrawStillHappens) {
    u.unit_dead = 1;
    u.damage = -4;
    draw_unit_after_turn(b, 2, false);
    EXPECT_TRUE(port.events.empty());
    draw_unit_after_turn(b, 2, true);
    EXPECT_EQ(port.events, (std::vector<std::string>{"label 2 1207 1797 #2 Rover (-4,2410)", "refresh"}));
    EXPECT_EQ(u.anim_frame, 0);
}

}  // namespace
}  // namespace cybrawl
