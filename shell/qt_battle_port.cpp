#include "shell/qt_battle_port.h"

#include <QApplication>
#include <QSlider>
#include <QThread>

#include "shell/battle_mode_screen.h"
#include "shell/battle_picture.h"
#include "shell/load_overlay.h"
#include "shell/main_window.h"
#include "shell/summary_screen.h"

namespace cybrawl::shell {

namespace {

// Each byte becomes the character with the same code, so bytes above 127 need no decoding and
// cannot fail. The size is passed along because a string_view need not end in a zero byte.
QString text_of(std::string_view bytes) {
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// Every picture a battle paints, loaded as it starts so no file is read in the middle of a turn.
const char* const kBattleSprites[] = {
    "mek_n.bmp", "mek_e.bmp", "mek_s.bmp", "mek_w.bmp", "mek_n2.bmp", "mek_e2.bmp", "mek_s2.bmp", "mek_w2.bmp",
    "scan_n.bmp", "scan_e.bmp", "scan_s.bmp", "scan_w.bmp", "scan_x.bmp", "fire_n.bmp", "fire_e.bmp",
    "fire_s.bmp", "fire_w.bmp", "misile_n.bmp", "misile_e.bmp", "misile_s.bmp", "misile_w.bmp", "explode.bmp",
    "explode1.bmp", "explode2.bmp", "explode3.bmp", "explode4.bmp", "explode5.bmp", "explode6.bmp",
    "explode7.bmp", "explode8.bmp", "explode9.bmp", "grass.bmp", "start.bmp", "flag.bmp", "mine.bmp",
};

}  // namespace

QColor palette_colour(int index) {
    static const QColor colours[16] = {
        {0, 0, 0},       {0, 0, 128},   {0, 128, 0},   {0, 128, 128},   {128, 0, 0},   {128, 0, 128},
        {128, 128, 0},   {192, 192, 192}, {128, 128, 128}, {0, 0, 255}, {0, 255, 0},   {0, 255, 255},
        {255, 0, 0},     {255, 0, 255}, {255, 255, 0}, {255, 255, 255},
    };
    // The mask keeps the low four bits, so every int lands inside the table: 16 wraps to 0 (black)
    // and -1 gives 15 (white).
    return colours[index & 15];
}

int QtBattlePort::delay_ms(int original_ms) const {
    // Tested before the slider is read, so a closing window waits for nothing whatever the speed
    // is.
    if (window_.closing()) return 0;
    const int speed = window_.battle_mode_screen()->speed()->value();
    const int slowest = BattleModeScreen::kFastest;
    // Falls in a straight line from the full time at speed 0 to nothing at kFastest: with the
    // slider halfway, 60 ms becomes 30 ms. The multiplication must come first, since in whole
    // numbers the fraction alone would be 0 for any speed above 0.
    return original_ms * (slowest - speed) / slowest;
}

void QtBattlePort::paint_sprite(std::string_view picture, double x, double y) {
    const QImage& image = window_.pictures().picture(picture);
    // The colour counts only when the image is null; otherwise an invalid default QColor goes
    // along with it.
    window_.battle_mode_screen()->picture()->paint_cell_picture(
        image, image.isNull() ? PictureLibrary::stand_in_colour(picture) : QColor(), x, y);
}

void QtBattlePort::draw_square(double x, double y, double w, double h, int colour) {
    window_.battle_mode_screen()->picture()->fill_rect(x, y, w, h, palette_colour(colour));
}

void QtBattlePort::set_picture_background(std::string_view picture) {
    const QImage& image = window_.pictures().picture(picture);
    window_.battle_mode_screen()->picture()->set_background(
        image, image.isNull() ? PictureLibrary::stand_in_colour(picture) : QColor());
}

void QtBattlePort::refresh_battle_picture() { window_.battle_mode_screen()->picture()->refresh(); }

void QtBattlePort::load_battle_sprites() {
    // The returned images are dropped, as the calls are made only to have the library load each
    // name ahead of its first use.
    for (const char* name : kBattleSprites) window_.pictures().picture(name);
}

void QtBattlePort::place_name_label(int slot, double left, double top, std::string_view caption) {
    window_.battle_mode_screen()->picture()->place_name_label(slot, left, top, caption);
}

void QtBattlePort::show_name_label(int slot, bool visible) {
    window_.battle_mode_screen()->picture()->show_name_label(slot, visible);
}

void QtBattlePort::set_status_label(int slot, std::string_view caption) {
    window_.summary_screen()->set_status(slot, caption);
}

void QtBattlePort::show_status_label(int slot, bool visible) { window_.summary_screen()->show_status(slot, visible); }

void QtBattlePort::show_debug_labels(bool visible) { window_.battle_mode_screen()->picture()->show_debug_labels(visible); }

void QtBattlePort::update_debug_display(const DebugDisplayValues& values) {
    window_.battle_mode_screen()->picture()->update_debug_display(values);
}

void QtBattlePort::show_summary_button(bool visible) {
    window_.battle_mode_screen()->picture()->show_summary_button(visible);
    window_.battle_mode_screen()->show_battle_over(visible);
}

void QtBattlePort::show_screen(Screen screen) {
    switch (screen) {
    case Screen::BattleMode: window_.show_battle_mode(); break;
    case Screen::LoadSequence:
        // From here on step_delay_ms works from 2 ms a map cell instead of 60 ms a pass. Showing
        // another screen does not end this; only hide_load_screen does.
        loading_ = true;
        window_.show_overlay(window_.load_overlay());
        break;
    case Screen::Setup: window_.enter_setup(); break;
    case Screen::Summary: window_.show_summary(); break;
    }
}

void QtBattlePort::hide_load_screen() {
    loading_ = false;
    window_.hide_load_overlay();
}

void QtBattlePort::set_load_caption(std::string_view caption) { window_.load_overlay()->set_caption(text_of(caption)); }

void QtBattlePort::show_load_animation(std::string_view picture) {
    window_.load_overlay()->show_frame(window_.pictures().picture(picture));
}

void QtBattlePort::set_progress(int value) { window_.load_overlay()->set_progress(value); }

void QtBattlePort::open_sound_effects() { window_.sound().open_sound_effects(); }

void QtBattlePort::play_sound(SoundRequest request) {
    // The settings are looked up again for each request, so a change to them counts from the next
    // sound on.
    const BattleSettings& settings = window_.battle().settings;
    window_.sound().play_sound(request, settings.sound_effects, settings.cd_audio);
}

void QtBattlePort::close_sound() { window_.sound().close_sound(); }

// The effect stays on screen for the pause: what was refreshed is drawn now, then the wait.
void QtBattlePort::pause(Pause kind) {
    // Every kind other than ScanFlash and Blast takes the 200 ms pass delay.
    const int original = kind == Pause::ScanFlash ? Pacing::kScanFlashMs
                         : kind == Pause::Blast   ? Pacing::kBlastMs
                                                  : Pacing::kPassDelayMs;
    const int ms = delay_ms(original);
    // With no wait there is no forced repaint either, which keeps the effects from slowing a
    // battle at top speed.
    if (ms <= 0) return;
    window_.battle_mode_screen()->picture()->repaint_now();
    // This blocks the thread without running the event loop, so clicks and ordinary scheduled
    // repaints are held up until it returns.
    QThread::msleep(static_cast<unsigned long>(ms));
}

void QtBattlePort::message_box(std::string_view text) { window_.show_message(text_of(text)); }

void QtBattlePort::beep() { QApplication::beep(); }

void QtBattlePort::set_caption(std::string_view caption) { window_.setWindowTitle(text_of(caption)); }

}  // namespace cybrawl::shell
