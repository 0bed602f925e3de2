// Records a battle into a Replay while it plays. The battle tells the recorder what its picture
// was asked to draw (through Battle::picture_log, beside the port, so the battle plays exactly as
// without it), all but the units' walking frames, which their rows give; at the start, after each
// pass and at the end the turn loop hands it the battle to note the units, the map, the texts and
// the summary. Which units' numbers the battle wrote, and whose turn drew, it reads from the state.
//
// Recording is optional: a Battle with no recorder (the default) pays a pointer check per draw.
//   ReplayRecorder recorder(b, seed);   // the seed the battle's generator started from
//   attach_recorder(b, recorder);       // before start_battle / the first step_battle
//   ... play ...
//   detach_recorder(b);
//   Replay replay = recorder.take();
//   ... write or show it; then the next battle's recorder may record into its memory:
//   ReplayRecorder next(b, next_seed, std::move(replay));
#pragma once

#include <array>
#include <climits>
#include <cstddef>
#include <string>
#include <string_view>

#include "base/battle.h"
#include "base/sprites.h"
#include "battle/pixel_axis.h"
#include "battle/replay_data.h"

namespace cybrawl {

class ReplayRecorder final : public PictureLog {
public:
    // A replay no longer needed lends its memory: battle after battle, fresh memory for the lists
    // costs more than filling them.
    ReplayRecorder(const Battle& b, uint64_t seed, Replay spent = {});
    ReplayRecorder(const ReplayRecorder&) = delete;
    ReplayRecorder& operator=(const ReplayRecorder&) = delete;

    // The finished replay (or what there is of it); the recorder starts empty again.
    Replay take();

    // Called by the turn loop and the results (through the hooks below).
    void battle_started(const Battle& b);
    void pass_played(const Battle& b);
    void battle_finished(const Battle& b);

    // PictureLog: the picture's draws, as the battle asked for them.
    void painted(Sprite sprite, int x, int y) override;
    void scan_flashed(Sprite flash, std::span<const PixelPoint> cells) override;
    void square_drawn(double x, double y, double w, double h) override;
    void paused(Pause kind) override;
    void background_set(std::string_view picture) override;

private:
    // The most cells a scan flashes at once (all eight neighbours), and the last of a pass's
    // effect cells a flash kept as one draw may start at (a draw's field holds it).
    static constexpr std::size_t kMaxScanCells = 8;
    static constexpr std::size_t kMaxFirstCell = INT16_MAX;
    [[gnu::noinline]] void scan_flashed_one_by_one(Sprite flash, std::span<const PixelPoint> cells);
    void take_cell_changes(const BattleState& s);
    // The sprite's number among the replay's pictures, given on its first paint. Out of line: a
    // paint asks the table and comes here some thirty times a battle, so the paint stays lean.
    [[gnu::noinline]] int16_t new_picture_number(Sprite sprite);
    [[gnu::noinline]] void painted_an_effect(Sprite sprite, int x, int y);
    [[gnu::noinline]] void painted_the_long_way(Sprite sprite, int x, int y);
    // Inline: the short path of effect paints asks it, and it is short itself. An effect's cells
    // given from first_cell on (already among the effect cells) join the pass's last effect when
    // it is of the same kind and unit.
    [[gnu::always_inline]] inline void add_effect_cell(ReplayEffectKind kind, ReplayCell cell);
    [[gnu::always_inline]] inline void add_effect_cells(ReplayEffectKind kind, std::size_t first_cell, std::size_t count);
    // A new pass in the replay, the one the battle plays next.
    void open_pass(long long number);
    // The cell of a pixel a paint the long way names: at the scale last seen where the axes cover
    // it, else at the battle's scale, seen anew.
    ReplayCell pixel_cell(int x, int y);
    bool keep_scale_current();
    void take_texts(const Battle& b);
    void take_unit_states();
    // The units alive now: those whose walking frame is expected to step every pass.
    void list_the_living();
    void take_every_unit_state(bool first_pass);
    // The vitals of the unit in `slot` at the poll of `parity` are not the ones expected of it: its
    // row is noted where it is not the expected row, and what is expected next is made from `now`.
    // Out of line: most passes most units' are as expected.
    [[gnu::noinline]] void vitals_changed(int slot, const UnitVitals& now, unsigned parity);
    void unit_taken(std::size_t i, const ReplayUnitPass& expected, const ReplayUnitPass& row);
    void add_keyframe();
    // A pixel's cell, and a unit's row, at the scale of the axes (the battle's when last seen).
    // Inline: a changed unit asks for one or two.
    ReplayCell cell_at_known_scale(int x, int y) const {
        if (across_.covers(x) && down_.covers(y)) return {across_.cell_of(x), down_.cell_of(y)};
        return cell_beyond_the_axes(x, y);
    }
    ReplayCell cell_beyond_the_axes(int x, int y) const;
    ReplayUnitPass row_at_known_scale(const UnitVitals& u) const;
    void close_open_pass();

    // Each sprite's number among the replay's pictures, -1 until it is first painted: in one table
    // for the sprites that tell nothing more of the pass (no ReplayEffectKind), which the short
    // path of a paint asks alone, and in the other for the rest, which painted_an_effect asks.
    static constexpr std::array<int16_t, kSpriteCount> kNoNumbers = [] {
        std::array<int16_t, kSpriteCount> numbers{};
        numbers.fill(-1);
        return numbers;
    }();
    // A unit's vitals as three words, bytes 0..7, 8..15 and 14..21, compared at once. The recorder
    // keeps its copy in whole words: a word read just after parts of it were written waits for
    // them to land, and the poll would wait on every living unit every pass.
    struct VitalsWords {
        uint64_t front = 0;
        uint64_t middle = 0;
        uint64_t back = 0;  // score, unit_dead, laying_mines, anim_frame
    };
    static VitalsWords words_of(const UnitVitals& u);
    static UnitVitals vitals_of(const VitalsWords& words);
    // The vitals each unit is expected to show at the polls to come (expected_after_pass of the
    // last ones seen). Only the back word's walking frame moves, and after a living unit's first
    // step it takes turns between two values: both are kept, so the poll only reads, back[k] at
    // the polls of parity k. None across two lines.
    struct alignas(32) ExpectedVitals {
        uint64_t front = 0;
        uint64_t middle = 0;
        std::array<uint64_t, 2> back{};
    };
    // The unit in `slot` showed `now` at the poll of `parity`: what it is expected to show at the
    // next ones.
    void expect_after(int slot, const VitalsWords& now, unsigned parity);
    VitalsWords expected_at(int slot, unsigned parity) const {
        const ExpectedVitals& expected = expected_[static_cast<std::size_t>(slot)];
        return {expected.front, expected.middle, expected.back[parity]};
    }
    int slot_of(std::size_t i) const { return replay_.units[i].slot; }
    const Unit& unit_of(std::size_t i) const { return battle_->state.unit(slot_of(i)); }

    // The fields in the order of use: the engine's turns leave little of the recorder in the
    // cache, so what every paint and every pass reads comes first, on as few lines as it fits.
    const Battle* battle_;
    bool started_ = false;   // battle_started has been called
    bool finished_ = false;  // and battle_finished
    // The cells of pixels along a row and down a column, for cells of cells_of_w_ x cells_of_h_
    // (the battle's cell size when last seen; -1 = not yet seen, and the axes cover no pixel).
    int16_t cells_of_w_ = -1;
    int16_t cells_of_h_ = -1;
    int16_t rows_w_ = -1;  // the cell size the units' rows were made at
    int16_t rows_h_ = -1;
    unsigned poll_parity_ = 0;     // of the next poll
    bool living_changed_ = false;  // a unit died (or lived again) in the poll being taken
    uint32_t living_slots_ = 0;    // bit k: slot k is alive
    uint32_t recorded_slots_ = 0;  // bit k: slot k is one of replay_.units
    uint32_t died_this_pass_ = 0;  // bit k: slot k died in the pass being taken
    std::size_t pass_first_cell_ = 0;  // the open pass's first effect cell (an index into effect_cells)
    std::size_t play_by_play_seen_ = 0;  // play-by-play text taken so far
    std::size_t trace_seen_ = 0;         // Debug Watch text taken so far
    PixelAxis across_;
    PixelAxis down_;
    std::array<int16_t, kSpriteCount> plain_picture_of_sprite_ = kNoNumbers;
    // Written in place as the battle plays; after the start its last pass is the open one, the pass
    // being played, until battle_finished closes it. Its lists come first.
    Replay replay_;
    std::array<int16_t, kSpriteCount> effect_picture_of_sprite_ = kNoNumbers;
    std::array<uint8_t, kMaxUnits + 1> index_of_slot_{};  // into replay_.units, for the recorded slots
    std::array<ExpectedVitals, kMaxUnits + 1> expected_{};  // by slot
    uint64_t seed_;
    std::vector<int16_t> last_cells_;  // the map's cells at the end of the last pass
};

inline void attach_recorder(Battle& b, ReplayRecorder& recorder) {
    b.recorder = &recorder;
    b.picture_log = &recorder;
}
inline void detach_recorder(Battle& b) {
    b.recorder = nullptr;
    b.picture_log = nullptr;
}

// The hooks the battle floor calls; nothing happens when the battle has no recorder. The grid's
// changed rows and columns, and the units' written vitals and steps, are the recorder's to clear
// once it has looked at them.
inline void forget_what_the_recorder_saw(BattleState& s) {
    s.battle_grid.forget_changes();
    s.forget_unit_changes();
}
inline void record_battle_start(Battle& b) {
    if (!b.recorder) return;
    b.recorder->battle_started(b);
    forget_what_the_recorder_saw(b.state);
}
inline void record_pass(Battle& b) {
    if (!b.recorder) return;
    b.recorder->pass_played(b);
    forget_what_the_recorder_saw(b.state);
}
inline void record_battle_end(const Battle& b) {
    if (b.recorder) b.recorder->battle_finished(b);
}

}  // namespace cybrawl
