// The files of a ladder, read and decoded once and kept for all its battles. Bots and maps are
// named in a plan by file name alone, so a machine running the plan finds them in its folder.
#pragma once

#include <string>
#include <vector>

#include "base/kept_files.h"
#include "contest/ladder_plan.h"

namespace cybrawl {

struct LadderFiles {
    KeptFiles kept;            // keyed by plan name
    std::vector<LadderFile> bots;   // the bots that loaded, in ladder order
    std::vector<LadderFile> maps;   // in the order given
    std::vector<std::string> left_out;  // a warning for each bot that did not load
    std::string error;              // "" or why the ladder cannot run (a map, clashing names)
};

// `map_paths` "" is the built-in default map. A bot that fails to load is left out with a warning;
// a map that fails stops the ladder, as it would stop every battle.
LadderFiles load_ladder_files(const std::vector<std::string>& bot_paths, const std::vector<std::string>& map_paths);

// The maps of a ladder by path: those named (relative to `folder`), else the folder's default map
// ("" for the built-in one).
std::vector<std::string> ladder_map_paths(const std::vector<std::string>& maps, const std::string& folder);

// Keeps `bot` (or `map`) as read from `folder`, unless it is kept already. Returns "" or the
// problem: missing, damaged, or not the content the plan was made with.
std::string keep_plan_bot(KeptFiles& kept, const std::string& folder, const LadderFile& bot);
std::string keep_plan_map(KeptFiles& kept, const std::string& folder, const LadderFile& map);

// The plan name of a path: its last component.
std::string plan_name(const std::string& path);

}  // namespace cybrawl
