#include "battle/replay_recorder.h"

#include <cstdint>
#include <cstring>

#include "base/battle_display.h"
#include "base/content_hash.h"
#include "base/file_paths.h"
#include "base/numbers.h"
#include "battle/headless_battle.h"

namespace cybrawl {

namespace {

// What a picture painted during a pass tells of the pass. Pictures not listed (grass, the
// walking frames, the dead unit's flag) only draw.
struct PictureMeaning {
    std::string_view prefix;
    ReplayEffectKind kind;
};
constexpr PictureMeaning kPictureMeanings[] = {
    {"misile_", ReplayEffectKind::Missile},   {"explode.bmp", ReplayEffectKind::Blast},
    {"explode", ReplayEffectKind::MissileHit}, {"scan_", ReplayEffectKind::ScanFlash},
    {"fire_", ReplayEffectKind::Shot},         {"mine.bmp", ReplayEffectKind::MineLaid},
};

const PictureMeaning* meaning_of(std::string_view picture) {
    for (const PictureMeaning& meaning : kPictureMeanings)
        if (picture.starts_with(meaning.prefix)) return &meaning;
    return nullptr;
}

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

std::string file_hash(const Battle& b, const std::string& ai_file) {
    const FileContent file = read_file(resolve_path(b.working_folder, ai_file));
    return file.ok ? content_hash(file.bytes) : std::string();
}

// Whole lines of `text` from `seen` on, without their CR LF; `seen` moves past them.
void take_lines(const std::string& text, std::size_t& seen, std::vector<std::string>& lines) {
    for (;;) {
        const std::size_t end = text.find("\r\n", seen);
        if (end == std::string::npos) return;
        lines.emplace_back(text, seen, end - seen);
        seen = end + 2;
    }
}

}  // namespace

Replay ReplayRecorder::take() {
    Replay replay = std::move(replay_);
    replay_ = Replay{};
    pending_ = ReplayPass{};
    picture_index_.clear();
    recent_pictures_.fill({});  // they point into the index
    started_ = false;
    return replay;
}

namespace {

// std::lround (halves away from zero) without the library call: every paint and unit asks.
int16_t rounded(double value) {
    return static_cast<int16_t>(value >= 0 ? static_cast<long>(value + 0.5) : -static_cast<long>(-value + 0.5));
}

}  // namespace

ReplayCell ReplayRecorder::cell_at(double x, double y) const {
    const double w = battle_->state.cell_w > 0 ? battle_->state.cell_w : 1;
    const double h = battle_->state.cell_h > 0 ? battle_->state.cell_h : 1;
    return {rounded(x / w), rounded(y / h)};
}

int16_t ReplayRecorder::picture_number(std::string_view picture) {
    // The painted names are mostly the same few constants: a slot per name's address answers
    // without hashing, and the text is still compared, so a reused buffer is never mistaken.
    const std::size_t slot = (reinterpret_cast<std::uintptr_t>(picture.data()) >> 3) % kRecentPictures;
    RecentPicture& recent = recent_pictures_[slot];
    if (recent.data == picture.data() && recent.name == picture) return recent.number;
    auto found = picture_index_.find(picture);
    if (found == picture_index_.end()) {
        found = picture_index_.emplace(std::string(picture), static_cast<int16_t>(replay_.pictures.size())).first;
        replay_.pictures.emplace_back(picture);
    }
    recent = {picture.data(), found->first, found->second};
    return found->second;
}

void ReplayRecorder::add_effect(ReplayEffectKind kind, ReplayCell cell) {
    const int16_t current = battle_->state.current_unit;
    const int16_t unit = current >= 1 && current <= kMaxUnits ? current : 0;
    std::vector<ReplayEffect>& effects = pending_.effects;
    // Paints of one effect come one after another (a blast's ring, a missile's flight).
    if (effects.empty() || effects.back().kind != kind || effects.back().unit != unit) effects.push_back({kind, unit, {}});
    effects.back().cells.push_back(cell);
}

void ReplayRecorder::paint_sprite(std::string_view picture, double x, double y) {
    inner_->paint_sprite(picture, x, y);
    const int16_t number = picture_number(picture);
    const ReplayCell cell = cell_at(x, y);
    pending_.draws.push_back({ReplayDrawKind::Sprite, number, cell.column, cell.row});
    if (const PictureMeaning* meaning = meaning_of(picture); meaning && started_) add_effect(meaning->kind, cell);
}

void ReplayRecorder::draw_square(double x, double y, double w, double h, int palette_colour) {
    inner_->draw_square(x, y, w, h, palette_colour);
    // The square sits in the middle third of its cell, one side from the cell's corner.
    const ReplayCell cell = cell_at(x - w, y - h);
    pending_.draws.push_back({ReplayDrawKind::WatchedSquare, 0, cell.column, cell.row});
}

void ReplayRecorder::set_picture_background(std::string_view picture) {
    inner_->set_picture_background(picture);
    replay_.background = picture;
}

void ReplayRecorder::pause(Pause kind) {
    inner_->pause(kind);
    if (kind == Pause::ScanFlash) pending_.draws.push_back({ReplayDrawKind::ScanFlashPause, 0, 0, 0});
    if (kind == Pause::Blast) pending_.draws.push_back({ReplayDrawKind::BlastPause, 0, 0, 0});
}

void ReplayRecorder::play_sound(SoundRequest request) { inner_->play_sound(request); }

std::vector<ReplayUnitPass> ReplayRecorder::unit_states(const Battle& b) const {
    const BattleState& s = b.state;
    std::vector<ReplayUnitPass> units;
    units.reserve(replay_.units.size());
    for (const ReplayUnit& unit : replay_.units) {
        const Unit& u = s.unit(unit.slot);
        const ReplayCell cell = cell_at(u.pos_x, u.pos_y);
        units.push_back({cell.column, cell.row, u.heading, u.damage, u.fuel, u.ammo, u.shield_up, u.score,
                         u.unit_dead == 0, u.laying_mines != 0, u.anim_frame});
    }
    return units;
}

void ReplayRecorder::take_texts(const Battle& b, ReplayPass& pass) {
    take_lines(b.state.play_by_play, play_by_play_seen_, pass.play_by_play);
    // A full Debug Watch starts again from its flush message.
    if (b.debug_watch.size() < trace_seen_) trace_seen_ = 0;
    take_lines(b.debug_watch, trace_seen_, pass.trace);
}

void ReplayRecorder::battle_started(const Battle& b) {
    if (battle_ != &b) return;
    started_ = true;
    const BattleState& s = b.state;
    replay_.seed = seed_;
    replay_.tournament = s.tournament_running == 1;
    replay_.settings = settings_of(b);
    replay_.watched_unit = 0;
    for (int k = 1; k <= s.battle_list_count; ++k)
        if (is_watched_unit(b, k)) replay_.watched_unit = k;
    replay_.units.clear();
    for (int k = 1; k <= kMaxUnits; ++k) {
        const Unit& u = s.unit(k);
        if (u.unit_ai_file.empty() || k > s.battle_list_count) continue;
        replay_.units.push_back({k, u.unit_ai_file, file_hash(b, u.unit_ai_file), u.unit_name, u.unit_author});
    }
    replay_.map_cells = map_cells_of(s);
    last_cells_ = replay_.map_cells;
    play_by_play_seen_ = 0;
    trace_seen_ = 0;

    ReplayPass start = std::move(pending_);
    pending_ = ReplayPass{};
    start.pass = 0;
    start.effects.clear();
    start.units = unit_states(b);
    take_texts(b, start);
    replay_.passes.push_back(std::move(start));
}

void ReplayRecorder::pass_played(const Battle& b) {
    if (battle_ != &b || !started_) return;
    ReplayPass pass = std::move(pending_);
    pending_ = ReplayPass{};
    pending_.draws.reserve(pass.draws.size());  // the next pass paints about as much
    pass.pass = b.pass_count;
    pass.units = unit_states(b);

    take_cell_changes(b.state, pass);

    const std::vector<ReplayUnitPass>& before = replay_.passes.back().units;
    for (std::size_t i = 0; i < pass.units.size() && i < before.size(); ++i) {
        if (before[i].alive && !pass.units[i].alive)
            pass.effects.push_back({ReplayEffectKind::Death, static_cast<int16_t>(replay_.units[i].slot),
                                    {{pass.units[i].column, pass.units[i].row}}});
    }
    take_texts(b, pass);
    replay_.passes.push_back(std::move(pass));
}

// Row by row against the cells at the last pass: most rows of most passes are unchanged.
void ReplayRecorder::take_cell_changes(const BattleState& s, ReplayPass& pass) {
    for (int row = 0; row < kMapRows; ++row) {
        const int16_t* now = &s.battle_grid.cells[static_cast<std::size_t>(row) * kGridColumns];
        int16_t* before = &last_cells_[static_cast<std::size_t>(row) * kMapColumns];
        if (std::memcmp(now, before, kMapColumns * sizeof(int16_t)) == 0) continue;
        for (int column = 0; column < kMapColumns; ++column) {
            if (now[column] == before[column]) continue;
            const ReplayCell cell{static_cast<int16_t>(column), static_cast<int16_t>(row)};
            pass.cells.push_back({cell.column, cell.row, now[column]});
            if (before[column] == kFlagCell) {
                const int16_t taker = now[column] >= 1 && now[column] <= kMaxUnits ? now[column] : 0;
                pass.effects.push_back({ReplayEffectKind::FlagTaken, taker, {cell}});
            }
            before[column] = now[column];
        }
    }
}

void ReplayRecorder::battle_finished(const Battle& b) {
    if (battle_ != &b || !started_) return;
    ReplayPass& last = replay_.passes.back();
    last.draws.insert(last.draws.end(), pending_.draws.begin(), pending_.draws.end());
    pending_ = ReplayPass{};
    take_texts(b, last);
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
