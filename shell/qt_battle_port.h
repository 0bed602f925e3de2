// The window's side of the battle port: drawing into the battle picture, the labels on it, the
// screens a battle switches, sounds, message boxes, and the pacing that makes a battle watchable.
#pragma once

#include <QColor>

#include "base/battle_port.h"

namespace cybrawl::shell {

class MainWindow;

// Real pauses at the standard pacing; the speed control scales them down to nothing. A pass and a
// map cell are paced by the battle's driver, the effects by the port's own short waits.
struct Pacing {
    static constexpr int kScanFlashMs = 40;
    static constexpr int kBlastMs = 60;
    static constexpr int kPassDelayMs = 200;  // debug display on
    static constexpr int kPassMs = 60;        // every pass: slow enough to follow each move
    static constexpr int kMapCellMs = 2;      // every map cell of the load
};

class QtBattlePort : public BattlePort {
public:
    explicit QtBattlePort(MainWindow& window) : window_(window) {}
    bool shows_status() const override { return true; }

    void paint_sprite(std::string_view picture, double x, double y) override;
    void draw_square(double x, double y, double w, double h, int palette_colour) override;
    void set_picture_background(std::string_view picture) override;
    void refresh_battle_picture() override;
    void load_battle_sprites() override;

    void place_name_label(int slot, double left, double top, std::string_view caption) override;
    void show_name_label(int slot, bool visible) override;
    void set_status_label(int slot, std::string_view caption) override;
    void show_status_label(int slot, bool visible) override;
    void show_debug_labels(bool visible) override;
    void update_debug_display(const DebugDisplayValues& values) override;
    void show_summary_button(bool visible) override;

    void show_screen(Screen screen) override;
    void hide_load_screen() override;
    void set_load_caption(std::string_view caption) override;
    void show_load_animation(std::string_view picture) override;
    void set_progress(int value) override;

    void open_sound_effects() override;
    void play_sound(SoundRequest request) override;
    void close_sound() override;

    void pause(Pause kind) override;
    void message_box(std::string_view text) override;
    void beep() override;
    void set_caption(std::string_view caption) override;

    // Milliseconds a pause or a step waits at the current speed; 0 when closing.
    int delay_ms(int original_ms) const;
    // What the battle's next step should take: a map cell while the load screen shows, else a pass.
    int step_delay_ms() const { return delay_ms(loading_ ? Pacing::kMapCellMs : Pacing::kPassMs); }

private:
    MainWindow& window_;
    bool loading_ = false;  // between the load screen's showing and hiding
};

// Colour `index` of the standard 16-colour palette (12 = light red).
QColor palette_colour(int index);

}  // namespace cybrawl::shell
