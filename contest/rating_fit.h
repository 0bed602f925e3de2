// Ratings on the Elo scale from pairwise results, fitted by maximum likelihood under the
// Bradley-Terry model: P(a beats b) = 1 / (1 + 10^((Rb - Ra) / 400)), a draw counting half a win
// to each side. The ratings are shifted so their mean is 1500; each has a 95 % interval from the
// curvature of the likelihood at its maximum. The fit (strength_fit.h) costs passes over the
// tallies; the intervals of a small ladder come from the whole inverse of that curvature, those of
// a large one from its diagonal and its nearest terms (see IntervalMethod).
#pragma once

#include <vector>

namespace cybrawl {

constexpr double kRatingMean = 1500;
constexpr double kEloScale = 400;

// The results of bot `a` against bot `b`: `games` meetings in which `a` took `points` (1 a win,
// 0.5 a draw).
struct PairTally {
    int a = 0;
    int b = 0;
    double games = 0;
    double points = 0;
};

struct RatingFit {
    bool ok = false;               // false when the maximum does not exist (see below)
    std::vector<double> rating;    // by bot, mean kRatingMean
    std::vector<double> margin;    // by bot: the 95 % interval is rating +- margin
    int iterations = 0;
};

// `prior_draws` credits every bot with that many draws against a fixed opponent rated 1500, as
// chess-engine rating lists do, so a bot that won or lost everything still gets a finite rating
// (a ladder uses 1; with thousands of games it moves ratings by well under a point). With 0 the
// fit is the plain maximum likelihood, which exists only when no bot took all or none of its
// points and every bot is linked to every other by games; otherwise `ok` is false.
RatingFit fit_ratings(int bots, const std::vector<PairTally>& tallies, double prior_draws);

// How the intervals are found. `whole_inverse` inverts the full information matrix: exact, but
// its time grows with the cube of the bots and its memory with their square. `sparse` sums the
// first terms of that inverse's series, each bot's own information and what its opponents'
// uncertainty adds through their common games: time and memory grow with the tallies, and for a
// bot that met many different opponents it is within a fraction of a percent of the exact margin.
// `automatic` takes the whole inverse up to kWholeInverseBots bots.
enum class IntervalMethod { automatic, whole_inverse, sparse };
constexpr int kWholeInverseBots = 400;

RatingFit fit_ratings(int bots, const std::vector<PairTally>& tallies, double prior_draws, IntervalMethod method);

}  // namespace cybrawl
