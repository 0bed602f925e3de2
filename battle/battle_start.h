#pragma once
#include <memory>
#include <optional>
#include "ai/program_loading.h"
#include "base/battle.h"
#include "battle/battle_outcome.h"
#include "battle/number_settings.h"
#include "battle/turn_loop.h"
#include "maps/battle_map_load.h"
namespace cybrawl {

// What one step of a battle run did.
enum class BattleStep {
    Began,     // checked the settings, placed the units and began the map load
    MapCell,   // laid one cell of the map
    Programs,  // showed the drawn map, loaded the programs and started the turn loop
    Pass,      // played one pass
    Ended,     // the run is over and its outcome ready: refused, stopped during the load, or finished
};

// "Start Battle Simulation!" in steps, for a caller that paces them itself (the window runs one
// step per timer tick): the settings check and the units placed, the map load cell by cell, the
// programs, one pass per step, then the results. Whatever stops the battle (stop_battle) is read
// by the step after it.
struct BattleRun {
    enum class Phase { Begin, MapCells, Programs, Passes, Over };

    explicit BattleRun(Battle& battle) : b(battle) {}

    Battle& b;
    Phase phase = Phase::Begin;
    MapLoadSteps map_load;
    std::shared_ptr<const MapFile> map_file;  // the kept map file the load reads, alive across its steps
    std::optional<MapLoadResult> map;  // once the map load has ended
    TurnLoop turns;
    BattleOutcome outcome;  // once the run is over
};

// Does the run's next step and says what it did; Ended once the run is over.
BattleStep step_battle(BattleRun& run);
inline bool run_over(const BattleRun& run) { return run.phase == BattleRun::Phase::Over; }
// Whether the next step plays a pass (a paused window holds before it).
inline bool pass_is_next(const BattleRun& run) {
    return run.phase == BattleRun::Phase::Passes && run.b.state.battle_running == 1;
}

// The whole run at once, yielding to the port after every map cell and every pass; says what
// came of it.
BattleOutcome start_battle(Battle& b);

}  // namespace cybrawl
