#pragma once
#include <string_view>
#include "engine/battle.h"
namespace cybrawl {
// Paints a picture stretched to one cell with its top-left corner at (x, y).
void paint_sprite(Battle& b, std::string_view picture, double x, double y);
void refresh_battle_picture(Battle& b);
// The display side of the end of a unit's turn.
void draw_unit_after_turn(Battle& b, int slot, bool redraw);
}  // namespace cybrawl
