// What "Start Battle Simulation!" came to. The front ends act on this, never on message texts
// or on which port calls were made.
#pragma once

#include <string>

#include "base/battle.h"

namespace cybrawl {

// The three number settings, in the order the start checks them.
enum class NumberSetting { None, StartingAmmo, MaximumDamage, StartingFuel };

enum class BattleResult {
    Played,          // played until decided or out of fuel; the summary is ready
    Stopped,         // stopped during its passes (`stopped_by` says how); the summary is ready
    NotStarted,      // `setting` does not read as a non-zero 16-bit number; nothing was shown
    MapUnreadable,   // `file` (the map) is missing or cannot be read; `message` was shown
    MapCheckFailed,  // `file` (the map) fails its checksum; `message` was shown
    ProgramFailed,   // `file` (an AI file) is missing or damaged; `message` was shown
    LoadCancelled,   // the player cancelled the load screen
};

struct BattleOutcome {
    BattleResult result = BattleResult::NotStarted;
    NumberSetting setting = NumberSetting::None;
    StopReason stopped_by = StopReason::None;
    std::string file;
    std::string message;
    // A map that failed leaves the programs to load all the same; a program that failed too is
    // reported here, after the map's message.
    std::string program_file;
    std::string program_message;

    bool summary_ready() const { return result == BattleResult::Played || result == BattleResult::Stopped; }
};

}  // namespace cybrawl
