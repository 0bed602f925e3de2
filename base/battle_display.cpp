// Drawing of a battle through the port: sprites, the walking frames, the watched unit's marker
// and the name labels.
#include "base/battle_display.h"

#include "base/numbers.h"

namespace cybrawl {

namespace {

// Light red of the standard 16-colour palette.
constexpr int kWatchedSquareColour = 12;

}  // namespace

void flash_scanned_cells(Battle& b, Sprite flash, std::span<const PixelPoint> cells) {
    // The port is told paint by paint; a replay keeps the flash in one go, a scan being the
    // commonest line of a battle.
    for (const PixelPoint& cell : cells) b.port->paint_sprite(sprite_name(flash), cell.x, cell.y);
    refresh_battle_picture(b);
    b.port->pause(Pause::ScanFlash);
    for (const PixelPoint& cell : cells) b.port->paint_sprite(sprite_name(Sprite::Grass), cell.x, cell.y);
    if (b.picture_log) b.picture_log->scan_flashed(flash, cells);
}

// The picture spans the whole 45 x 32 map, so a cell is width / 45 by height / 32, rounded to a
// whole number: a width of 675 gives cell_w 15. A value of zero or below leaves that axis
// untouched.
void set_picture_scale(Battle& b, double width, double height) {
    if (width > 0) {
        b.picture_width = width;
        b.state.cell_w = static_cast<int16_t>(round_half_even(width / kMapColumns));
    }
    if (height > 0) {
        b.picture_height = height;
        b.state.cell_h = static_cast<int16_t>(round_half_even(height / kMapRows));
    }
}

void read_watched_unit(const Battle& b) {
    b.watched_unit_text = b.settings.debug_unit;
    b.watched_unit = numeric_prefix(b.settings.debug_unit);
    b.watched_unit_read = true;
}

void draw_unit_after_turn(Battle& b, int slot, bool redraw) {
    draw_unit_after_turn(b, slot, redraw, is_watched_unit(b, slot));
}

void draw_unit_after_turn(Battle& b, int slot, bool redraw, bool watched) {
    BattleState& s = b.state;
    Unit& u = s.unit(slot);
    if (u.unit_dead == 0) {
        bool first_frame = u.anim_frame == 1;
        u.anim_frame = next_walking_frame(u.anim_frame);
        s.walking_stepped |= uint32_t{1} << slot;
        // Only the port is told: a replay has the frame from the unit's rows and places it itself.
        if (u.heading >= kNorth && u.heading <= kWest)
            b.port->paint_sprite(sprite_name(facing(first_frame ? Sprite::MekN : Sprite::MekN2, u.heading)), u.pos_x, u.pos_y);
        if (watched) {
            // The middle third of the unit's cell.
            double side_w = b.picture_width / 135;
            double side_h = b.picture_height / 96;
            b.port->draw_square(u.pos_x + side_w, u.pos_y + side_h, side_w, side_h, kWatchedSquareColour);
            if (b.picture_log) b.picture_log->square_drawn(u.pos_x + side_w, u.pos_y + side_h, side_w, side_h);
        }
    }
    if (!redraw) return;
    s.missile_impact = 0;
    if (b.settings.show_unit_names && b.port->shows_status()) {
        std::string& caption = b.caption_buffer;
        caption.assign(trim_spaces(u.unit_name));
        caption += " (";
        append_macro_text(caption, u.damage);
        caption += ',';
        append_macro_text(caption, u.fuel);
        caption += ')';
        b.port->place_name_label(slot, u.pos_x + s.cell_w, u.pos_y - s.cell_h, caption);
    }
    refresh_battle_picture(b);
}

}  // namespace cybrawl
