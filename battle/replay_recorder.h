// Records a battle into a Replay while it plays. The recorder stands between the battle and its
// port: it passes every call on unchanged (so the battle plays exactly as without it) and keeps
// what the picture was asked to draw; at the start, after each pass and at the end the turn loop
// hands it the battle to note the units, the map, the texts and the summary.
//
// Recording is optional: a Battle with no recorder (the default) pays nothing.
//   ReplayRecorder recorder(b, seed);   // the seed the battle's generator started from
//   b.port = &recorder; b.recorder = &recorder;   // before start_battle / the first step_battle
//   ... play ...
//   b.port = &recorder.inner(); b.recorder = nullptr;
//   Replay replay = recorder.take();
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "base/battle.h"
#include "battle/replay_data.h"

namespace cybrawl {

class ReplayRecorder : public BattlePort {
public:
    // Passes the calls on to the battle's port as it is now.
    ReplayRecorder(const Battle& b, uint64_t seed) : inner_(b.port), battle_(&b), seed_(seed) {}
    ReplayRecorder(const ReplayRecorder&) = delete;
    ReplayRecorder& operator=(const ReplayRecorder&) = delete;

    BattlePort& inner() const { return *inner_; }
    // The finished replay (or what there is of it); the recorder starts empty again.
    Replay take();
    const Replay& replay() const { return replay_; }

    // Called by the turn loop and the results (through the hooks below).
    void battle_started(const Battle& b);
    void pass_played(const Battle& b);
    void battle_finished(const Battle& b);

    // BattlePort: everything passes through; the picture's calls are also kept.
    void paint_sprite(std::string_view picture, double x, double y) override;
    void draw_square(double x, double y, double w, double h, int palette_colour) override;
    void set_picture_background(std::string_view picture) override;
    void pause(Pause kind) override;
    void play_sound(SoundRequest request) override;

    void refresh_battle_picture() override { inner_->refresh_battle_picture(); }
    void load_battle_sprites() override { inner_->load_battle_sprites(); }
    void place_name_label(int slot, double left, double top, std::string_view caption) override {
        inner_->place_name_label(slot, left, top, caption);
    }
    void show_name_label(int slot, bool visible) override { inner_->show_name_label(slot, visible); }
    void set_status_label(int slot, std::string_view caption) override { inner_->set_status_label(slot, caption); }
    void show_status_label(int slot, bool visible) override { inner_->show_status_label(slot, visible); }
    void refresh_status_labels() override { inner_->refresh_status_labels(); }
    bool shows_status() const override { return inner_->shows_status(); }
    void show_debug_labels(bool visible) override { inner_->show_debug_labels(visible); }
    void update_debug_display(const DebugDisplayValues& values) override { inner_->update_debug_display(values); }
    void show_summary_button(bool visible) override { inner_->show_summary_button(visible); }
    void show_screen(Screen screen) override { inner_->show_screen(screen); }
    void hide_load_screen() override { inner_->hide_load_screen(); }
    void set_load_caption(std::string_view caption) override { inner_->set_load_caption(caption); }
    void show_load_animation(std::string_view picture) override { inner_->show_load_animation(picture); }
    void set_progress(int value) override { inner_->set_progress(value); }
    void open_sound_effects() override { inner_->open_sound_effects(); }
    void close_sound() override { inner_->close_sound(); }
    void yield() override { inner_->yield(); }
    void message_box(std::string_view text) override { inner_->message_box(text); }
    void beep() override { inner_->beep(); }
    void set_caption(std::string_view caption) override { inner_->set_caption(caption); }

private:
    void take_cell_changes(const BattleState& s);
    struct RecentPicture;
    int16_t picture_number(std::string_view picture);
    int16_t indexed_picture(std::string_view picture, RecentPicture* recent);
    void add_effect_cell(ReplayEffectKind kind, ReplayCell cell);
    ReplayCell cell_at(double x, double y) const;
    void take_texts(const Battle& b);
    void take_unit_states(const Battle& b);
    void close_open_pass();

    BattlePort* inner_;
    const Battle* battle_;
    uint64_t seed_;
    bool started_ = false;   // battle_started has been called
    bool finished_ = false;  // and battle_finished
    // Written in place as the battle plays; after the start its last pass is the open one, the pass
    // being played, until battle_finished closes it.
    Replay replay_;
    // Looked up by the painted name without making a string of it: every paint asks.
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };
    std::unordered_map<std::string, int16_t, NameHash, std::equal_to<>> picture_index_;
    // What each picture's paints tell (a ReplayEffectKind), by picture number: kNoMeaning for most.
    static constexpr int8_t kNoMeaning = -1;
    std::vector<int8_t> picture_meanings_;
    struct RecentPicture {
        uint64_t head = 0;  // the name's first eight bytes
        uint64_t tail = 0;  // and its last eight
        uint8_t size = 0;   // 0: an empty slot
        int16_t number = 0;
    };
    static constexpr std::size_t kRecentPictures = 256;  // slots by the top eight bits of a key's hash
    std::array<RecentPicture, kRecentPictures> recent_pictures_{};
    std::vector<int16_t> last_cells_;      // the map's cells at the end of the last pass
    std::size_t play_by_play_seen_ = 0;  // play-by-play text taken so far
    std::size_t trace_seen_ = 0;         // Debug Watch text taken so far
};

// The hooks the battle floor calls; nothing happens when the battle has no recorder. The grid's
// changed rows are the recorder's to clear once it has looked at them.
inline void record_battle_start(Battle& b) {
    if (!b.recorder) return;
    b.recorder->battle_started(b);
    b.state.battle_grid.changed_rows = 0;
}
inline void record_pass(Battle& b) {
    if (!b.recorder) return;
    b.recorder->pass_played(b);
    b.state.battle_grid.changed_rows = 0;
}
inline void record_battle_end(const Battle& b) {
    if (b.recorder) b.recorder->battle_finished(b);
}

}  // namespace cybrawl
