#include "battle/replay_recorder.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "base/battle_display.h"
#include "base/content_hash.h"
#include "base/file_paths.h"
#include "base/numbers.h"
#include "battle/headless_battle.h"

namespace cybrawl {

namespace {

// What a picture painted during a pass tells of the pass (a ReplayEffectKind), by sprite;
// kNoMeaning for the pictures that only draw (grass, the walking frames, the dead unit's flag, walls).
constexpr int8_t kNoMeaning = -1;
constexpr int8_t meaning_of(Sprite sprite) {
    const auto kind = [](ReplayEffectKind k) { return static_cast<int8_t>(k); };
    if (sprite == Sprite::Explode) return kind(ReplayEffectKind::Blast);
    if (sprite >= Sprite::Explode1 && sprite <= Sprite::Explode9) return kind(ReplayEffectKind::MissileHit);
    if (sprite >= Sprite::ScanN && sprite <= Sprite::ScanX) return kind(ReplayEffectKind::ScanFlash);
    if (sprite >= Sprite::MisileN && sprite <= Sprite::MisileW) return kind(ReplayEffectKind::Missile);
    if (sprite >= Sprite::FireN && sprite <= Sprite::FireW) return kind(ReplayEffectKind::Shot);
    if (sprite == Sprite::Mine) return kind(ReplayEffectKind::MineLaid);
    return kNoMeaning;
}
// A table of them: every paint asks.
constexpr std::array<int8_t, kSpriteCount> kSpriteMeanings = [] {
    std::array<int8_t, kSpriteCount> meanings{};
    for (std::size_t k = 0; k < kSpriteCount; ++k) meanings[k] = meaning_of(static_cast<Sprite>(k));
    return meanings;
}();

std::string on_off(bool value) { return value ? "on" : "off"; }

std::vector<std::pair<std::string, std::string>> settings_of(const Battle& b) {
    const BattleSettings& s = b.settings;
    // Never the security password: a replay is for showing.
    return {{"Starting Ammo", s.starting_ammo},
            {"Maximum Damage", s.max_damage},
            {"Starting Fuel", s.starting_fuel},
            {"Battle Map", s.map_file.empty() ? std::string("default.dat") : s.map_file},
            {"Debug Display", on_off(s.debug_display)},
            {"Debug Unit", s.debug_unit},
            {"Show Unit Names", on_off(s.show_unit_names)},
            {"Save Snapshot", on_off(s.save_snapshot)},
            {"Picture Width", macro_text(b.picture_width)},
            {"Picture Height", macro_text(b.picture_height)},
            {"Battle Number", macro_text(b.state.battle_number)}};
}

std::vector<int16_t> map_cells_of(const BattleState& s) {
    std::vector<int16_t> cells(kMapColumns * kMapRows);
    for (int row = 0; row < kMapRows; ++row)
        for (int column = 0; column < kMapColumns; ++column) cells[row * kMapColumns + column] = s.battle_grid.at(column, row);
    return cells;
}

// The hash of the AI file the unit was loaded from. Loading hashes the bytes it decodes; lines a
// caller decoded once for many battles (a ladder) come without, and the file is read for them.
std::string file_hash(const Battle& b, const Unit& u) {
    if (!u.ai_file_hash.empty()) return u.ai_file_hash;
    const FileContent file = read_file(resolve_path(b.working_folder, u.unit_ai_file));
    return file.ok ? content_hash(file.bytes) : std::string();
}

// Whole lines of `text` from `seen` on, without their CR LF; `seen` moves past them.
void take_lines(const std::string& text, std::size_t& seen, std::vector<std::string>& lines) {
    if (seen >= text.size()) return;  // most passes add no line
    for (;;) {
        const std::size_t end = text.find("\r\n", seen);
        if (end == std::string::npos) return;
        lines.emplace_back(text, seen, end - seen);
        seen = end + 2;
    }
}

// An empty replay in the memory of a spent one's pass lists; nothing else of it is kept.
Replay in_memory_of(Replay& spent) {
    Replay replay;
    replay.swap_passes(spent);
    replay.clear_passes();
    return replay;
}

}  // namespace

ReplayRecorder::ReplayRecorder(const Battle& b, uint64_t seed, Replay spent)
    : battle_(&b), replay_(in_memory_of(spent)), seed_(seed) {}

Replay ReplayRecorder::take() {
    if (started_ && !finished_) close_open_pass();
    // What was drawn before a start that never came is no battle.
    if (!started_) replay_.clear_passes();
    Replay replay = std::move(replay_);
    replay_ = Replay{};
    plain_picture_of_sprite_.fill(-1);
    effect_picture_of_sprite_.fill(-1);
    started_ = false;
    finished_ = false;
    return replay;
}

namespace {

// std::lround (halves away from zero) without the library call: every paint and unit asks.
int16_t rounded(double value) {
    return static_cast<int16_t>(value >= 0 ? static_cast<long>(value + 0.5) : -static_cast<long>(-value + 0.5));
}

// A cell's side in pixels; a battle not yet scaled counts one.
double cell_size(int16_t side) { return side > 0 ? side : 1; }

// The cell of a point for cells of w x h, worked out: for points the axes do not cover.
ReplayCell cell_at_scale(double x, double y, int16_t w, int16_t h) {
    return {rounded(x / cell_size(w)), rounded(y / cell_size(h))};
}

}  // namespace

ReplayCell ReplayRecorder::pixel_cell(int x, int y) {
    if (!across_.covers(x) || !down_.covers(y)) keep_scale_current();
    return cell_at_known_scale(x, y);
}

// True when the axes had to be set again for the battle's cell size.
bool ReplayRecorder::keep_scale_current() {
    const BattleState& s = battle_->state;
    if (s.cell_w == cells_of_w_ && s.cell_h == cells_of_h_) return false;
    cells_of_w_ = s.cell_w;
    cells_of_h_ = s.cell_h;
    across_ = PixelAxis(s.cell_w, kMapColumns);
    down_ = PixelAxis(s.cell_h, kMapRows);
    return true;
}

int16_t ReplayRecorder::new_picture_number(Sprite sprite) {
    const auto number = static_cast<int16_t>(replay_.pictures.size());
    if (kSpriteMeanings[static_cast<std::size_t>(sprite)] == kNoMeaning)
        plain_picture_of_sprite_[static_cast<std::size_t>(sprite)] = number;
    else
        effect_picture_of_sprite_[static_cast<std::size_t>(sprite)] = number;
    replay_.pictures.emplace_back(sprite_name(sprite));
    return number;
}

inline void ReplayRecorder::add_effect_cells(ReplayEffectKind kind, std::size_t first_cell, std::size_t count) {
    const int16_t current = battle_->state.current_unit;
    const int16_t unit = current >= 1 && current <= kMaxUnits ? current : 0;
    // Paints of one effect come one after another (a blast's ring, a missile's flight, a unit's
    // scans); every effect of a pass has cells, so the pass has one when it has cells before these.
    std::vector<ReplayEffectEntry>& effects = replay_.effects;
    if (first_cell > pass_first_cell_ && effects.back().kind == kind && effects.back().unit == unit) {
        effects.back().cell_count += static_cast<uint32_t>(count);
        return;
    }
    effects.push_back({kind, unit, static_cast<uint32_t>(first_cell), static_cast<uint32_t>(count)});
}

inline void ReplayRecorder::add_effect_cell(ReplayEffectKind kind, ReplayCell cell) {
    replay_.effect_cells.push_back(cell);
    add_effect_cells(kind, replay_.effect_cells.size() - 1, 1);
}

// Most paints: a picture already numbered that means nothing more, on the map at the scale known,
// with room in the list. They take a few instructions; anything else goes the long way. (A picture
// is numbered the long way, which opens pass 0 first.)
void ReplayRecorder::painted(Sprite sprite, int x, int y) {
    const int16_t picture = plain_picture_of_sprite_[static_cast<std::size_t>(sprite)];
    std::vector<ReplayDraw>& draws = replay_.draws;
    if (picture < 0 || !across_.covers(x) || !down_.covers(y) || draws.size() == draws.capacity())
        return painted_an_effect(sprite, x, y);
    draws.push_back({ReplayDrawKind::Sprite, picture, across_.cell_of(x), down_.cell_of(y), battle_->state.drawing_turn});
}

// Most of the other paints: a picture already numbered that tells of the pass (a scan's flash
// above all), on the map at the scale known, with room in the lists: the draw and its effect's cell.
void ReplayRecorder::painted_an_effect(Sprite sprite, int x, int y) {
    const auto k = static_cast<std::size_t>(sprite);
    const int16_t picture = effect_picture_of_sprite_[k];
    std::vector<ReplayDraw>& draws = replay_.draws;
    std::vector<ReplayCell>& cells = replay_.effect_cells;
    std::vector<ReplayEffectEntry>& effects = replay_.effects;
    if (picture < 0 || !started_ || !across_.covers(x) || !down_.covers(y) || draws.size() == draws.capacity() ||
        cells.size() == cells.capacity() || effects.size() == effects.capacity())
        return painted_the_long_way(sprite, x, y);
    const ReplayCell cell{across_.cell_of(x), down_.cell_of(y)};
    draws.push_back({ReplayDrawKind::Sprite, picture, cell.column, cell.row, battle_->state.drawing_turn});
    add_effect_cell(static_cast<ReplayEffectKind>(kSpriteMeanings[k]), cell);
}

void ReplayRecorder::painted_the_long_way(Sprite sprite, int x, int y) {
    // The map and units drawn before the start belong to pass 0.
    if (replay_.pass_starts.empty()) replay_.begin_pass(0);
    const ReplayCell cell = pixel_cell(x, y);
    const auto k = static_cast<std::size_t>(sprite);
    int16_t picture = std::max(plain_picture_of_sprite_[k], effect_picture_of_sprite_[k]);
    if (picture < 0) picture = new_picture_number(sprite);
    replay_.draws.push_back({ReplayDrawKind::Sprite, picture, cell.column, cell.row, battle_->state.drawing_turn});
    const int8_t meaning = kSpriteMeanings[static_cast<std::size_t>(sprite)];
    if (meaning != kNoMeaning && started_) add_effect_cell(static_cast<ReplayEffectKind>(meaning), cell);
}

// Most scans: pictures already numbered, cells on the map at the scale known, room in the lists.
// They are kept as one draw naming the flash's cells among the pass's effect cells, which the
// flash's effect holds anyway.
void ReplayRecorder::scan_flashed(Sprite flash, std::span<const PixelPoint> cells) {
    const std::size_t count = cells.size();
    const int16_t picture = effect_picture_of_sprite_[static_cast<std::size_t>(flash)];
    std::vector<ReplayDraw>& draws = replay_.draws;
    std::vector<ReplayCell>& effect_cells = replay_.effect_cells;
    std::vector<ReplayEffectEntry>& effects = replay_.effects;
    const std::size_t at = effect_cells.size();
    const std::size_t first = at - pass_first_cell_;
    if (picture < 0 || !started_ || plain_picture_of_sprite_[static_cast<std::size_t>(Sprite::Grass)] < 0 ||
        count > kMaxScanCells || first > kMaxFirstCell || draws.size() == draws.capacity() ||
        effect_cells.capacity() - at < kMaxScanCells || effects.size() == effects.capacity())
        return scan_flashed_one_by_one(flash, cells);
    // The cells are noted as they are checked; a cell off the map at the scale known takes them back.
    for (const PixelPoint& cell : cells) {
        if (!across_.covers(cell.x) || !down_.covers(cell.y)) {
            effect_cells.resize(at);
            return scan_flashed_one_by_one(flash, cells);
        }
        effect_cells.push_back({across_.cell_of(cell.x), down_.cell_of(cell.y)});
    }
    draws.push_back({ReplayDrawKind::ScanFlash, picture, static_cast<int16_t>(first), static_cast<int16_t>(count),
                     battle_->state.drawing_turn});
    if (count != 0) add_effect_cells(ReplayEffectKind::ScanFlash, at, count);
}

void ReplayRecorder::scan_flashed_one_by_one(Sprite flash, std::span<const PixelPoint> cells) {
    for (const PixelPoint& cell : cells) painted(flash, cell.x, cell.y);
    paused(Pause::ScanFlash);
    for (const PixelPoint& cell : cells) painted(Sprite::Grass, cell.x, cell.y);
}

void ReplayRecorder::square_drawn(double x, double y, double w, double h) {
    // The square sits in the middle third of its cell, one side from the cell's corner.
    const BattleState& s = battle_->state;
    const ReplayCell cell = cell_at_scale(x - w, y - h, s.cell_w, s.cell_h);
    if (replay_.pass_starts.empty()) replay_.begin_pass(0);
    replay_.draws.push_back({ReplayDrawKind::WatchedSquare, 0, cell.column, cell.row, s.drawing_turn});
}

void ReplayRecorder::background_set(std::string_view picture) {
    replay_.background = picture;
}

void ReplayRecorder::paused(Pause kind) {
    if (kind != Pause::ScanFlash && kind != Pause::Blast) return;
    if (replay_.pass_starts.empty()) replay_.begin_pass(0);
    replay_.draws.push_back({kind == Pause::ScanFlash ? ReplayDrawKind::ScanFlashPause : ReplayDrawKind::BlastPause, 0, 0, 0,
                             battle_->state.drawing_turn});
}

namespace {

// The back word of a unit's vitals: its score, then unit_dead, laying_mines and anim_frame.
static_assert(std::endian::native == std::endian::little);
static_assert(offsetof(UnitVitals, score) == 14 && offsetof(UnitVitals, unit_dead) == 16 &&
              offsetof(UnitVitals, laying_mines) == 18 && offsetof(UnitVitals, anim_frame) == 20);
constexpr int kDeadShift = 16;
constexpr int kMinesShift = 32;
constexpr int kFrameShift = 48;

// The back word a pass later, as expected_after_pass has it: a living unit's walking frame turns over.
uint64_t back_after_pass(uint64_t back) {
    if (static_cast<uint16_t>(back >> kDeadShift) != 0) return back;
    const auto frame = static_cast<int16_t>(back >> kFrameShift);
    const auto next = static_cast<uint16_t>(next_walking_frame(frame));
    return (back & ~(uint64_t{0xFFFF} << kFrameShift)) | uint64_t{next} << kFrameShift;
}

// A unit's row: its vitals with the cell it stands in, written where it is kept (a row made aside
// and copied would be read back as words just after its fields were written). Heading to score lie
// alike in both, and are copied as a block.
void write_row(ReplayUnitPass& row, const UnitVitals& u, ReplayCell cell) {
    constexpr std::size_t kFrom = offsetof(UnitVitals, heading);
    constexpr std::size_t kTo = offsetof(UnitVitals, score) + sizeof(int16_t);
    static_assert(offsetof(ReplayUnitPass, heading) == kFrom && offsetof(ReplayUnitPass, score) + sizeof(int16_t) == kTo);
    row.column = cell.column;
    row.row = cell.row;
    std::memcpy(reinterpret_cast<unsigned char*>(&row) + kFrom, reinterpret_cast<const unsigned char*>(&u) + kFrom, kTo - kFrom);
    row.alive = u.unit_dead == 0;
    row.laying_mines = u.laying_mines != 0;
    row.anim_frame = u.anim_frame;
}

ReplayUnitPass row_of(const UnitVitals& u, ReplayCell cell) {
    ReplayUnitPass row;
    write_row(row, u, cell);
    return row;
}

}  // namespace

ReplayRecorder::VitalsWords ReplayRecorder::words_of(const UnitVitals& u) {
    static_assert(sizeof(UnitVitals) == 22 && std::is_trivially_copyable_v<UnitVitals>);
    const auto* bytes = reinterpret_cast<const unsigned char*>(&u);
    VitalsWords words;
    std::memcpy(&words.front, bytes, sizeof words.front);
    std::memcpy(&words.middle, bytes + 8, sizeof words.middle);
    std::memcpy(&words.back, bytes + 14, sizeof words.back);
    return words;
}

UnitVitals ReplayRecorder::vitals_of(const VitalsWords& words) {
    UnitVitals u;
    auto* bytes = reinterpret_cast<unsigned char*>(&u);
    std::memcpy(bytes, &words.front, sizeof words.front);
    std::memcpy(bytes + 8, &words.middle, sizeof words.middle);
    std::memcpy(bytes + 14, &words.back, sizeof words.back);
    return u;
}

ReplayCell ReplayRecorder::cell_beyond_the_axes(int x, int y) const {
    return cell_at_scale(x, y, cells_of_w_, cells_of_h_);
}

ReplayUnitPass ReplayRecorder::row_at_known_scale(const UnitVitals& u) const {
    return row_of(u, cell_at_known_scale(u.pos_x, u.pos_y));
}

void ReplayRecorder::take_unit_states() {
    // The rows were made at the battle's scale, and the axes answer for it.
    const BattleState& s = battle_->state;
    if (s.cell_w != rows_w_ || s.cell_h != rows_h_ || s.cell_w != cells_of_w_ || s.cell_h != cells_of_h_)
        return take_every_unit_state(false);
    const unsigned parity = poll_parity_;
    poll_parity_ ^= 1;
    // Only a unit the battle wrote, or a living one whose walking frame did not step, can differ
    // from what was expected of it; most passes that is a unit or two of the ten.
    uint32_t polled = (s.vitals_written | (living_slots_ & ~s.walking_stepped)) & recorded_slots_;
    for (; polled != 0; polled &= polled - 1) {
        const int slot = std::countr_zero(polled);
        // A unit written may still show what was expected (a shield raised that was up).
        const ExpectedVitals& expected = expected_[static_cast<std::size_t>(slot)];
        const Unit& unit = s.unit(slot);
        const VitalsWords now = words_of(unit);
        if (((now.front ^ expected.front) | (now.middle ^ expected.middle) | (now.back ^ expected.back[parity])) != 0)
            vitals_changed(slot, unit, parity);
    }
    if (living_changed_) list_the_living();
    if (replay_.keyframe_due()) add_keyframe();
}

void ReplayRecorder::list_the_living() {
    living_changed_ = false;
    living_slots_ = 0;
    for (std::size_t i = 0; i < replay_.units.size(); ++i)
        if (unit_of(i).unit_dead == 0) living_slots_ |= uint32_t{1} << replay_.units[i].slot;
}

void ReplayRecorder::expect_after(int slot, const VitalsWords& now, unsigned parity) {
    const uint64_t next = back_after_pass(now.back);
    ExpectedVitals& expected = expected_[static_cast<std::size_t>(slot)];
    expected.front = now.front;
    expected.middle = now.middle;
    expected.back[parity ^ 1] = next;
    expected.back[parity] = back_after_pass(next);
}

// The first pass, and any after the scale changed: every unit's row is made, at the new scale,
// against the row expected at the old one.
void ReplayRecorder::take_every_unit_state(bool first_pass) {
    const std::size_t count = replay_.units.size();
    const unsigned parity = poll_parity_;
    poll_parity_ ^= 1;
    std::array<ReplayUnitPass, kMaxUnits> expected{};
    for (std::size_t i = 0; i < count && !first_pass; ++i) {
        const UnitVitals v = vitals_of(expected_at(slot_of(i), parity));
        expected[i] = row_of(v, cell_at_scale(v.pos_x, v.pos_y, rows_w_, rows_h_));
    }
    keep_scale_current();
    rows_w_ = cells_of_w_;
    rows_h_ = cells_of_h_;
    for (std::size_t i = 0; i < count; ++i) {
        const UnitVitals& now = unit_of(i);
        unit_taken(i, expected[i], row_at_known_scale(now));
        expect_after(slot_of(i), words_of(now), parity);
    }
    list_the_living();
    if (replay_.keyframe_due()) add_keyframe();
}

void ReplayRecorder::vitals_changed(int slot, const UnitVitals& now, unsigned parity) {
    // Whether the rows differ, worked out on the words as row_of makes a row of them: the rows
    // made in memory and read back across their fields would wait on each other.
    const VitalsWords before = expected_at(slot, parity);
    const VitalsWords after = words_of(now);
    expect_after(slot, after, parity);
    const std::size_t i = index_of_slot_[static_cast<std::size_t>(slot)];
    const auto field = [](uint64_t word, int shift) { return static_cast<uint16_t>(word >> shift); };
    const bool was_alive = field(before.back, kDeadShift) == 0;
    const bool is_alive = field(after.back, kDeadShift) == 0;
    const ReplayCell cell_after = cell_at_known_scale(now.pos_x, now.pos_y);
    const auto moved_to_another_cell = [&] {
        const ReplayCell cell_before = cell_at_known_scale(static_cast<int16_t>(before.front), static_cast<int16_t>(before.front >> 16));
        return cell_before.column != cell_after.column || cell_before.row != cell_after.row;
    };
    constexpr uint64_t kPosition = 0xFFFFFFFF;  // pos_x and pos_y, the front word's first half
    const bool row_differs = (before.front >> 32) != (after.front >> 32) ||  // heading, damage
                             before.middle != after.middle ||                // fuel, ammo, shield_up, score
                             was_alive != is_alive ||
                             (field(before.back, kMinesShift) != 0) != (field(after.back, kMinesShift) != 0) ||
                             field(before.back, kFrameShift) != field(after.back, kFrameShift) ||
                             (((before.front ^ after.front) & kPosition) != 0 && moved_to_another_cell());
    living_changed_ |= was_alive != is_alive;
    if (!row_differs) return;
    if (was_alive && !is_alive) died_this_pass_ |= uint32_t{1} << slot;
    ReplayUnitChange& change = replay_.unit_changes.emplace_back();
    write_row(change.row, now, cell_after);
    change.unit = static_cast<int16_t>(i);
}

void ReplayRecorder::unit_taken(std::size_t i, const ReplayUnitPass& expected, const ReplayUnitPass& row) {
    // Field by field: the rows were just made, and words read across their fields would wait.
    if (row == expected) return;
    if (expected.alive && !row.alive) died_this_pass_ |= uint32_t{1} << slot_of(i);
    replay_.unit_changes.push_back({row, static_cast<int16_t>(i)});
}

// Called once the units were taken, when the vitals kept are the units' own.
void ReplayRecorder::add_keyframe() {
    for (std::size_t i = 0; i < replay_.units.size(); ++i) {
        const Unit& u = unit_of(i);
        write_row(replay_.unit_keyframes.emplace_back(), u, cell_at_known_scale(u.pos_x, u.pos_y));
    }
}

void ReplayRecorder::take_texts(const Battle& b) {
    take_lines(b.state.play_by_play, play_by_play_seen_, replay_.play_by_play);
    // A full Debug Watch starts again from its flush message.
    if (b.debug_watch.size() < trace_seen_) trace_seen_ = 0;
    take_lines(b.debug_watch, trace_seen_, replay_.trace);
}

void ReplayRecorder::battle_started(const Battle& b) {
    if (battle_ != &b) return;
    started_ = true;
    finished_ = false;
    const BattleState& s = b.state;
    replay_.seed = seed_;
    replay_.tournament = s.tournament_running == 1;
    replay_.settings = settings_of(b);
    replay_.watched_unit = 0;
    for (int k = 1; k <= s.battle_list_count; ++k)
        if (is_watched_unit(b, k)) replay_.watched_unit = k;
    replay_.units.clear();
    recorded_slots_ = 0;
    for (int k = 1; k <= kMaxUnits; ++k) {
        const Unit& u = s.unit(k);
        if (u.unit_ai_file.empty() || k > s.battle_list_count) continue;
        recorded_slots_ |= uint32_t{1} << k;
        index_of_slot_[static_cast<std::size_t>(k)] = static_cast<uint8_t>(replay_.units.size());
        replay_.units.push_back({k, u.unit_ai_file, file_hash(b, u), u.unit_name, u.unit_author});
    }
    replay_.map_cells = map_cells_of(s);
    last_cells_ = replay_.map_cells;
    // The walking frames are never painted through the log, and the draws' expansion finds them here.
    for (const Sprite frame : kWalkingFrames)
        if (plain_picture_of_sprite_[static_cast<std::size_t>(frame)] < 0) new_picture_number(frame);
    play_by_play_seen_ = 0;
    trace_seen_ = 0;
    died_this_pass_ = 0;

    // Pass 0 holds what was drawn before the start.
    if (replay_.pass_starts.empty()) replay_.begin_pass(0);
    replay_.pass_starts.resize(1);
    replay_.pass_starts[0].unit_changes = 0;
    replay_.unit_changes.clear();
    replay_.unit_keyframes.clear();
    // Room for a long battle at once: a list grown pass by pass is copied to fresh memory again and
    // again. Room not written to costs no memory, only addresses.
    constexpr std::size_t kLongBattlePasses = 32768;
    replay_.pass_starts.reserve(kLongBattlePasses);
    replay_.unit_changes.reserve(kLongBattlePasses);
    replay_.draws.reserve(kLongBattlePasses * 10);
    replay_.effects.reserve(kLongBattlePasses);
    replay_.effect_cells.reserve(kLongBattlePasses * 2);
    take_every_unit_state(true);
    take_texts(b);
    open_pass(1);  // what the battle draws next
}

void ReplayRecorder::pass_played(const Battle& b) {
    if (battle_ != &b || !started_ || finished_) return;
    replay_.pass_starts.back().pass = b.pass_count;
    take_unit_states();
    // Most passes change no cell: a unit only turned, scanned or stood.
    if (b.state.battle_grid.changed_rows != 0) take_cell_changes(b.state);

    for (; died_this_pass_ != 0; died_this_pass_ &= died_this_pass_ - 1) {
        const int slot = std::countr_zero(died_this_pass_);
        const UnitVitals& u = b.state.unit(slot);
        const ReplayCell cell = cell_at_known_scale(u.pos_x, u.pos_y);
        replay_.add_effect(ReplayEffectKind::Death, static_cast<int16_t>(slot), std::span<const ReplayCell>(&cell, 1));
    }
    take_texts(b);
    open_pass(b.pass_count + 1);
}

void ReplayRecorder::open_pass(long long number) {
    replay_.begin_pass(number);
    pass_first_cell_ = replay_.effect_cells.size();
}

// Only the cells the grid says changed, against their cells at the last pass: a cell written back
// to what it was during the pass is no change.
void ReplayRecorder::take_cell_changes(const BattleState& s) {
    constexpr uint64_t kMapColumnsMask = (uint64_t{1} << kMapColumns) - 1;
    for (uint64_t rows = s.battle_grid.changed_rows; rows != 0; rows &= rows - 1) {
        const int row = std::countr_zero(rows);
        if (row >= kMapRows) break;
        const int16_t* now = &s.battle_grid.cells[static_cast<std::size_t>(row) * kGridColumns];
        int16_t* before = &last_cells_[static_cast<std::size_t>(row) * kMapColumns];
        for (uint64_t columns = s.battle_grid.changed_columns[static_cast<std::size_t>(row)] & kMapColumnsMask; columns != 0;
             columns &= columns - 1) {
            const int column = std::countr_zero(columns);
            if (now[column] == before[column]) continue;
            const ReplayCell cell{static_cast<int16_t>(column), static_cast<int16_t>(row)};
            replay_.cell_changes.push_back({cell.column, cell.row, now[column]});
            if (before[column] == kFlagCell) {
                const int16_t taker = now[column] >= 1 && now[column] <= kMaxUnits ? now[column] : 0;
                replay_.add_effect(ReplayEffectKind::FlagTaken, taker, std::span<const ReplayCell>(&cell, 1));
            }
            before[column] = now[column];
        }
    }
}

// What the battle drew after its last pass joins that pass; effects noted since are dropped, as
// the last pass's units already show how it ended.
void ReplayRecorder::close_open_pass() {
    const ReplayPassStart open = replay_.pass_starts.back();
    replay_.pass_starts.pop_back();
    if (replay_.effects.size() > open.effects) {
        replay_.effect_cells.resize(replay_.effects[open.effects].first_cell);
        replay_.effects.resize(open.effects);
    }
}

void ReplayRecorder::battle_finished(const Battle& b) {
    if (battle_ != &b || !started_ || finished_) return;
    close_open_pass();
    finished_ = true;
    take_texts(b);
    const std::vector<UnitResult> results = unit_results(b);
    for (ReplayUnit& unit : replay_.units) {
        const Unit& u = b.state.unit(unit.slot);
        unit.name = u.unit_name;
        unit.author = u.unit_author;
        unit.final_score = b.final_scores[unit.slot];
        for (const UnitResult& result : results)
            if (result.ai_file == unit.ai_file && result.name == unit.name) unit.place = result.place;
    }
    replay_.summary = b.summary_text;
    replay_.cancelled = b.stop_reason != StopReason::None;
}

}  // namespace cybrawl
