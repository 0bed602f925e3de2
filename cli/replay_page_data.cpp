/*
 * Turns a replay into the JSON text that the page's script plays back. replay_page_data gathers
 * the parts from one helper each, dumps them once and escapes the result for its place in the
 * page. Tracks, draws, markers and lines all refer to a pass by its index in the replay, and
 * pass_runs supplies the pass numbers behind those indices. The helpers only read the replay and
 * share no state, so their order is free, but the walk in tracks_of has to visit the passes in
 * order.
 */
#include "cli/replay_page_data.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cstddef>

#include "base/battle_state.h"
#include "cli/lsp_text.h"

namespace cybrawl::cli {

namespace {

using nlohmann::json;

// A value the page follows per unit: its name in the JSON and how to read it from a unit's row as
// an int.
struct TrackField {
    const char* name;
    int (*value)(const ReplayUnitPass&);
};

// The order here is the order of both "fields" and each unit's tracks, so an entry added or moved
// changes both together. The size must match the entries: a larger one would leave a null name and
// a null function at the end.
constexpr std::array<TrackField, 11> kTrackFields = {{
    {"column", [](const ReplayUnitPass& u) { return int{u.column}; }},
    {"row", [](const ReplayUnitPass& u) { return int{u.row}; }},
    {"heading", [](const ReplayUnitPass& u) { return int{u.heading}; }},
    {"damage", [](const ReplayUnitPass& u) { return int{u.damage}; }},
    {"fuel", [](const ReplayUnitPass& u) { return int{u.fuel}; }},
    {"ammo", [](const ReplayUnitPass& u) { return int{u.ammo}; }},
    {"shield", [](const ReplayUnitPass& u) { return int{u.shield_up}; }},
    {"score", [](const ReplayUnitPass& u) { return int{u.score}; }},
    {"alive", [](const ReplayUnitPass& u) { return u.alive ? 1 : 0; }},
    {"mines", [](const ReplayUnitPass& u) { return u.laying_mines ? 1 : 0; }},
    {"frame", [](const ReplayUnitPass& u) { return int{u.anim_frame}; }},
}};

// Strings go through here because dump() throws on a string that is not valid UTF-8, which a raw
// byte above 127 could make it.
json text(std::string_view bytes) { return utf8_from_bytes(bytes); }

// One value of one unit through the battle: only the passes where it changes are kept, as most
// values hold for many passes, and a dead unit's for the rest of the battle.
struct Track {
    json changes = json::array();
    std::size_t last_change = 0;
    bool any = false;
    int last = 0;

    // Values 5, 5, 7 at indices 0, 1, 2 give [0, 5, 2, 7]. The first call is kept whatever its
    // value, so a track starts with a value even when that is 0.
    void note(std::size_t index, int value) {
        if (any && value == last) return;
        changes.push_back(index - last_change);
        changes.push_back(value);
        last_change = index;
        last = value;
        any = true;
    }
};

json tracks_of(const Replay& replay) {
    // One walk through the passes, rows kept up to date by each pass's changes.
    ReplayUnitRows rows = replay.units_before_start();
    // Sized from the rows before the first pass; the loop below counts rows.size() again at each
    // pass and relies on it staying the same.
    std::vector<std::array<Track, kTrackFields.size()>> tracks(rows.size());
    for (std::size_t index = 0; index < replay.pass_count(); ++index) {
        // Each step builds on the rows left by the one before, so no pass may be skipped, and it
        // comes before the reading so that a pass's own changes count at its index.
        rows.step(replay.unit_changes_of(index));
        for (std::size_t unit = 0; unit < rows.size(); ++unit)
            for (std::size_t field = 0; field < kTrackFields.size(); ++field)
                tracks[unit][field].note(index, kTrackFields[field].value(rows[unit]));
    }
    json out = json::array();
    for (auto& unit : tracks) {
        json fields = json::array();
        for (Track& track : unit) fields.push_back(std::move(track.changes));
        out.push_back(std::move(fields));
    }
    return out;
}

bool append_place(std::string& tokens, int cell) {
    const int code = cell + kCellOffset;
    // With 64 characters and an offset of 8, cells from -8 to 55 can be written; cell 0 becomes
    // 'I'.
    if (code < 0 || code >= static_cast<int>(kDrawAlphabet.size())) return false;
    tokens += kDrawAlphabet[static_cast<std::size_t>(code)];
    return true;
}

// One draw as its token; a draw the page could not show (off the map, an unknown picture) gives
// none, which leaves the picture as the window shows it: nothing of it on the field.
std::string token_of(const ReplayDraw& draw, std::size_t picture_count) {
    std::string token;
    switch (draw.kind) {
    case ReplayDrawKind::ScanFlashPause: return ".";
    case ReplayDrawKind::BlastPause: return "*";
    case ReplayDrawKind::WatchedSquare: token = "~"; break;
    case ReplayDrawKind::Sprite: {
        const int picture = draw.picture;
        const int base = static_cast<int>(kDrawAlphabet.size());
        if (picture < 0 || static_cast<std::size_t>(picture) >= picture_count || picture >= base * base) return {};
        // Picture 62 is "-"; 63 is "!A_" and 200 is "!DI" (3 * 64 + 8). The marks '!', '~', '.'
        // and '*' are outside the alphabet, so a token's first character tells its length and
        // tokens need no separator.
        if (picture < base - 1) {
            token += kDrawAlphabet[static_cast<std::size_t>(picture)];
        } else {
            token += '!';
            token += kDrawAlphabet[static_cast<std::size_t>(picture / base)];
            token += kDrawAlphabet[static_cast<std::size_t>(picture % base)];
        }
        break;
    }
    default: return {};
    }
    // A column already added is dropped with the rest when the row does not fit, so no partial
    // token shifts the reading of those after it.
    if (!append_place(token, draw.column) || !append_place(token, draw.row)) return {};
    return token;
}

json draws_of(const Replay& replay) {
    json draws = json::array();
    std::vector<ReplayDraw> one_by_one;
    for (std::size_t index = 0; index < replay.pass_count(); ++index) {
        // append_picture_draws adds to the vector, so the last pass's draws must go first.
        one_by_one.clear();
        append_picture_draws(replay, replay.pass(index), one_by_one);
        std::string tokens;
        for (const ReplayDraw& draw : one_by_one) tokens += token_of(draw, replay.pictures.size());
        // A pass without draws still gets its empty text, which keeps the list aligned with the
        // pass indices.
        draws.push_back(std::move(tokens));
    }
    return draws;
}

json pass_runs(const Replay& replay) {
    json runs = json::array();
    for (const ReplayPassStart& pass : replay.pass_starts) {
        if (!runs.empty()) {
            json& run = runs.back();
            // The pass extends the run when its number is first + count: 1, 2, 3, 7, 8 gives [[1,
            // 3], [7, 2]].
            if (run[0].get<long long>() + run[1].get<long long>() == pass.pass) {
                run[1] = run[1].get<long long>() + 1;
                continue;
            }
        }
        runs.push_back({pass.pass, 1});
    }
    return runs;
}

// `lines` picks which of a pass's texts to collect. A pass with several lines repeats its index,
// and one with none does not appear.
json lines_of(const Replay& replay, std::span<const std::string> ReplayPassView::*lines) {
    json out = json::array();
    for (std::size_t index = 0; index < replay.pass_count(); ++index) {
        const ReplayPassView pass = replay.pass(index);
        for (const std::string& line : pass.*lines) out.push_back({index, text(line)});
    }
    return out;
}

json markers_of(const Replay& replay) {
    json out = json::array();
    for (const ReplayMarker& marker : replay_markers(replay))
        out.push_back({marker.pass_index, marker.kind == ReplayMarkerKind::Death ? 0 : 1, marker.unit});
    return out;
}

json units_of(const Replay& replay) {
    json units = json::array();
    for (const ReplayUnit& unit : replay.units)
        units.push_back({{"slot", unit.slot}, {"name", text(unit.name)}, {"author", text(unit.author)},
                         {"file", text(unit.ai_file)}});
    return units;
}

json settings_of(const Replay& replay) {
    json settings = json::array();
    for (const auto& [label, value] : replay.settings) settings.push_back({text(label), text(value)});
    return settings;
}

// '<', '>' and '&' appear in JSON text only inside strings, where their \u form means the same.
std::string safe_in_script(const std::string& json_text) {
    std::string out;
    out.reserve(json_text.size());
    for (char c : json_text) {
        switch (c) {
        case '<': out += "\\u003c"; break;
        case '>': out += "\\u003e"; break;
        case '&': out += "\\u0026"; break;
        default: out += c;
        }
    }
    return out;
}

}  // namespace

std::string replay_page_data(const Replay& replay) {
    json fields = json::array();
    for (const TrackField& field : kTrackFields) fields.push_back(field.name);
    json pictures = json::array();
    for (const std::string& picture : replay.pictures) pictures.push_back(text(picture));
    const json data = {
        {"columns", kMapColumns},        {"rows", kMapRows},
        {"background", text(replay.background)},
        {"pictures", std::move(pictures)},
        {"units", units_of(replay)},     {"watched", replay.watched_unit},
        {"seed", std::to_string(replay.seed)},
        {"tournament", replay.tournament}, {"cancelled", replay.cancelled},
        {"settings", settings_of(replay)}, {"summary", text(replay.summary)},
        {"passes", pass_runs(replay)},   {"fields", std::move(fields)},
        {"tracks", tracks_of(replay)},   {"draws", draws_of(replay)},
        {"markers", markers_of(replay)}, {"lines", lines_of(replay, &ReplayPassView::play_by_play)},
        {"trace", lines_of(replay, &ReplayPassView::trace)},
    };
    return safe_in_script(data.dump());
}

}  // namespace cybrawl::cli
