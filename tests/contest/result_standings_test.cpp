#include <gtest/gtest.h>

#include <algorithm>

#include "contest/result_standings.h"

namespace {

using namespace cybrawl;

ResultLine result(int number, std::vector<std::string> bots, std::vector<long long> scores) {
    ResultLine r;
    r.number = number;
    r.bots = std::move(bots);
    r.played = !scores.empty();
    for (long long s : scores) r.units.push_back({"", "", "", 0, 0, s, 0});
    if (!r.played) r.error = "File not found";
    return r;
}

// Bots are named first in an order other than the ladder's, so every count and every pairing has to
// move to its bot's place, a pairing's wins swapping sides where its two bots change order. Any
// order of the results gives the standings of the battles ranked in ladder order from the start.
TEST(ResultStandingsTest, ResultsInAnyOrderRankAsInLadderOrder) {
    std::vector<ResultLine> results = {
        result(1, {"wolf.ai", "Hunter.ai"}, {3000, 1000}),
        result(2, {"hunter2.ai", "wolf.ai", "Hunter.ai"}, {-5, 700, 700}),
        result(3, {"Hunter.ai", "wolf.ai"}, {10, 2000}),
        result(4, {"medic.ai", "wolf.ai"}, {}),  // not played; medic still gets a row
        result(5, {"hunter2.ai", "Hunter.ai"}, {50, 0}),
    };
    // Ladder order: Hunter.ai, hunter2.ai, medic.ai, wolf.ai.
    const std::vector<LadderOutcome> outcomes = {
        {1, {3, 0}, true, {3000, 1000}, ""},
        {2, {1, 3, 0}, true, {-5, 700, 700}, ""},
        {3, {0, 3}, true, {10, 2000}, ""},
        {4, {2, 3}, false, {}, "File not found"},
        {5, {1, 0}, true, {50, 0}, ""},
    };
    const LadderStandings expected = rank_ladder({"Hunter.ai", "hunter2.ai", "medic.ai", "wolf.ai"}, outcomes);
    for (bool reversed : {false, true}) {
        SCOPED_TRACE(reversed);
        if (reversed) std::reverse(results.begin(), results.end());
        ResultTally tally;
        for (const ResultLine& r : results) add_result(tally, r);
        const LadderStandings st = standings_of(std::move(tally));
        EXPECT_EQ(st.bots, expected.bots);
        EXPECT_EQ(standings_table(st), standings_table(expected));
        EXPECT_EQ(standings_csv(st), standings_csv(expected));
        EXPECT_EQ(standings_json(st), standings_json(expected));
    }
}

}  // namespace
