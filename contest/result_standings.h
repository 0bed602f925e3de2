// The standings of a ladder's result lines, however they were gathered: the ladder and `rank`
// both come through here, so the same results give the same table.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "contest/ladder_lines.h"
#include "contest/ladder_standings.h"

namespace cybrawl {

// The standings' view of a result; `index_of` maps bot names to ladder order.
LadderOutcome outcome_of(const ResultLine& result, const std::map<std::string, int>& index_of);

// The standings of `results` (in battle order): bots in ladder order by name, each battle as its
// result reads.
LadderStandings standings_of(const std::vector<ResultLine>& results);

}  // namespace cybrawl
