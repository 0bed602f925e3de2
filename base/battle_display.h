#pragma once
#include <span>
#include <string_view>
#include "base/battle.h"
#include "base/sprites.h"
namespace cybrawl {
// Paints a picture stretched to one cell with its top-left corner at pixel (x, y). Inline: the
// turn loop paints every turn, and the port call is the whole of it unless a replay is kept.
inline void paint_sprite(Battle& b, Sprite sprite, int x, int y) {
    b.port->paint_sprite(sprite_name(sprite), x, y);
    if (b.picture_log) b.picture_log->painted(sprite, x, y);
}
// A scan's flash on the cells at `cells` (pixels): `flash` on each, a moment's pause, grass again.
void flash_scanned_cells(Battle& b, Sprite flash, std::span<const PixelPoint> cells);
// Holds the picture for a moment so an effect shows (a scan flash, a blast).
inline void pause_picture(Battle& b, Pause kind) {
    b.port->pause(kind);
    if (b.picture_log) b.picture_log->paused(kind);
}
// The picture the battle picture is filled with before the map is drawn.
inline void set_picture_background(Battle& b, std::string_view picture) {
    b.port->set_picture_background(picture);
    if (b.picture_log) b.picture_log->background_set(picture);
}
inline void refresh_battle_picture(Battle& b) { b.port->refresh_battle_picture(); }
// The display side of the end of a unit's turn: the walking frame, the watched unit's square
// and, with `redraw`, the name label and a refresh. The interpreter decides `redraw`.
void draw_unit_after_turn(Battle& b, int slot, bool redraw);
// The same for a turn that already knows whether its unit is the watched one.
void draw_unit_after_turn(Battle& b, int slot, bool redraw, bool watched);
// The battle picture's scale; cell_w / cell_h follow it, each only when its value is above 0.
void set_picture_scale(Battle& b, double width, double height);
// Reads the debug unit box again; is_watched_unit calls it when the box's text has changed.
void read_watched_unit(const Battle& b);
// True when `slot` is the unit named in the debug unit box. Asked every turn, so the usual case
// (the box unchanged since the last turn) is inline and compares the text only.
inline bool is_watched_unit(const Battle& b, int slot) {
    if (!b.watched_unit_read || b.watched_unit_text != b.settings.debug_unit) read_watched_unit(b);
    return b.watched_unit == slot;
}
}  // namespace cybrawl
