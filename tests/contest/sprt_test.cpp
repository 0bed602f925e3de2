#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "base/random.h"
#include "contest/sprt.h"
#include "contest/sprt_match.h"
#include "contest/synthetic_results.h"

namespace {

using cybrawl::PairCounts;
using cybrawl::SprtSettings;
using cybrawl::SprtVerdict;

// The ratio over the five outcomes, worked out apart from this code by searching the distributions
// of each hypothesis's mean score for the likeliest. The third row is the first seen from the old
// bot's side (outcomes reversed, hypotheses negated and swapped), so its ratio is the first's negated.
TEST(SprtTest, LogLikelihoodRatioOfWorkedCases) {
    struct Case {
        PairCounts counts;
        double elo0, elo1;
        double llr;
    };
    const std::vector<Case> cases = {
        {{1, 2, 3, 2, 2}, 0, 50, 0.1034244},
        {{2, 1, 4, 2, 1}, -20, 30, -0.2515286},
        {{2, 2, 3, 2, 1}, -50, 0, -0.1034244},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.elo0);
        EXPECT_NEAR(cybrawl::sprt_llr(c.counts, {c.elo0, c.elo1, 0.05, 0.05}), c.llr, 1e-6);
    }
}

TEST(SprtTest, BoundsFollowTheErrorRates) {
    const cybrawl::SprtBounds even = cybrawl::sprt_bounds({0, 5, 0.05, 0.05});
    EXPECT_NEAR(even.lower, -2.944439, 1e-6);
    EXPECT_NEAR(even.upper, 2.944439, 1e-6);
    // A looser beta lets H0 be taken sooner: log(0.1 / 0.95) and log(0.9 / 0.05).
    const cybrawl::SprtBounds loose = cybrawl::sprt_bounds({0, 5, 0.05, 0.1});
    EXPECT_NEAR(loose.lower, -2.251292, 1e-6);
    EXPECT_NEAR(loose.upper, 2.890372, 1e-6);
}

TEST(SprtTest, EloEstimateAndItsInterval) {
    // Every pair 3/2: a score of 3/4, 400 log10 3 Elo, and no spread.
    cybrawl::EloEstimate sure = cybrawl::elo_estimate({0, 0, 0, 12, 0});
    EXPECT_NEAR(sure.elo, 190.848502, 1e-5);
    EXPECT_NEAR(sure.low, sure.elo, 1e-9);
    EXPECT_EQ(sure.points, 18);
    // Half 1/2, half 3/2: even, a pair's deviation 1/4 on the 0..1 scale, over 20 pairs.
    cybrawl::EloEstimate even = cybrawl::elo_estimate({0, 10, 0, 10, 0});
    EXPECT_NEAR(even.elo, 0, 1e-9);
    EXPECT_NEAR(even.low, -77.389, 0.001);
    EXPECT_NEAR(even.high, 77.389, 0.001);
}

// Pairs of two battles, each won by the model's odds at a gap of `elo` with a fifth drawn.
std::vector<int> stream(double elo, int pairs, uint64_t seed) {
    cybrawl::Random rng(seed);
    const double win = cybrawl::synthetic_win_chance(elo, 0.2);
    std::vector<int> half_points;
    for (int k = 0; k < pairs; ++k) {
        const double points = cybrawl::synthetic_points(rng.next(), win, 0.2) + cybrawl::synthetic_points(rng.next(), win, 0.2);
        half_points.push_back(static_cast<int>(2 * points));
    }
    return half_points;
}

// H0: no gap; H1: 25 Elo. A bot 100 stronger is always found so; an equal one is kept as no
// better nearly always (the test allows 5 % of mistakes); a handful of pairs decides nothing.
TEST(SprtTest, DecidesSyntheticStreamsAsTheirStrengthSays) {
    const SprtSettings settings{0, 25, 0.05, 0.05};
    int h1_strong = 0, h0_null = 0;
    const int seeds = 20;
    for (uint64_t seed = 1; seed <= seeds; ++seed) {
        h1_strong += cybrawl::run_sprt(stream(100, 20000, seed), settings, 20000).state.verdict == SprtVerdict::h1;
        h0_null += cybrawl::run_sprt(stream(0, 20000, seed + 100), settings, 20000).state.verdict == SprtVerdict::h0;
    }
    EXPECT_EQ(h1_strong, seeds);
    EXPECT_GE(h0_null, seeds - 3);
    const cybrawl::SprtRun tiny = cybrawl::run_sprt(stream(100, 4, 3), settings, 20000);
    EXPECT_EQ(tiny.state.verdict, SprtVerdict::undecided);
    EXPECT_EQ(tiny.pairs, 4);
}

// The decision is taken on the pairs in order: what comes after it, or a cap after it, changes
// nothing, and a cap before it leaves the test undecided.
TEST(SprtTest, DecisionDependsOnlyOnThePairsBeforeIt) {
    const SprtSettings settings{0, 25, 0.05, 0.05};
    const std::vector<int> strong = stream(100, 5000, 9);
    const cybrawl::SprtRun full = cybrawl::run_sprt(strong, settings, 5000);
    ASSERT_EQ(full.state.verdict, SprtVerdict::h1);
    std::vector<int> then_losses(strong.begin(), strong.begin() + full.pairs);
    then_losses.resize(then_losses.size() + 1000, 0);
    const cybrawl::SprtRun cut = cybrawl::run_sprt(then_losses, settings, 5000);
    EXPECT_EQ(cut.pairs, full.pairs);
    EXPECT_EQ(cut.state.llr, full.state.llr);
    EXPECT_EQ(cybrawl::run_sprt(strong, settings, full.pairs).state.verdict, SprtVerdict::h1);
    EXPECT_EQ(cybrawl::run_sprt(strong, settings, full.pairs - 1).state.verdict, SprtVerdict::undecided);
}

cybrawl::ResultLine result(long long first_score, long long second_score) {
    cybrawl::ResultLine r;
    r.played = true;
    r.units.resize(2);
    r.units[0].score = first_score;
    r.units[1].score = second_score;
    return r;
}

// Who sits where in each pair, and what the pair is worth to the new bot.
TEST(SprtTest, PairsSeatTheBotsAndScoreForTheNewOne) {
    cybrawl::SprtSetup setup;
    setup.new_bot = {"new.ai", "1"};
    setup.old_bot = {"old.ai", "2"};
    setup.field = {{"x.ai", "3"}};
    setup.maps = {{"", "m"}};
    struct Case {
        int pair;
        const char* first[2];
        const char* second[2];
        long long scores[4];  // the first battle's two scores, then the second's
        int half_points;
    };
    const std::vector<Case> cases = {
        // Against the old bot: new-old, then old-new from the same seed; new won one, drew one.
        {0, {"new.ai", "old.ai"}, {"old.ai", "new.ai"}, {5, 3, 4, 4}, 3},
        // Against the field: new and old each from the first seat; new won, old lost.
        {1, {"new.ai", "x.ai"}, {"old.ai", "x.ai"}, {9, 1, 1, 9}, 4},
        // Once round, the seat swaps: new drew, old won.
        {3, {"x.ai", "new.ai"}, {"x.ai", "old.ai"}, {2, 2, 1, 7}, 1},
        // The old bot again, new lost both.
        {2, {"new.ai", "old.ai"}, {"old.ai", "new.ai"}, {0, 6, 6, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pair);
        const auto lines = cybrawl::sprt_pair_lines(setup, c.pair);
        ASSERT_EQ(lines[0].bots.size(), 2u);
        EXPECT_EQ(lines[0].bots[0].name, c.first[0]);
        EXPECT_EQ(lines[0].bots[1].name, c.first[1]);
        EXPECT_EQ(lines[1].bots[0].name, c.second[0]);
        EXPECT_EQ(lines[1].bots[1].name, c.second[1]);
        EXPECT_EQ(lines[0].seed, lines[1].seed);
        EXPECT_EQ(lines[0].number, 2 * c.pair + 1);
        EXPECT_EQ(lines[1].number, 2 * c.pair + 2);
        EXPECT_EQ(cybrawl::pair_half_points(setup, c.pair, result(c.scores[0], c.scores[1]), result(c.scores[2], c.scores[3])),
                  c.half_points);
    }
    EXPECT_NE(cybrawl::sprt_pair_lines(setup, 0)[0].seed, cybrawl::sprt_pair_lines(setup, 1)[0].seed);
    cybrawl::ResultLine failed;
    EXPECT_EQ(cybrawl::pair_half_points(setup, 0, failed, result(1, 0)), -1);
}

}  // namespace
