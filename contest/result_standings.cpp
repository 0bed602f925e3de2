/*
 * Turns result lines into ladder standings by reducing each to a LadderOutcome of bot numbers and
 * scores. outcome_of takes the numbers from a map the caller already has, while add_result hands
 * them out as names first turn up and tallies the outcome at once. standings_of runs last: it
 * sorts the names, renumbers the tally to match and passes both to standings_of_tally, which uses
 * the ResultTally up.
 */
#include "contest/result_standings.h"

#include <algorithm>
#include <numeric>
#include <utility>

#include "contest/ladder_plan.h"

namespace cybrawl {

namespace {

int id_for(ResultTally& t, const std::string& name) {
    // The next id is the count of names so far, so names, by_bot and share_sum must each grow by
    // one entry together; a known name just returns its old id.
    const auto [it, fresh] = t.id_of.try_emplace(name, static_cast<int>(t.names.size()));
    if (fresh) {
        t.names.push_back(name);
        t.tally.by_bot.emplace_back().bot = it->second;
        t.tally.share_sum.push_back(0);
    }
    return it->second;
}

// The tally with every bot moved from its id to its place in `order` (ids in ladder order). The
// pairings' map nodes are moved, not copied: a million of them are most of a large ladder's memory.
LadderTally reordered(LadderTally&& tally, const std::vector<int>& order) {
    const size_t n = order.size();
    std::vector<int> place(n);
    // Inverts order, which lists ids by place: order {2, 0, 1} gives place {1, 2, 0}.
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
    using Pairs = decltype(tally.pairs);
    std::vector<Pairs::node_type> nodes;
    nodes.reserve(tally.pairs.size());
    while (!tally.pairs.empty()) {
        Pairs::node_type node = tally.pairs.extract(tally.pairs.begin());
        PairStanding& p = node.mapped();
        p.a = place[static_cast<size_t>(p.a)];
        p.b = place[static_cast<size_t>(p.b)];
        // Renumbering can turn a pair round, and the key needs the lower place first. Ids 0 and 1
        // going to places 2 and 0 become the pair (0, 2), with their win counts swapped along.
        if (p.b < p.a) {
            std::swap(p.a, p.b);
            std::swap(p.a_wins, p.b_wins);
        }
        node.key() = {p.a, p.b};
        nodes.push_back(std::move(node));
    }
    // In key order each node belongs at the end, so the hinted inserts below need no search.
    std::sort(nodes.begin(), nodes.end(), [](const Pairs::node_type& x, const Pairs::node_type& y) { return x.key() < y.key(); });
    for (Pairs::node_type& node : nodes) out.pairs.insert(out.pairs.end(), std::move(node));
    return out;
}

}  // namespace

LadderOutcome outcome_of(const ResultLine& result, const std::map<std::string, int>& index_of) {
    LadderOutcome o;
    o.number = result.number;
    for (const std::string& bot : result.bots) {
        auto it = index_of.find(bot);
        // An unknown bot still takes its seat, as -1, so group stays parallel to bots.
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

LadderStandings standings_of(ResultTally&& t) {
    std::vector<int> order(t.names.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](int x, int y) {
        return ladder_name_before(t.names[static_cast<size_t>(x)], t.names[static_cast<size_t>(y)]);
    });
    std::vector<std::string> bots;
    bots.reserve(order.size());
    for (int id : order) bots.push_back(t.names[static_cast<size_t>(id)]);
    return standings_of_tally(bots, reordered(std::move(t.tally), order));
}

}  // namespace cybrawl
