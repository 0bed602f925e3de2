// The strengths of the Bradley-Terry model that make a set of results likeliest, by Newton's
// method: each step solves the Hessian's system by conjugate gradients, a pass over the results
// an iteration, so a fit costs passes over the results and never a matrix of bots by bots.
#pragma once

#include <vector>

namespace cybrawl {

// Games of one bot against another.
struct Meeting {
    int bot = 0;
    double games = 0;
};

struct StrengthInput {
    std::vector<std::vector<Meeting>> opponents;  // by bot, every meeting from its side
    std::vector<double> points;                   // by bot, the points it took
};

struct StrengthFit {
    std::vector<double> strength;  // g = 10^(rating / 400), up to a common factor without a prior
    int steps = 0;
    bool settled = false;  // false when the maximum was not reached: results that have none
};

// `prior_draws` credits each bot with that many draws against an opponent of strength 1.
StrengthFit fit_strengths(const StrengthInput& input, double prior_draws);

}  // namespace cybrawl
