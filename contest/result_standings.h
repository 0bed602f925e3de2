// The standings of a ladder's result lines, however they were gathered: the ladder and `rank`
// both come through here, so the same results give the same table.
#pragma once

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "contest/ladder_lines.h"
#include "contest/ladder_standings.h"

namespace cybrawl {

// The standings' view of a result; `index_of` maps bot names to ladder order.
LadderOutcome outcome_of(const ResultLine& result, const std::map<std::string, int>& index_of);

// Results tallied as they come, in any order, so memory grows with the bots and not with the
// battles: bots are numbered as first named and put in ladder order when the standings are made.
// The tally's sums do not depend on the order, so this gives the bytes ranking them all at once would.
struct ResultTally {
    std::unordered_map<std::string, int> id_of;  // by name
    std::vector<std::string> names;              // by id
    LadderTally tally;                           // by id
    LadderOutcome outcome;                       // the battle being added, its buffers reused
};

// Every bot the result names gets a row, whether the battle was played or not.
void add_result(ResultTally& tally, const ResultLine& result);
// Bots in ladder order by name, each battle as its result reads; the tally is used up.
LadderStandings standings_of(ResultTally&& tally);

}  // namespace cybrawl
