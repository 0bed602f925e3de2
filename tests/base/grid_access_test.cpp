#include <gtest/gtest.h>

#include <cstdint>

#include "base/grid_access.h"

namespace cybrawl {
namespace {

// The rounding as the game first wrote it: the double quotient, ties to even.
int double_rounding(int pos, int size, int offset) {
    double cells = size != 0 ? static_cast<double>(pos) / size : 0.0;
    return static_cast<int>(round_half_even(cells + offset));
}

// Every 16-bit position, with cell sizes that make many ties (1, 2, 4), the usual ones, odd and
// negative ones, and zero.
TEST(CellOf, IntegerRoundingMatchesTheDoubleQuotientForEveryPosition) {
    BattleState s;
    for (int size : {1, 2, 3, 4, 7, 203, 207, 32767, -2, -207, 0}) {
        s.cell_w = static_cast<int16_t>(size);
        s.cell_h = static_cast<int16_t>(size);
        for (int offset : {-1, 0, 1, 2}) {
            for (int pos = INT16_MIN; pos <= INT16_MAX; ++pos) {
                const Cell c = cell_of(s, pos, pos, offset, offset);
                ASSERT_EQ(c.column, double_rounding(pos, size, offset)) << pos << " / " << size << " + " << offset;
                ASSERT_EQ(c.row, c.column);
            }
        }
    }
}

}  // namespace
}  // namespace cybrawl
