// The cell of a position and checked access to the battle grid.
#pragma once

#include "base/battle_state.h"
#include "base/numbers.h"

namespace cybrawl {

struct Cell {
    int column = 0;
    int row = 0;
};

// Nearest whole number to numerator / denominator, ties to even; 0 when the denominator is 0.
// Integer arithmetic gives exactly what rounding the double quotient gives: positions and cell
// sizes are 16-bit, so a quotient is a half or lies far further from one than a double's error.
inline int rounded_quotient(int numerator, int denominator) {
    if (denominator == 0) return 0;
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    int quotient = numerator / denominator;
    int remainder = numerator % denominator;
    if (remainder < 0) {  // floor division
        --quotient;
        remainder += denominator;
    }
    if (2 * remainder > denominator || (2 * remainder == denominator && (quotient & 1) != 0)) ++quotient;
    return quotient;
}

// Column and row of a position; `offset_*` are whole cells added before the rounding.
inline Cell cell_of(const BattleState& s, int pos_x, int pos_y, int offset_columns = 0, int offset_rows = 0) {
    const int w = s.cell_w;
    const int h = s.cell_h;
    return {w != 0 ? rounded_quotient(pos_x + offset_columns * w, w) : offset_columns,
            h != 0 ? rounded_quotient(pos_y + offset_rows * h, h) : offset_rows};
}

inline Cell cell_of_unit(const BattleState& s, int slot, int offset_columns = 0, int offset_rows = 0) {
    const Unit& u = s.unit(slot);
    return cell_of(s, u.pos_x, u.pos_y, offset_columns, offset_rows);
}

// A read or write outside the grid is an execution fault of the unit's line.
inline int16_t read_cell(const BattleState& s, Cell c) {
    if (!BattleGrid::contains(c.column, c.row)) throw ExecutionFault("grid read outside the grid");
    return s.battle_grid.at(c.column, c.row);
}

inline void write_cell(BattleState& s, Cell c, int16_t code) {
    if (!BattleGrid::contains(c.column, c.row)) throw ExecutionFault("grid write outside the grid");
    s.battle_grid.set(c.column, c.row, code);
}

}  // namespace cybrawl
