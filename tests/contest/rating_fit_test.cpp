#include <gtest/gtest.h>

#include <cmath>

#include "contest/rating_fit.h"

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

}  // namespace
