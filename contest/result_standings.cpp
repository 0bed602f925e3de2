#include "contest/result_standings.h"

#include <algorithm>
#include <unordered_set>

#include "contest/ladder_plan.h"

namespace cybrawl {

LadderOutcome outcome_of(const ResultLine& result, const std::map<std::string, int>& index_of) {
    LadderOutcome o;
    o.number = result.number;
    for (const std::string& bot : result.bots) {
        auto it = index_of.find(bot);
        o.group.push_back(it == index_of.end() ? -1 : it->second);
    }
    o.played = result.played;
    for (const UnitResult& u : result.units) o.scores.push_back(u.score);
    o.error = result.error;
    return o;
}

LadderStandings standings_of(const std::vector<ResultLine>& results) {
    // A name per bot before sorting: a million results name each bot hundreds of times.
    std::unordered_set<std::string> named;
    for (const ResultLine& r : results) named.insert(r.bots.begin(), r.bots.end());
    std::vector<std::string> bots(named.begin(), named.end());
    std::sort(bots.begin(), bots.end(), ladder_name_before);
    std::map<std::string, int> index_of;
    for (size_t i = 0; i < bots.size(); ++i) index_of[bots[i]] = static_cast<int>(i);
    std::vector<LadderOutcome> outcomes;
    outcomes.reserve(results.size());
    for (const ResultLine& r : results) outcomes.push_back(outcome_of(r, index_of));
    return rank_ladder(bots, outcomes);
}

}  // namespace cybrawl
