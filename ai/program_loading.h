#pragma once
#include <string>
#include "base/battle.h"
namespace cybrawl {

struct ProgramLoadResult {
    bool ok = true;
    std::string file;     // the battle-list entry that failed
    std::string message;  // what the message box showed
};

// Decodes every unit's AI file into its program ("compiling" on the load screen) and sets
// battle_list_count to the number of files loaded. A file that is missing or damaged shows its
// message, stops the loading and the battle, and returns to the setup screen.
ProgramLoadResult load_ai_files(Battle& b);

}  // namespace cybrawl
