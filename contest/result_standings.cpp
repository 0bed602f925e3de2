#include "contest/result_standings.h"

#include <algorithm>
#include <numeric>
#include <utility>

#include "contest/ladder_plan.h"

namespace cybrawl {

namespace {

int id_for(ResultTally& t, const std::string& name) {
    const auto [it, fresh] = t.id_of.try_emplace(name, static_cast<int>(t.names.size()));
    if (fresh) {
        t.names.push_back(name);
        t.tally.by_bot.emplace_back().bot = it->second;
        t.tally.share_sum.push_back(0);
    }
    return it->second;
}

// The tally with every bot moved from its id to its place in `order` (ids in ladder order).
LadderTally reordered(const LadderTally& tally, const std::vector<int>& order) {
    const size_t n = order.size();
    std::vector<int> place(n);
    for (size_t k = 0; k < n; ++k) place[static_cast<size_t>(order[k])] = static_cast<int>(k);
    LadderTally out = start_tally(static_cast<int>(n));
    out.battles_played = tally.battles_played;
    out.battles_not_played = tally.battles_not_played;
    for (size_t k = 0; k < n; ++k) {
        const auto id = static_cast<size_t>(order[k]);
        out.by_bot[k] = tally.by_bot[id];
        out.by_bot[k].bot = static_cast<int>(k);
        out.share_sum[k] = tally.share_sum[id];
    }
    std::vector<PairStanding> pairs;
    pairs.reserve(tally.pairs.size());
    for (const auto& [key, p] : tally.pairs) {
        PairStanding q = p;
        q.a = place[static_cast<size_t>(p.a)];
        q.b = place[static_cast<size_t>(p.b)];
        if (q.b < q.a) {
            std::swap(q.a, q.b);
            std::swap(q.a_wins, q.b_wins);
        }
        pairs.push_back(q);
    }
    std::sort(pairs.begin(), pairs.end(),
              [](const PairStanding& x, const PairStanding& y) { return std::pair(x.a, x.b) < std::pair(y.a, y.b); });
    for (const PairStanding& p : pairs) out.pairs.emplace_hint(out.pairs.end(), std::pair(p.a, p.b), p);
    return out;
}

}  // namespace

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

void add_result(ResultTally& t, const ResultLine& result) {
    LadderOutcome& o = t.outcome;
    o.number = result.number;
    o.played = result.played;
    o.group.clear();
    for (const std::string& bot : result.bots) o.group.push_back(id_for(t, bot));
    o.scores.clear();
    for (const UnitResult& u : result.units) o.scores.push_back(u.score);
    add_outcome(t.tally, o);
}

LadderStandings standings_of(const ResultTally& t) {
    std::vector<int> order(t.names.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](int x, int y) {
        return ladder_name_before(t.names[static_cast<size_t>(x)], t.names[static_cast<size_t>(y)]);
    });
    std::vector<std::string> bots;
    bots.reserve(order.size());
    for (int id : order) bots.push_back(t.names[static_cast<size_t>(id)]);
    return standings_of_tally(bots, reordered(t.tally, order));
}

LadderStandings standings_of(const std::vector<ResultLine>& results) {
    ResultTally tally;
    for (const ResultLine& r : results) add_result(tally, r);
    return standings_of(tally);
}

}  // namespace cybrawl
