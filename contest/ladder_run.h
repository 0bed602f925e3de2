// Plays a ladder's battles on several threads. Each battle is self-contained (its own Battle, its
// own seed), and every result lands in its battle's place, so the results are the same for any
// number of threads.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "base/kept_files.h"
#include "contest/ladder_lines.h"

namespace cybrawl {

// Called on the calling thread as battles finish: how many are done of how many.
using LadderProgress = std::function<void(int done, int total)>;

// One battle; a battle that throws (out of memory, say) is a battle that was not played. With a
// `replay_folder`, its replay goes there as plan-NNNNNN.replay (the battle's plan line).
ResultLine play_battle_line(const BattleLine& line, const KeptFiles& kept, const std::string& replay_folder = "");

// `lines` in plan order; the results come back in the same order.
std::vector<ResultLine> play_battle_lines(const std::vector<BattleLine>& lines, const KeptFiles& kept, int jobs,
                                          const LadderProgress& progress, const std::string& replay_folder = "");

}  // namespace cybrawl
