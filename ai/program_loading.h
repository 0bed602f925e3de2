#pragma once
#include <functional>
#include <string>
#include "ai/ai_file.h"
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

// Where the loader gets a decoded file by its path: decode_ai_file, or a cache that keeps files
// between battles.
using AiFileSource = std::function<const DecodedAiFile&(const std::string& path)>;
ProgramLoadResult load_ai_files(Battle& b, const AiFileSource& source);

}  // namespace cybrawl
