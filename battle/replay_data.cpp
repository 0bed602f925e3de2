/*
 * Turns the flat lists of a replay into passes and back. A pass owns no storage: its starts mark
 * where its slice of each list begins, so reading is slicing, and writing is opening a pass and
 * then appending to the lists. Unit rows are kept as differences from an expected row plus
 * periodic keyframes, and are rebuilt by copying a keyframe and stepping forward. The expansion of
 * draws leans on both: it compares the rows of two neighbouring passes to put walking frames back,
 * and finds the cells of a scan flash among the pass's effect cells.
 */
#include "battle/replay_data.h"

#include <algorithm>

#include "base/sprites.h"

namespace cybrawl {

namespace {

// Part [begin of this pass, begin of the next pass (or the list's end)) of a list.
template <typename T>
std::span<const T> part(const std::vector<T>& list, uint32_t begin, uint32_t end) {
    // subspan checks nothing, so begin <= end <= list.size() must hold; starts taken by begin_pass
    // from the sizes of lists that only grow keep to that.
    return std::span<const T>(list).subspan(begin, end - begin);
}

// The member pointer picks which list's starts to read. With draws starting at 0, 12 and 30 in a
// list of 41, pass 1 has [12, 30) and the last pass [30, 41), so the last pass grows with every
// append.
uint32_t end_of(const std::vector<ReplayPassStart>& starts, std::size_t index, uint32_t ReplayPassStart::*list,
                std::size_t size) {
    return index + 1 < starts.size() ? starts[index + 1].*list : static_cast<uint32_t>(size);
}

}  // namespace

// The index is not checked and must be below pass_count().
ReplayPassView Replay::pass(std::size_t index) const {
    const ReplayPassStart& start = pass_starts[index];
    ReplayPassView view;
    view.index = index;
    view.pass = start.pass;
    view.draws = part(draws, start.draws, end_of(pass_starts, index, &ReplayPassStart::draws, draws.size()));
    view.effects = part(effects, start.effects, end_of(pass_starts, index, &ReplayPassStart::effects, effects.size()));
    view.cells = part(cell_changes, start.cells, end_of(pass_starts, index, &ReplayPassStart::cells, cell_changes.size()));
    view.play_by_play = part(play_by_play, start.play_by_play,
                             end_of(pass_starts, index, &ReplayPassStart::play_by_play, play_by_play.size()));
    view.trace = part(trace, start.trace, end_of(pass_starts, index, &ReplayPassStart::trace, trace.size()));
    // The whole list, not the pass's slice, because an effect's first_cell counts from the start
    // of the replay's cells.
    view.effect_cells = effect_cells;
    return view;
}

// Reads the draw's column as an offset into the pass's effect cells and its row as a count. Both
// are widened before they are added, so the sum cannot overflow: offset 4 and count 3 against 6
// cells gives 7 > 6 and false, with `lit` left as it was. A count of 0 succeeds with an empty
// span.
bool ReplayPassView::scan_flash_cells(const ReplayDraw& flash, std::span<const ReplayCell>& lit) const {
    const std::span<const ReplayCell> cells = pass_effect_cells();
    if (flash.column < 0 || flash.row < 0 ||
        static_cast<std::size_t>(flash.column) + static_cast<std::size_t>(flash.row) > cells.size())
        return false;
    lit = cells.subspan(static_cast<std::size_t>(flash.column), static_cast<std::size_t>(flash.row));
    return true;
}

namespace {

int16_t picture_of(const Replay& replay, Sprite sprite) {
    const auto at = std::find(replay.pictures.begin(), replay.pictures.end(), sprite_name(sprite));
    return at == replay.pictures.end() ? int16_t{-1} : static_cast<int16_t>(at - replay.pictures.begin());
}

// The walking frames a pass drew, in slot order: a unit alive when the pass began whose frame
// stepped (it steps only at the end of the unit's own turn, and never stays) shows the frame it
// had before, facing the way it faces at the end, where it stands at the end (only its own turn
// moves or turns it).
struct WalkingFrame {
    int slot = 0;
    ReplayDraw draw;
};
std::vector<WalkingFrame> walking_frames_of(const Replay& replay, std::size_t index) {
    std::vector<WalkingFrame> frames;
    // Older replays still hold these frames among their draws, so adding them would draw them
    // twice; pass 0 has no earlier rows to compare with.
    if (replay.format_version < kFirstVersionWithoutWalkingFrames || index == 0) return frames;
    const ReplayUnitRows before = replay.units_at(index - 1);
    ReplayUnitRows after = before;
    after.step(replay.unit_changes_of(index));
    for (std::size_t i = 0; i < after.size() && i < replay.units.size(); ++i) {
        const ReplayUnitPass& was = before[i];
        const ReplayUnitPass& now = after[i];
        // Only the earlier row is asked whether the unit lived: one that died after its own turn
        // had already drawn its frame, while one whose frame did not step is left out.
        if (!was.alive || now.anim_frame != next_walking_frame(was.anim_frame)) continue;
        if (now.heading < kNorth || now.heading > kWest) continue;
        const int16_t picture = picture_of(replay, facing(was.anim_frame == 1 ? Sprite::MekN : Sprite::MekN2, now.heading));
        if (picture < 0) continue;
        const int slot = replay.units[i].slot;
        frames.push_back({slot, {ReplayDrawKind::Sprite, picture, now.column, now.row, static_cast<uint8_t>(slot)}});
    }
    return frames;
}

// Whether a unit's walking frame was drawn before `draw`: the frame ends its turn, before its
// missile's step, the watched square and the later units' turns.
bool frame_comes_before(const WalkingFrame& frame, const ReplayDraw& draw) {
    // The turn byte is a slot with a flag bit for the missile's step, masked off here. Against a
    // draw of unit 3, the frame of unit 2 goes first and that of unit 4 waits.
    const int unit = draw.turn & ~kMissileStepTurn;
    if (frame.slot != unit) return frame.slot < unit;
    return (draw.turn & kMissileStepTurn) != 0 || draw.kind == ReplayDrawKind::WatchedSquare;
}

}  // namespace

int16_t grass_picture_of(const Replay& replay) { return picture_of(replay, Sprite::Grass); }

// Merges two ordered lists, which works only while the pass's draws stand in turn order and the
// frames in slot order.
void append_picture_draws(const Replay& replay, const ReplayPassView& pass, std::vector<ReplayDraw>& out) {
    const std::vector<WalkingFrame> frames = walking_frames_of(replay, pass.index);
    std::size_t next_frame = 0;
    // -2 means not looked up yet and -1 means the replay has no grass, so a missing picture is
    // searched for once per call.
    int16_t grass = -2;  // looked up at the pass's first flash
    for (const ReplayDraw& draw : pass.draws) {
        while (next_frame < frames.size() && frame_comes_before(frames[next_frame], draw)) out.push_back(frames[next_frame++].draw);
        if (draw.kind != ReplayDrawKind::ScanFlash) {
            out.push_back(draw);
            continue;
        }
        if (grass == -2) grass = grass_picture_of(replay);
        std::span<const ReplayCell> lit;
        if (grass < 0 || !pass.scan_flash_cells(draw, lit)) continue;
        // A flash of 3 cells comes out as 7 draws: 3 paints, the pause and 3 of grass, all with
        // the flash's turn.
        for (const ReplayCell& cell : lit) out.push_back({ReplayDrawKind::Sprite, draw.picture, cell.column, cell.row, draw.turn});
        out.push_back({ReplayDrawKind::ScanFlashPause, 0, 0, 0, draw.turn});
        for (const ReplayCell& cell : lit) out.push_back({ReplayDrawKind::Sprite, grass, cell.column, cell.row, draw.turn});
    }
    // Frames of units after whose turn nothing more was drawn are still waiting here.
    for (; next_frame < frames.size(); ++next_frame) out.push_back(frames[next_frame].draw);
}

std::span<const ReplayUnitChange> Replay::unit_changes_of(std::size_t index) const {
    const uint32_t begin = pass_starts[index].unit_changes;
    return part(unit_changes, begin, end_of(pass_starts, index, &ReplayPassStart::unit_changes, unit_changes.size()));
}

ReplayUnitRows Replay::units_before_start() const {
    ReplayUnitRows rows;
    rows.count = std::min(units.size(), kMaxReplayUnits);
    return rows;
}

// An index past the last pass gives default rows rather than failing.
ReplayUnitRows Replay::units_at(std::size_t index) const {
    ReplayUnitRows rows = units_before_start();
    // From the nearest keyframe at or before the pass (a pass still being recorded may have none
    // of its own), then pass by pass.
    if (index >= pass_starts.size()) return rows;
    std::size_t from = 0;
    const std::size_t keyframes = rows.count != 0 ? unit_keyframes.size() / units.size() : 0;
    if (keyframes != 0) {
        // Pass 130 takes keyframe 2, the rows of pass 128, and steps through 129 and 130. If only
        // two keyframes exist yet, it takes keyframe 1 and steps from 65.
        const std::size_t keyframe = std::min(index / kUnitKeyframeSpacing, keyframes - 1);
        std::copy_n(unit_keyframes.begin() + static_cast<std::ptrdiff_t>(keyframe * units.size()), rows.count,
                    rows.rows.begin());
        // A keyframe already holds the rows its pass ended with, so stepping through that pass
        // again would turn the walking frames once too often.
        from = keyframe * kUnitKeyframeSpacing + 1;
    }
    for (std::size_t pass = from; pass <= index; ++pass) rows.step(unit_changes_of(pass));
    return rows;
}

// Needs begin_pass first, as both the changes and the keyframe test refer to the last pass. A
// living unit whose only change is its walking frame turning over adds nothing; a row with no
// earlier counterpart is kept whole.
void Replay::add_unit_rows(std::span<const ReplayUnitPass> now, std::span<const ReplayUnitPass> before) {
    for (std::size_t k = 0; k < now.size(); ++k)
        if (k >= before.size() || now[k] != expected_after_pass(before[k])) unit_changes.push_back({now[k], static_cast<int16_t>(k)});
    if (keyframe_due()) unit_keyframes.insert(unit_keyframes.end(), now.begin(), now.end());
}

void Replay::add_effect(ReplayEffectKind kind, int16_t unit, std::span<const ReplayCell> cells) {
    // The entry goes in before its cells so that the list's size is still their first index: with
    // 5 cells held, 3 more are entered as first 5, count 3.
    effects.push_back({kind, unit, static_cast<uint32_t>(effect_cells.size()), static_cast<uint32_t>(cells.size())});
    effect_cells.insert(effect_cells.end(), cells.begin(), cells.end());
}

void Replay::add_pass(const ReplayPass& whole) {
    // Taken before begin_pass, while the last entry is still the previous pass. The row count
    // comes from `units`, which must therefore be filled before the first pass is added.
    const ReplayUnitRows before = pass_starts.empty() ? units_before_start() : units_at(pass_starts.size() - 1);
    begin_pass(whole.pass);
    // Units beyond the replay's list, or missing, would shift every later keyframe.
    ReplayUnitRows now = before;
    for (std::size_t k = 0; k < now.size(); ++k) now.rows[k] = k < whole.units.size() ? whole.units[k] : ReplayUnitPass{};
    add_unit_rows(now.span(), before.span());
    draws.insert(draws.end(), whole.draws.begin(), whole.draws.end());
    for (const ReplayEffect& effect : whole.effects) add_effect(effect.kind, effect.unit, effect.cells);
    cell_changes.insert(cell_changes.end(), whole.cells.begin(), whole.cells.end());
    play_by_play.insert(play_by_play.end(), whole.play_by_play.begin(), whole.play_by_play.end());
    trace.insert(trace.end(), whole.trace.begin(), whole.trace.end());
}

// The copies own their cells and outlive changes to the replay. ScanFlash draws stay right if the
// pass is added elsewhere, since they count from the pass's first effect cell and the effects keep
// their order.
ReplayPass Replay::whole_pass(std::size_t index) const {
    const ReplayPassView view = pass(index);
    ReplayPass whole;
    whole.pass = view.pass;
    const ReplayUnitRows rows = units_at(index);
    whole.units.assign(rows.begin(), rows.end());
    whole.draws.assign(view.draws.begin(), view.draws.end());
    for (const ReplayEffectEntry& effect : view.effects) {
        const std::span<const ReplayCell> cells = view.cells_of(effect);
        whole.effects.push_back({effect.kind, effect.unit, {cells.begin(), cells.end()}});
    }
    whole.cells.assign(view.cells.begin(), view.cells.end());
    whole.play_by_play.assign(view.play_by_play.begin(), view.play_by_play.end());
    whole.trace.assign(view.trace.begin(), view.trace.end());
    return whole;
}

// The lists must move together, because the starts are offsets into the others. `units` stays
// behind, yet keyframes are read in strides of its size, so passes kept after a swap need a
// matching unit list.
void Replay::swap_passes(Replay& other) {
    pass_starts.swap(other.pass_starts);
    unit_changes.swap(other.unit_changes);
    unit_keyframes.swap(other.unit_keyframes);
    draws.swap(other.draws);
    effects.swap(other.effects);
    effect_cells.swap(other.effect_cells);
    cell_changes.swap(other.cell_changes);
    play_by_play.swap(other.play_by_play);
    trace.swap(other.trace);
}

// Clearing a vector keeps its capacity, which is what lets the recorder reuse a spent replay's
// memory.
void Replay::clear_passes() {
    pass_starts.clear();
    unit_changes.clear();
    unit_keyframes.clear();
    draws.clear();
    effects.clear();
    effect_cells.clear();
    cell_changes.clear();
    play_by_play.clear();
    trace.clear();
}

}  // namespace cybrawl
