// Placeholder until this operation is built.
#include "engine/battle_display.h"
namespace cybrawl {
void paint_sprite(Battle& b, std::string_view picture, double x, double y) { b.port->paint_sprite(picture, x, y); }
void refresh_battle_picture(Battle& b) { b.port->refresh_battle_picture(); }
void draw_unit_after_turn(Battle&, int, bool) {}
}  // namespace cybrawl
