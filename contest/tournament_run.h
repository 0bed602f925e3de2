// Runs a knock-out to its end: plans each battle whose group is known, has it played, and takes
// the results back in the tournament's order.
#pragma once

#include <functional>

#include "battle/headless_battle.h"
#include "contest/tournament.h"

namespace cybrawl {

using BattlePlayer = std::function<PlayedBattle(const TournamentBattle&)>;
// Called for every battle taken back, in the tournament's order; `counts` says whether its
// summary and results belong to the tournament (it was played and the tournament went on).
using BattleRecorder = std::function<void(const TournamentBattle&, const PlayedBattle&, bool counts)>;

// With `jobs` 1 every battle is played on the calling thread, one after the other (the window
// plays them so). With more, `play` runs on that many threads for every battle whose group is
// known, so it must share nothing between calls; the winners of a battle hold up only the groups
// that need them. `recorded` always runs on the calling thread in battle order, so whatever it
// writes is the same for every `jobs`. Battles played past the end are dropped unrecorded.
KnockOutEnd run_knock_out(KnockOut& ko, int jobs, const BattlePlayer& play, const BattleRecorder& recorded);

}  // namespace cybrawl
