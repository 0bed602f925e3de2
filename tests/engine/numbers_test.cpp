/*
 * Checks that round_half_even sends ties to the even neighbour: 2.5 gives 2, 3.5 gives 4.
 */
#include <gtest/gtest.h>

#include "engine/numbers.h"

using namespace cybrawl;

TEST(RoundHalfEven, TiesGoToEven) {
    struct Case { double in; double out; } cases[] = {
        {2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4}, {0.5, 0}, {1.5, 2}, {2.4999, 2}, {2.5001, 3}, {-0.4, 0},
    };
    for (auto c : cases) EXPECT_EQ(round_half_even(c.in), c.out) << c.in;
}
