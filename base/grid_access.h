// The cell of a position and checked access to the battle grid.
#pragma once

#include "base/battle_state.h"
#include "base/numbers.h"

namespace cybrawl {

struct Cell {
    int column = 0;
    int row = 0;
};

// Column and row of a position; `offset_*` are whole cells added before the rounding.
inline Cell cell_of(const BattleState& s, double pos_x, double pos_y, int offset_columns = 0, int offset_rows = 0) {
    double column = s.cell_w != 0 ? pos_x / s.cell_w : 0.0;
    double row = s.cell_h != 0 ? pos_y / s.cell_h : 0.0;
    return {static_cast<int>(round_half_even(column + offset_columns)),
            static_cast<int>(round_half_even(row + offset_rows))};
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
    s.battle_grid.at(c.column, c.row) = code;
}

}  // namespace cybrawl
