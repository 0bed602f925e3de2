// Results of bots whose strengths are known, drawn from the rating model itself, so the fit and
// the sequential test can be checked against the truth and timed at any size.
#pragma once

#include <cstdint>
#include <vector>

#include "contest/rating_fit.h"

namespace cybrawl {

// One battle of two bots: the points `a` took (1, 0.5 or 0).
struct SyntheticGame {
    int a = 0;
    int b = 0;
    double points = 0;
};

struct SyntheticLadder {
    std::vector<double> true_rating;  // by bot, mean kRatingMean
    std::vector<SyntheticGame> games;
};

// `bots` ratings drawn from a normal distribution of deviation `spread` Elo; `games` battles, each
// of a pair drawn at random, won by the model's odds; the same seed gives the same ladder.
SyntheticLadder synthetic_ladder(int bots, long long games, double spread, uint64_t seed);

// The games summed by pair, one tally each, by a then b.
std::vector<PairTally> tallies_of(int bots, const std::vector<SyntheticGame>& games);

// The points of a battle won with probability `win` and drawn with probability `draw`.
double synthetic_points(double u, double win, double draw);

// The chance that a bot `elo` stronger wins a battle in which `draw` is the chance of a draw:
// its expected points are the model's 1 / (1 + 10^(-elo / 400)).
double synthetic_win_chance(double elo, double draw);

}  // namespace cybrawl
