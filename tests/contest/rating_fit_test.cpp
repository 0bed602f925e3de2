#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>
#include <vector>

#include "contest/rating_fit.h"
#include "contest/synthetic_results.h"

namespace {

using cybrawl::fit_ratings;
using cybrawl::PairTally;

// Strengths 9 : 3 : 1 fit these results exactly: A takes 3/4 against B and 9/10 against C, B takes
// 3/4 against C. So the ratings are 400 log10 of 9, 3 and 1, shifted to a mean of 1500.
TEST(RatingFitTest, FindsTheKnownMaximumOfAConsistentSet) {
    // Draws count half: A's 15 of 20 against B are 12 wins, 6 draws and 2 losses.
    const std::vector<PairTally> tallies = {{0, 1, 20, 15}, {0, 2, 20, 18}, {1, 2, 40, 30}};
    cybrawl::RatingFit fit = fit_ratings(3, tallies, 0);
    ASSERT_TRUE(fit.ok);
    const double step = 400 * std::log10(3.0);
    EXPECT_NEAR(fit.rating[0], 1500 + step, 1e-6);
    EXPECT_NEAR(fit.rating[1], 1500, 1e-6);
    EXPECT_NEAR(fit.rating[2], 1500 - step, 1e-6);
}

// Two bots, n games, share p: var(RA - RB) = 1 / (n lambda^2 p (1 - p)); each rating is half the
// difference from the mean, so its margin is 1.96 times half that deviation.
TEST(RatingFitTest, IntervalOfTwoBotsFollowsTheirGames) {
    for (double games : {4.0, 100.0}) {
        SCOPED_TRACE(games);
        cybrawl::RatingFit fit = fit_ratings(2, {{0, 1, games, 0.75 * games}}, 0);
        ASSERT_TRUE(fit.ok);
        EXPECT_NEAR(fit.rating[0] - fit.rating[1], 400 * std::log10(3.0), 1e-6);
        const double lambda = std::log(10.0) / 400;
        const double deviation = std::sqrt(1 / (games * lambda * lambda * 0.75 * 0.25)) / 2;
        EXPECT_NEAR(fit.margin[0], 1.959963984540054 * deviation, 1e-6);
        EXPECT_NEAR(fit.margin[1], fit.margin[0], 1e-9);
    }
}

TEST(RatingFitTest, CleanSweepHasNoMaximumWithoutThePriorAndAFiniteOneWithIt) {
    const std::vector<PairTally> sweep = {{0, 1, 10, 10}, {1, 2, 10, 5}, {0, 2, 10, 10}};
    EXPECT_FALSE(fit_ratings(3, sweep, 0).ok);
    cybrawl::RatingFit fit = fit_ratings(3, sweep, 1);
    ASSERT_TRUE(fit.ok);
    EXPECT_TRUE(std::isfinite(fit.rating[0]) && std::isfinite(fit.margin[0]));
    EXPECT_GT(fit.rating[0], fit.rating[1] + 200);
    EXPECT_NEAR(fit.rating[1], fit.rating[2], 1e-6);
    EXPECT_NEAR((fit.rating[0] + fit.rating[1] + fit.rating[2]) / 3, 1500, 1e-9);
}

// With many games the prior's one draw hardly moves the fit.
TEST(RatingFitTest, PriorMovesALargeSetByLittle) {
    const std::vector<PairTally> tallies = {{0, 1, 2000, 1500}, {0, 2, 2000, 1800}, {1, 2, 4000, 3000}};
    cybrawl::RatingFit plain = fit_ratings(3, tallies, 0);
    cybrawl::RatingFit prior = fit_ratings(3, tallies, 1);
    ASSERT_TRUE(plain.ok && prior.ok);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(prior.rating[i], plain.rating[i], 0.5);
}

// Worked by hand, each with the method a small ladder uses. The prior is one draw against a bot
// rated 1500: counted as a win, or the intervals left uncentred, moves every row that has it.
struct PinnedCase {
    const char* name;
    int bots;
    std::vector<PairTally> tallies;
    double prior;
    std::vector<double> rating;
    std::vector<double> margin;
};

TEST(RatingFitTest, MatchesHandWorkedCases) {
    const std::vector<PinnedCase> cases = {
        // Share 3/4 without a prior: a gap of 400 log10 3, split about the mean; the margin is
        // 1.96 / 2 / sqrt(20 lambda^2 (3/4)(1/4)) with lambda = ln 10 / 400.
        {"15 of 20, no prior", 2, {{0, 1, 20, 15}}, 0, {1595.424, 1404.576}, {87.912, 87.912}},
        // One win and a prior draw each: strengths x and 1/x with x^2 / (x^2 + 1) + x / (x + 1) = 3/2,
        // so x = 2.130395 and the ratings are 1500 +- 400 log10 x. The centred variance is
        // 1 / (2 (2 I_ab + I_prior)), I_ab = lambda^2 p (1 - p) with p = x^2 / (x^2 + 1) and
        // I_prior = lambda^2 x / (x + 1)^2.
        {"one win, one prior draw each", 2, {{0, 1, 1, 1}}, 1, {1631.384, 1368.616}, {336.038, 336.038}},
        // No games: each bot's information is its prior's lambda^2 / 4, and centring three
        // independent ratings leaves 2/3 of each variance: 1.96 sqrt(8 / 3) / lambda.
        {"three bots, no games, prior only", 3, {}, 1, {1500, 1500, 1500}, {556.003, 556.003, 556.003}},
    };
    for (const PinnedCase& c : cases) {
        SCOPED_TRACE(c.name);
        const cybrawl::RatingFit fit = fit_ratings(c.bots, c.tallies, c.prior);
        ASSERT_TRUE(fit.ok);
        for (int i = 0; i < c.bots; ++i) {
            EXPECT_NEAR(fit.rating[static_cast<size_t>(i)], c.rating[static_cast<size_t>(i)], 1e-3) << "bot " << i;
            EXPECT_NEAR(fit.margin[static_cast<size_t>(i)], c.margin[static_cast<size_t>(i)], 1e-3) << "bot " << i;
        }
    }
}

// A full ladder of kWholeInverseBots bots (every pairing) and a sparse one of as many (each bot
// about forty opponents): where the automatic choice switches, both methods give nearly the same
// margins, and the same ratings.
TEST(RatingFitTest, BothIntervalMethodsAgreeWhereTheChoiceSwitches) {
    using cybrawl::IntervalMethod;
    const int bots = cybrawl::kWholeInverseBots;
    std::vector<PairTally> full;
    for (int a = 0; a < bots; ++a)
        for (int b = a + 1; b < bots; ++b) full.push_back({a, b, 4, 2 + (a % 7 < b % 7 ? 1.0 : a % 7 == b % 7 ? 0 : -1.0)});
    const cybrawl::SyntheticLadder sparse = cybrawl::synthetic_ladder(bots, 20 * bots, 200, 7);
    const std::vector<std::pair<const char*, std::vector<PairTally>>> ladders = {
        {"every pairing", full}, {"forty opponents each", cybrawl::tallies_of(bots, sparse.games)}};
    for (const auto& [name, tallies] : ladders) {
        SCOPED_TRACE(name);
        const cybrawl::RatingFit exact = fit_ratings(bots, tallies, 1, IntervalMethod::whole_inverse);
        const cybrawl::RatingFit large = fit_ratings(bots, tallies, 1, IntervalMethod::sparse);
        ASSERT_TRUE(exact.ok && large.ok);
        double worst = 0;
        for (size_t i = 0; i < exact.margin.size(); ++i) {
            EXPECT_EQ(large.rating[i], exact.rating[i]);
            worst = std::max(worst, std::fabs(large.margin[i] / exact.margin[i] - 1));
        }
        EXPECT_LT(worst, 0.02);
    }
}

TEST(RatingFitTest, SparseMethodWithoutThePriorNeedsEveryBotLinked) {
    // Two pairs that never met: each pair's ratings are known, the gap between the pairs is not.
    const std::vector<PairTally> apart = {{0, 1, 10, 6}, {2, 3, 10, 6}};
    EXPECT_FALSE(fit_ratings(4, apart, 0, cybrawl::IntervalMethod::sparse).ok);
    EXPECT_FALSE(fit_ratings(4, apart, 0, cybrawl::IntervalMethod::whole_inverse).ok);
    std::vector<PairTally> linked = apart;
    linked.push_back({1, 2, 10, 5});
    EXPECT_TRUE(fit_ratings(4, linked, 0, cybrawl::IntervalMethod::sparse).ok);
}

std::vector<double> ranks_of(const std::vector<double>& values) {
    std::vector<size_t> order(values.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](size_t x, size_t y) { return values[x] < values[y]; });
    std::vector<double> rank(values.size());
    for (size_t k = 0; k < order.size(); ++k) rank[order[k]] = static_cast<double>(k);
    return rank;
}

double rank_correlation(const std::vector<double>& x, const std::vector<double>& y) {
    const std::vector<double> rx = ranks_of(x), ry = ranks_of(y);
    const double n = static_cast<double>(x.size());
    double squares = 0;
    for (size_t i = 0; i < rx.size(); ++i) squares += (rx[i] - ry[i]) * (rx[i] - ry[i]);
    return 1 - 6 * squares / (n * (n * n - 1));
}

// Bots of known strength, a hundred battles each against opponents drawn at random: the fit
// orders them as their strengths do, and about 95 % of the true ratings lie inside the intervals,
// by either method (and so for the ladders past the switch).
TEST(RatingFitTest, RecoversKnownStrengthsWithHonestIntervals) {
    const int bots = 300;
    const cybrawl::SyntheticLadder ladder = cybrawl::synthetic_ladder(bots, 50LL * bots, 150, 2024);
    const std::vector<PairTally> tallies = cybrawl::tallies_of(bots, ladder.games);
    for (auto method : {cybrawl::IntervalMethod::whole_inverse, cybrawl::IntervalMethod::sparse}) {
        SCOPED_TRACE(method == cybrawl::IntervalMethod::sparse ? "sparse" : "whole inverse");
        const cybrawl::RatingFit fit = fit_ratings(bots, tallies, 1, method);
        ASSERT_TRUE(fit.ok);
        EXPECT_GT(rank_correlation(fit.rating, ladder.true_rating), 0.9);
        int inside = 0;
        for (size_t i = 0; i < fit.rating.size(); ++i)
            inside += std::fabs(fit.rating[i] - ladder.true_rating[i]) <= fit.margin[i] ? 1 : 0;
        const double covered = static_cast<double>(inside) / bots;
        EXPECT_GE(covered, 0.90);
        EXPECT_LE(covered, 0.99);
    }
}

}  // namespace

