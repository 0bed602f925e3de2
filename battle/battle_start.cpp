// Battle start: turns the battle list into placed units, loads the map and the programs and
// hands over to the turn loop.
#include "battle/battle_start.h"

#include <utility>

#include "ai/program_loading.h"
#include "base/battle_display.h"
#include "base/numbers.h"
#include "battle/kept_file_store.h"
#include "battle/turn_loop.h"
#include "maps/battle_map_load.h"

namespace cybrawl {

namespace {

// Default start position by battle-list position 1..10, as numerators over 15 of a cell, so
// every unit sits 1/15 of a cell left of and above its cell's corner.
struct DefaultStart {
    int x15;
    int y15;
    int16_t heading;
};

constexpr DefaultStart kDefaultStarts[kMaxUnits + 1] = {
    {0, 0, 0},
    {59, 44, kSouth},   {599, 404, kNorth}, {59, 404, kSouth}, {599, 44, kNorth},  {329, 14, kSouth},
    {329, 449, kNorth}, {14, 224, kEast},   {644, 239, kWest}, {269, 239, kNorth}, {389, 224, kSouth},
};

// The first of the three numbers that does not read as non-zero; a value with no 16-bit form is
// refused the same way rather than wrapped.
NumberSetting unusable_setting(const BattleSettings& settings) {
    const std::pair<NumberSetting, const std::string*> numbers[] = {
        {NumberSetting::StartingAmmo, &settings.starting_ammo},
        {NumberSetting::MaximumDamage, &settings.max_damage},
        {NumberSetting::StartingFuel, &settings.starting_fuel},
    };
    for (const auto& [setting, text] : numbers) {
        if (numeric_prefix(*text) == 0 || !setting_value(*text)) return setting;
    }
    return NumberSetting::None;
}

// What the loads came to; the first failure shown is the one reported.
BattleOutcome load_outcome(const Battle& b, const MapLoadResult& map, const ProgramLoadResult& programs) {
    BattleOutcome outcome;
    outcome.stopped_by = b.stop_reason;
    if (!programs.ok) {
        outcome.program_file = programs.file;
        outcome.program_message = programs.message;
    }
    if (map.status != MapLoadStatus::Loaded) {
        outcome.result = map.status == MapLoadStatus::CheckFailed ? BattleResult::MapCheckFailed
                                                                  : BattleResult::MapUnreadable;
        outcome.file = b.settings.map_file;
        outcome.message = map.message;
    } else if (!programs.ok) {
        outcome.result = BattleResult::ProgramFailed;
        outcome.file = programs.file;
        outcome.message = programs.message;
    } else {
        outcome.result = BattleResult::LoadCancelled;
    }
    return outcome;
}

}  // namespace

std::optional<int16_t> setting_value(std::string_view text) { return to_int16(numeric_prefix(text)); }

BattleOutcome start_battle(Battle& b) {
    BattleState& s = b.state;
    BattlePort& port = *b.port;
    if (NumberSetting refused = unusable_setting(b.settings); refused != NumberSetting::None) {
        BattleOutcome outcome;
        outcome.setting = refused;
        return outcome;
    }
    b.stop_reason = StopReason::None;

    port.show_summary_button(false);
    port.show_debug_labels(false);
    for (int k = 1; k <= kMaxUnits; ++k) port.show_name_label(k, false);
    port.show_screen(Screen::BattleMode);

    // A window that was never laid out has no cell size yet; take it from the picture scale.
    if (s.cell_w <= 0 || s.cell_h <= 0) set_picture_scale(b, b.picture_width, b.picture_height);

    int16_t fuel = *setting_value(b.settings.starting_fuel);
    for (int k = 1; k <= kMaxUnits; ++k) {
        Unit& u = s.unit(k);
        u.pos_x = 0;
        u.pos_y = 0;
        u.heading = 0;
        u.unit_ai_file.clear();
        u.fuel = fuel;
    }

    // Empty entries use up their position (and its start cell) but not a slot.
    int slot = 1;
    for (int p = 1; p <= kMaxUnits; ++p) {
        const std::string& entry = b.battle_list[p - 1];
        if (trim_spaces(entry).empty()) continue;
        Unit& u = s.unit(slot++);
        const DefaultStart& start = kDefaultStarts[p];
        u.unit_ai_file = entry;
        u.pos_x = static_cast<int16_t>(round_half_even(start.x15 * b.picture_width / (15.0 * kMapColumns)));
        u.pos_y = static_cast<int16_t>(round_half_even(start.y15 * b.picture_height / (15.0 * kMapRows)));
        u.heading = start.heading;
    }

    s.battle_running = 1;
    port.set_load_caption("Loading");
    KeptFileStore& files = kept_file_store(b);
    std::shared_ptr<const MapFile> map_file;  // alive while the map load reads it
    const MapLoadResult map = load_battle_map(b, [&](const std::string& path) -> const MapFile& {
        map_file = kept_map(files, path);
        return *map_file;
    });
    port.set_load_caption("Compiling");
    refresh_battle_picture(b);

    for (int k = 1; k <= kMaxUnits; ++k) {
        const Unit& u = s.unit(k);
        if (u.pos_x != 0) paint_sprite(b, "start.bmp", u.pos_x, u.pos_y);
    }
    port.show_debug_labels(b.settings.debug_display);

    // Programs are read even after a failed or cancelled map load.
    std::vector<std::shared_ptr<const DecodedAiFile>> program_files;
    const ProgramLoadResult programs = load_ai_files(b, [&](const std::string& path) -> const DecodedAiFile& {
        return *program_files.emplace_back(kept_program(files, path));
    });
    if (s.battle_running != 1) return load_outcome(b, map, programs);
    run_battle(b);

    BattleOutcome outcome;
    outcome.stopped_by = b.stop_reason;
    outcome.result = b.stop_reason == StopReason::None ? BattleResult::Played : BattleResult::Stopped;
    return outcome;
}

}  // namespace cybrawl
