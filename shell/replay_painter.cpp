/*
 * Brings a battle picture's canvas to a chosen pass of a replay by replaying draws on top of what
 * is already there. Sprites and squares accumulate from pass to pass, so passes must be drawn in
 * order and none skipped. Labels do not accumulate: they are rebuilt from the shown pass alone,
 * after the drawing and before the refresh.
 */
#include "shell/replay_painter.h"

#include "base/numbers.h"
#include "shell/battle_picture.h"
#include "shell/picture_library.h"
#include "shell/qt_battle_port.h"

namespace cybrawl::shell {

namespace {

constexpr int kWatchedSquareColour = 12;  // as the live battle marks the watched unit

}  // namespace

void ReplayPainter::draw_pass(const Replay& replay, const ReplayPassView& pass) {
    const double cell_w = picture_.scale_width() / kMapColumns;
    const double cell_h = picture_.scale_height() / kMapRows;
    one_by_one_.clear();
    append_picture_draws(replay, pass, one_by_one_);
    for (const ReplayDraw& draw : one_by_one_) {
        const double x = draw.column * cell_w;
        const double y = draw.row * cell_h;
        if (draw.kind == ReplayDrawKind::Sprite) {
            // A picture index outside the replay's table skips this one draw; the rest of the pass
            // still gets drawn.
            if (draw.picture < 0 || static_cast<size_t>(draw.picture) >= replay.pictures.size()) continue;
            const std::string& name = replay.pictures[static_cast<size_t>(draw.picture)];
            const QImage& image = pictures_.picture(name);
            picture_.paint_cell_picture(image, image.isNull() ? PictureLibrary::stand_in_colour(name) : QColor(), x, y);
        } else if (draw.kind == ReplayDrawKind::WatchedSquare) {
            // The marker sits one side length in from the cell's corner: at a scale width of 1350
            // it is 10 wide and starts at x + 10.
            const double side_w = picture_.scale_width() / 135;
            const double side_h = picture_.scale_height() / 96;
            picture_.fill_rect(x + side_w, y + side_h, side_w, side_h, palette_colour(kWatchedSquareColour));
        }
    }
}

// "NAME (damage,fuel)" up and to the right of each living unit, as the live battle labels it.
void ReplayPainter::place_labels(const Replay& replay, std::size_t pass_index) {
    const double cell_w = picture_.scale_width() / kMapColumns;
    const double cell_h = picture_.scale_height() / kMapRows;
    // Hide every label first, because units skipped below would otherwise keep theirs from an
    // earlier pass.
    for (int slot = 1; slot <= kMaxUnits; ++slot) picture_.show_name_label(slot, false);
    const ReplayUnitRows units = replay.units_at(pass_index);
    for (size_t k = 0; k < units.size() && k < replay.units.size(); ++k) {
        const ReplayUnitPass& u = units[k];
        const int slot = replay.units[k].slot;
        if (slot < 1 || slot > kMaxUnits || !u.alive) continue;
        std::string caption(trim_spaces(replay.units[k].name));
        caption += " (";
        append_macro_text(caption, u.damage);
        caption += ',';
        append_macro_text(caption, u.fuel);
        caption += ')';
        // A unit at column 3, row 5 gets its label at 4 cells across and 4 down.
        picture_.place_name_label(slot, (u.column + 1) * cell_w, (u.row - 1) * cell_h, caption);
        picture_.show_name_label(slot, true);
    }
}

void ReplayPainter::show(const Replay& replay, int index) {
    if (replay.empty()) return;
    index = std::clamp(index, 0, static_cast<int>(replay.pass_count()) - 1);
    // Replays are told apart by address only, so new contents at the same address need forget()
    // first.
    if (&replay != replay_ || index < drawn_) drawn_ = -1;
    replay_ = &replay;
    if (drawn_ < 0) {
        picture_.prepare_canvas();
        const QImage& background = pictures_.picture(replay.background);
        picture_.set_background(background, background.isNull() ? PictureLibrary::stand_in_colour(replay.background)
                                                                : QColor());
    }
    // With drawn_ at 4 and index 7 this draws 5, 6 and 7; after a reset to -1 it draws 0 to 7.
    for (int k = drawn_ + 1; k <= index; ++k) draw_pass(replay, replay.pass(static_cast<size_t>(k)));
    drawn_ = index;
    place_labels(replay, static_cast<size_t>(index));
    picture_.refresh();
}

}  // namespace cybrawl::shell
