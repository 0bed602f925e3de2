// Battle start, one step at a time: turns the battle list into placed units, loads the map cell
// by cell and then the programs, plays the turn loop's passes one per step and finishes.
#include "battle/battle_start.h"

#include <string>
#include <utility>

#include "base/battle_display.h"
#include "base/numbers.h"
#include "battle/battle_results.h"
#include "battle/kept_file_store.h"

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

// The units' start positions by battle-list position, before the map hands out its start cells.
void place_units(Battle& b) {
    BattleState& s = b.state;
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
}

BattleStep end_run(BattleRun& run, BattleOutcome outcome) {
    run.outcome = std::move(outcome);
    run.phase = BattleRun::Phase::Over;
    return BattleStep::Ended;
}

BattleStep begin(BattleRun& run) {
    Battle& b = run.b;
    BattlePort& port = *b.port;
    if (NumberSetting refused = unusable_setting(b.settings); refused != NumberSetting::None) {
        BattleOutcome outcome;
        outcome.setting = refused;
        return end_run(run, outcome);
    }
    b.stop_reason = StopReason::None;

    port.show_summary_button(false);
    port.show_debug_labels(false);
    for (int k = 1; k <= kMaxUnits; ++k) port.show_name_label(k, false);
    port.show_screen(Screen::BattleMode);

    // A window that was never laid out has no cell size yet; take it from the picture scale.
    if (b.state.cell_w <= 0 || b.state.cell_h <= 0) set_picture_scale(b, b.picture_width, b.picture_height);
    place_units(b);

    b.state.battle_running = 1;
    port.set_load_caption("Loading");
    KeptFileStore& files = kept_file_store(b);
    run.map = begin_map_load(b, run.map_load, [&run, &files](const std::string& path) -> const MapFile& {
        run.map_file = kept_map(files, path);
        return *run.map_file;
    });
    run.phase = run.map ? BattleRun::Phase::Programs : BattleRun::Phase::MapCells;
    return BattleStep::Began;
}

BattleStep lay_map_cell(BattleRun& run) {
    if (!load_map_cell(run.b, run.map_load)) run.phase = BattleRun::Phase::Programs;
    return BattleStep::MapCell;
}

BattleStep load_programs(BattleRun& run) {
    Battle& b = run.b;
    if (!run.map) run.map = finish_map_load(b, run.map_load);
    b.port->set_load_caption("Compiling");
    refresh_battle_picture(b);

    for (int k = 1; k <= kMaxUnits; ++k) {
        const Unit& u = b.state.unit(k);
        if (u.pos_x != 0) paint_sprite(b, Sprite::Start, u.pos_x, u.pos_y);
    }
    b.port->show_debug_labels(b.settings.debug_display);

    // Programs are read even after a failed or cancelled map load.
    KeptFileStore& files = kept_file_store(b);
    std::vector<std::shared_ptr<const DecodedAiFile>> program_files;  // alive while the programs load
    const ProgramLoadResult programs = load_ai_files(b, [&](const std::string& path) -> const DecodedAiFile& {
        return *program_files.emplace_back(kept_program(files, path));
    });
    if (b.state.battle_running != 1) return end_run(run, load_outcome(b, *run.map, programs));
    start_of_battle(b);
    run.phase = BattleRun::Phase::Passes;
    return BattleStep::Programs;
}

BattleStep pass_or_finish(BattleRun& run) {
    Battle& b = run.b;
    if (b.state.battle_running == 1) {
        play_pass(b, run.turns);
        return BattleStep::Pass;
    }
    finish_battle(b);
    BattleOutcome outcome;
    outcome.stopped_by = b.stop_reason;
    outcome.result = b.stop_reason == StopReason::None ? BattleResult::Played : BattleResult::Stopped;
    return end_run(run, outcome);
}

}  // namespace

BattleStep step_battle(BattleRun& run) {
    switch (run.phase) {
    case BattleRun::Phase::Begin: return begin(run);
    case BattleRun::Phase::MapCells: return lay_map_cell(run);
    case BattleRun::Phase::Programs: return load_programs(run);
    case BattleRun::Phase::Passes: return pass_or_finish(run);
    case BattleRun::Phase::Over: break;
    }
    return BattleStep::Ended;
}

BattleOutcome start_battle(Battle& b) {
    BattleRun run(b);
    // The window's steps, with the map cells and the passes each in a loop of their own: in a short
    // battle the dispatch of every step would show in the time.
    while (!run_over(run)) {
        if (run.phase == BattleRun::Phase::MapCells) {
            while (run.phase == BattleRun::Phase::MapCells) {
                lay_map_cell(run);
                b.port->yield();
            }
        } else if (run.phase == BattleRun::Phase::Passes) {
            while (b.state.battle_running == 1) {
                play_pass(b, run.turns);
                b.port->yield();
            }
            pass_or_finish(run);
        } else {
            step_battle(run);
        }
    }
    return run.outcome;
}

}  // namespace cybrawl
