#pragma once
#include <string_view>
#include "base/battle.h"
namespace cybrawl {
// Paints a picture stretched to one cell with its top-left corner at (x, y).
void paint_sprite(Battle& b, std::string_view picture, double x, double y);
void refresh_battle_picture(Battle& b);
// The display side of the end of a unit's turn: the walking frame, the watched unit's square
// and, with `redraw`, the name label and a refresh. The interpreter decides `redraw`.
void draw_unit_after_turn(Battle& b, int slot, bool redraw);
// The same for a turn that already knows whether its unit is the watched one.
void draw_unit_after_turn(Battle& b, int slot, bool redraw, bool watched);
// The battle picture's scale; cell_w / cell_h follow it, each only when its value is above 0.
void set_picture_scale(Battle& b, double width, double height);
// True when `slot` is the unit named in the debug unit box.
bool is_watched_unit(const Battle& b, int slot);
}  // namespace cybrawl
