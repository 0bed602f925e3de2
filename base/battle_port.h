// Everything the core asks of the window. The CLI uses this class as it is: every call does
// nothing. The game window overrides what it draws; tests override what they record.
#pragma once

#include <cstdint>
#include <string_view>

namespace cybrawl {

enum class Screen { BattleMode, LoadSequence, Setup, Summary };

// The short visible pauses of effects; the window sleeps, the CLI does not wait.
enum class Pause { ScanFlash, Blast, PassDelay };

// What the battle asks the sound to do. The values are the game's request numbers, which the
// state keeps in `sound_request`.
enum class SoundRequest : int16_t {
    CdStart = 1,  // start the background CD audio
    Boom = 2,
    Flag = 3,
    Shoot = 4,
    Death = 5,
};

// Key codes the battle picture hands to the battle: these four by name, letters and digits as
// their upper-case character codes, anything else as 0.
namespace keys {
inline constexpr int kBackspace = 8;
inline constexpr int kEnter = 13;
inline constexpr int kEscape = 27;
inline constexpr int kSpace = 32;
}  // namespace keys

// Values of the debug display for the watched unit; `routine` is empty when unchanged.
struct DebugDisplayValues {
    std::string_view routine;
    std::string_view command;
    std::string_view random;
    std::string_view shield;
    std::string_view scan;
};

class BattlePort {
public:
    virtual ~BattlePort() = default;

    // Battle picture. Positions and sizes are in picture units.
    virtual void paint_sprite(std::string_view /*picture*/, double /*x*/, double /*y*/) {}
    virtual void draw_square(double /*x*/, double /*y*/, double /*w*/, double /*h*/, int /*palette_colour*/) {}
    virtual void set_picture_background(std::string_view /*picture*/) {}
    virtual void refresh_battle_picture() {}
    virtual void load_battle_sprites() {}

    // Labels on the battle picture; slots are 1..10.
    virtual void place_name_label(int /*slot*/, double /*left*/, double /*top*/, std::string_view /*caption*/) {}
    virtual void show_name_label(int /*slot*/, bool /*visible*/) {}
    virtual void set_status_label(int /*slot*/, std::string_view /*caption*/) {}
    virtual void show_status_label(int /*slot*/, bool /*visible*/) {}
    virtual void refresh_status_labels() {}
    // Whether the status labels, the pass caption, the name labels and the debug display are shown
    // at all. A port that shows nothing (the command line's) spares the core building them every
    // pass and turn.
    virtual bool shows_status() const { return false; }
    virtual void show_debug_labels(bool /*visible*/) {}
    virtual void update_debug_display(const DebugDisplayValues& /*values*/) {}
    virtual void show_summary_button(bool /*visible*/) {}

    // Screens and the map load panel.
    virtual void show_screen(Screen /*screen*/) {}
    virtual void hide_load_screen() {}
    virtual void set_load_caption(std::string_view /*caption*/) {}  // "Loading" / "Compiling"
    virtual void show_load_animation(std::string_view /*picture*/) {}
    virtual void set_progress(int /*value*/) {}                      // 0..1540

    virtual void open_sound_effects() {}
    virtual void play_sound(SoundRequest /*request*/) {}
    virtual void close_sound() {}

    virtual void pause(Pause /*kind*/) {}
    // Between two steps of a battle played in one go (start_battle, run_battle, load_battle_map):
    // after every map cell and every pass. A front end that runs the steps itself from its own
    // event loop (the window) paces them there and never sees this.
    virtual void yield() {}
    virtual void message_box(std::string_view /*text*/) {}
    virtual void beep() {}
    virtual void set_caption(std::string_view /*caption*/) {}
};

}  // namespace cybrawl
