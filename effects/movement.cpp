// One step of the current unit, with what it finds in the target cell: flags, mines or a block.
#include "effects/movement.h"

#include "base/battle_display.h"
#include "base/compass.h"
#include "base/grid_access.h"
#include "effects/effect_events.h"
#include "effects/effect_tables.h"

namespace cybrawl {

namespace {

// Leaving a cell empties it, or leaves a fresh mine when mine laying is on and ammo allows.
// The command, not the laying, pays the ammo.
void leave_cell(Battle& b) {
    BattleState& s = b.state;
    Unit& u = s.current();
    Cell here = cell_of_unit(s, s.current_unit);
    if (u.ammo > 1 && u.laying_mines == 1) {
        write_cell(s, here, kMineCell);
        paint_sprite(b, Sprite::Mine, u.pos_x, u.pos_y);
    } else {
        write_cell(s, here, kEmptyCell);
    }
}

void take_step(BattleState& s, Step step) {
    Unit& u = s.current();
    u.pos_x = add16(u.pos_x, step.columns * s.cell_w);
    u.pos_y = add16(u.pos_y, step.rows * s.cell_h);
    s.note_vitals(u);  // and what a flag or a mine in the new cell then does to the unit
    write_cell(s, cell_of_unit(s, s.current_unit), s.current_unit);
}

}  // namespace

void move_unit(Battle& b, MoveDirection direction) {
    BattleState& s = b.state;
    Unit& u = s.current();
    u.bumped = 0;

    Step step = step_of(u.heading);
    if (direction == MoveDirection::Backward) step = {-step.columns, -step.rows};
    // A target beyond the grid (a unit on the outer ring stepping outward) faults here,
    // before anything has changed.
    int16_t target = read_cell(s, cell_of_unit(s, s.current_unit, step.columns, step.rows));

    const int16_t overload = damage_fraction(s, kCellEffects.overload_factor);
    const int16_t mine_damage = damage_fraction(s, kCellEffects.mine_factor);
    if (target == kFlagCell) {
        request_sound(b, SoundRequest::Flag);
        leave_cell(b);
        take_step(s, step);
        if (u.damage != 0) {
            u.damage = 0;
            append_effect_line(s, s.current_unit, {" takes flag and resets damage to 0!"});
            u.ammo = add16(u.ammo, kCellEffects.flag_ammo);
        } else {
            paint_sprite(b, Sprite::Explode, u.pos_x, u.pos_y);
            refresh_battle_picture(b);
            u.damage = overload;
            append_effect_line(s, s.current_unit,
                               {" takes flag at full power overloading system doing ", macro_text(overload),
                                " damage!"});
            u.burn_rate = add16(u.burn_rate, kCellEffects.overload_burn);
        }
    } else if (target == kMineCell) {
        request_sound(b, SoundRequest::Boom);
        leave_cell(b);
        take_step(s, step);
        u.damage = add16(u.damage, mine_damage);
        append_effect_line(s, s.current_unit, {" lands on a mine taking ", macro_text(mine_damage), " damage!"});
        u.burn_rate = add16(u.burn_rate, kCellEffects.mine_burn);
        paint_sprite(b, Sprite::Explode, u.pos_x, u.pos_y);
        refresh_battle_picture(b);
    } else if (target != kEmptyCell) {
        u.bumped = 1;
    } else {
        leave_cell(b);
        take_step(s, step);
    }
}

}  // namespace cybrawl
