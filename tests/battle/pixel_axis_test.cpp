#include "battle/pixel_axis.h"

#include <gtest/gtest.h>

#include <cmath>

namespace cybrawl {
namespace {

// Every pixel the axis covers gives the cell the picture's scale rounds it to (halves away from
// zero), at small, odd, default-sized and the largest cell sides.
TEST(PixelAxis, GivesTheRoundedCellOfEveryPixelItCovers) {
    for (const int side : {0, 1, 2, 3, 7, 14, 207, 208, 1001, 32767}) {
        const PixelAxis axis(side, 45);
        const double size = side > 0 ? side : 1;
        int wrong = 0;
        int pixel = 0;
        for (; axis.covers(pixel); ++pixel)
            if (axis.cell_of(pixel) != std::lround(pixel / size)) ++wrong;
        EXPECT_EQ(wrong, 0) << "side " << side;
        EXPECT_EQ(pixel, size * 46) << "side " << side;  // up to a cell past the edge
    }
}

TEST(PixelAxis, LeavesNegativePixelsAndAnUnsetAxisToTheCaller) {
    EXPECT_FALSE(PixelAxis(14, 45).covers(-1));
    EXPECT_FALSE(PixelAxis().covers(0));
}

}  // namespace
}  // namespace cybrawl
