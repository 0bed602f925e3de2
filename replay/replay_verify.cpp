/*
 * Plays a recorded battle again without a window and compares the two recordings. verify_replay
 * matches each unit to an AI file by content hash, rebuilds the settings and the seed, plays with
 * recording on and hands both replays to first_difference. That checks the map, then the passes in
 * order, then their count and the summary, and returns at the first mismatch. A missing AI file or
 * a battle that gives no summary ends in the verdict's error, before anything is compared.
 */
#include "replay/replay_verify.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <map>
#include <system_error>

#include "base/content_hash.h"
#include "base/file_paths.h"
#include "base/numbers.h"
#include "battle/headless_battle.h"
#include "battle/number_settings.h"

namespace cybrawl {

namespace {

std::string value_text(long long value) { return std::to_string(value); }

std::string differ(const std::string& what, const std::string& recorded, const std::string& now) {
    return what + " is " + recorded + " in the replay, " + now + " now";
}

// The order of the rows decides what is reported: if both column and damage differ, only the
// column is named. A new field of ReplayUnitPass needs a row here, or its differences go unseen,
// and the 11 must grow with it.
std::optional<std::string> unit_difference(const ReplayUnitPass& a, const ReplayUnitPass& b) {
    const std::array<std::pair<const char*, std::pair<long long, long long>>, 11> fields{{
        {"column", {a.column, b.column}},   {"row", {a.row, b.row}},
        {"heading", {a.heading, b.heading}}, {"damage", {a.damage, b.damage}},
        {"fuel", {a.fuel, b.fuel}},         {"ammo", {a.ammo, b.ammo}},
        {"shield", {a.shield_up, b.shield_up}}, {"score", {a.score, b.score}},
        {"alive", {a.alive, b.alive}},      {"laying mines", {a.laying_mines, b.laying_mines}},
        {"walking frame", {a.anim_frame, b.anim_frame}},
    }};
    for (const auto& [name, values] : fields)
        if (values.first != values.second) return differ(name, value_text(values.first), value_text(values.second));
    return std::nullopt;
}

// Compares the lines both sides have first, then the counts, so a changed line is named before a
// missing one. With three equal lines and a fourth only in `b`, the result says the number of
// lines is 3 in the replay, 4 now. Line numbers in the text start at 1.
std::optional<std::string> lines_difference(const char* what, std::span<const std::string> a,
                                            std::span<const std::string> b) {
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (a[i] != b[i]) return differ(std::string(what) + " line " + std::to_string(i + 1), "\"" + a[i] + "\"", "\"" + b[i] + "\"");
    if (a.size() != b.size())
        return differ(std::string("the number of ") + what + " lines", value_text(static_cast<long long>(a.size())),
                      value_text(static_cast<long long>(b.size())));
    return std::nullopt;
}

bool same_effects(const ReplayPassView& a, const ReplayPassView& b) {
    if (a.effects.size() != b.effects.size()) return false;
    for (std::size_t i = 0; i < a.effects.size(); ++i) {
        const ReplayEffectEntry& x = a.effects[i];
        const ReplayEffectEntry& y = b.effects[i];
        // Each entry's cells are asked of the view it came from, `a` for x and `b` for y. The size
        // check above keeps `b.effects[i]` in range.
        if (x.kind != y.kind || x.unit != y.unit || !std::ranges::equal(a.cells_of(x), b.cells_of(y))) return false;
    }
    return true;
}

// `index` is the position in both recordings, while the result carries the pass number stored
// there. The numbers are compared first, because if they disagree the rest would set two different
// passes side by side.
std::optional<ReplayDifference> pass_difference(const Replay& recorded, const Replay& now, std::size_t index) {
    const ReplayPassView a = recorded.pass(index);
    const ReplayPassView b = now.pass(index);
    if (a.pass != b.pass) return ReplayDifference{a.pass, 0, differ("the pass number", value_text(a.pass), value_text(b.pass))};
    const ReplayUnitRows a_units = recorded.units_at(index);
    const ReplayUnitRows b_units = now.units_at(index);
    // Row i of a pass is taken to belong to `recorded.units[i]`, whose slot is reported instead of
    // the index. The other checks give unit 0, as they are not about one unit.
    for (std::size_t i = 0; i < a_units.size() && i < b_units.size(); ++i)
        if (auto what = unit_difference(a_units[i], b_units[i])) return ReplayDifference{a.pass, recorded.units[i].slot, *what};
    if (!std::ranges::equal(a.cells, b.cells)) return ReplayDifference{a.pass, 0, "the map cells that changed differ"};
    if (auto what = lines_difference("play-by-play", a.play_by_play, b.play_by_play)) return ReplayDifference{a.pass, 0, *what};
    if (auto what = lines_difference("trace", a.trace, b.trace)) return ReplayDifference{a.pass, 0, *what};
    if (!same_effects(a, b)) return ReplayDifference{a.pass, 0, "the effects differ"};
    return std::nullopt;
}

// Regular files of `folder` by content hash; the first name in folder order wins.
std::map<std::string, std::string> files_by_hash(const std::string& folder, std::string& error) {
    std::map<std::string, std::string> files;
    std::error_code ec;
    // An empty folder name means the current directory. Only a failure to open the folder sets
    // `error`; a file that cannot be read is skipped and shows up later as a missing AI file, if a
    // unit needs it.
    std::filesystem::directory_iterator it(folder.empty() ? "." : folder, ec), end;
    if (ec) error = "Cannot read folder " + folder + ": " + ec.message();
    for (; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const FileContent file = read_file(it->path().string());
        // emplace leaves an existing key alone, which is how the first of several files with equal
        // content stays.
        if (file.ok) files.emplace(content_hash(file.bytes), it->path().filename().string());
    }
    return files;
}

// Switches are stored as text, and only the exact word "on" turns one on. Sound is not taken from
// the replay but set to off.
BattleSettings settings_of(const Replay& r) {
    BattleSettings s;
    s.starting_ammo = replay_setting(r, "Starting Ammo");
    s.max_damage = replay_setting(r, "Maximum Damage");
    s.starting_fuel = replay_setting(r, "Starting Fuel");
    s.map_file = replay_setting(r, "Battle Map");
    s.debug_display = replay_setting(r, "Debug Display") == "on";
    s.debug_unit = replay_setting(r, "Debug Unit");
    s.show_unit_names = replay_setting(r, "Show Unit Names") == "on";
    s.save_snapshot = replay_setting(r, "Save Snapshot") == "on";
    s.sound_effects = false;
    return s;
}

}  // namespace

std::optional<ReplayDifference> first_difference(const Replay& recorded, const Replay& now) {
    // The map comes first, since a battle on other ground would differ in its passes as a mere
    // consequence. Pass 0 stands for the state before any pass.
    if (recorded.map_cells != now.map_cells) return ReplayDifference{0, 0, "the map differs"};
    for (std::size_t i = 0; i < recorded.pass_count() && i < now.pass_count(); ++i)
        if (auto found = pass_difference(recorded, now, i)) return found;
    const auto last = [](const Replay& r) { return r.last_pass(); };
    // Reached only when all the passes both have are equal. If the last passes are 120 and 118,
    // the difference is placed at 118, the last one they share.
    if (recorded.pass_count() != now.pass_count())
        return ReplayDifference{std::min(last(recorded), last(now)), 0,
                                differ("the last pass", value_text(last(recorded)), value_text(last(now)))};
    if (recorded.summary != now.summary) return ReplayDifference{last(now), 0, "the summary differs"};
    return std::nullopt;
}

ReplayVerdict verify_replay(const Replay& recorded, const std::string& folder) {
    ReplayVerdict verdict;
    const std::map<std::string, std::string> files = files_by_hash(folder, verdict.error);
    if (!verdict.error.empty()) return verdict;
    HeadlessBattle request;
    for (const ReplayUnit& unit : recorded.units) {
        // Two units with the same content find the same file, which is fine: each fills its own
        // slot. The file's name now may differ from the recorded one, so the error quotes the
        // recorded name together with the hash.
        auto found = files.find(unit.content_hash);
        if (found == files.end()) {
            verdict.error = "No AI file in " + folder + " has the content of " + unit.ai_file + " (hash " +
                            unit.content_hash + ")";
            return verdict;
        }
        // Slots count from 1 and entries from 0, so slot 3 fills `entries[2]`; a slot below 1
        // would index out of range. The entry is a bare file name, and working_folder below says
        // where it lies.
        request.entries[static_cast<std::size_t>(unit.slot - 1)] = found->second;
    }
    request.settings = settings_of(recorded);
    // The built-in map, unless the folder has a default.dat of its own (as the battle command chose).
    if (request.settings.map_file == "default.dat" && !std::filesystem::exists(resolve_path(folder, "default.dat")))
        request.settings.map_file.clear();
    request.working_folder = folder;
    request.seed = recorded.seed;
    request.tournament = recorded.tournament;
    // A battle number that gives no value counts as battle 1.
    request.battle_number = setting_value(replay_setting(recorded, "Battle Number")).value_or(1);
    request.picture_width = numeric_prefix(replay_setting(recorded, "Picture Width"));
    request.picture_height = numeric_prefix(replay_setting(recorded, "Picture Height"));
    // Fills `played.replay`, which first_difference needs as its second side.
    request.record_replay = true;
    const PlayedBattle played = play_headless_battle(request);
    // Without a summary there is no finished battle to compare, so this is an error and not a
    // difference. Whichever of the two messages are not empty are appended, each after a colon.
    if (!played.outcome.summary_ready()) {
        verdict.error = "The battle did not start again";
        for (const std::string& line : {played.outcome.message, played.outcome.program_message})
            if (!line.empty()) verdict.error += ": " + line;
        return verdict;
    }
    verdict.difference = first_difference(recorded, played.replay);
    return verdict;
}

}  // namespace cybrawl
