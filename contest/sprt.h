// The sequential probability ratio test of "is the new bot stronger than the old one?": battles
// come in pairs with the start positions swapped, each pair scores 0, 1/2, 1, 3/2 or 2 for the new
// bot, and after every pair the log-likelihood ratio of "the gap is elo1" against "the gap is
// elo0" is compared with two bounds set by the error rates. The ratio is the generalized one over
// the pairs' five outcomes: under each hypothesis, the distribution of outcomes nearest the one
// seen that has the hypothesis's mean score (pairs, not battles, so the correlation the swapped
// starts bring is counted, not assumed away).
#pragma once

#include <array>
#include <vector>

namespace cybrawl {

// Pairs that scored 0, 1/2, 1, 3/2 and 2 points for the new bot.
using PairCounts = std::array<double, 5>;

struct SprtSettings {
    double elo0 = 0;     // H0: the new bot is elo0 stronger (usually 0)
    double elo1 = 5;     // H1: it is elo1 stronger
    double alpha = 0.05; // chance of taking H1 when H0 holds
    double beta = 0.05;  // chance of taking H0 when H1 holds
};

enum class SprtVerdict { undecided, h0, h1 };

struct SprtBounds {
    double lower = 0;  // log(beta / (1 - alpha)): at or below it, H0
    double upper = 0;  // log((1 - beta) / alpha): at or above it, H1
};

SprtBounds sprt_bounds(const SprtSettings& settings);

// The expected points of a battle at an Elo gap: 1 / (1 + 10^(-elo / 400)).
double elo_score(double elo);

// The log-likelihood ratio of H1 against H0 after the pairs of `counts`. An outcome not yet seen
// counts as a thousandth of a pair, so the first pairs give a finite ratio.
double sprt_llr(const PairCounts& counts, const SprtSettings& settings);

SprtVerdict sprt_verdict(double llr, const SprtBounds& bounds);

// The new bot's score and its Elo gap, with a 95 % interval from the spread of the pairs; a gap
// of a score of all or nothing is infinite.
struct EloEstimate {
    double pairs = 0;
    double points = 0;  // of 2 * pairs
    double elo = 0;
    double low = 0;
    double high = 0;
};
EloEstimate elo_estimate(const PairCounts& counts);

// The test as it runs: a pair at a time, in the schedule's order.
struct SprtState {
    PairCounts counts{};
    double llr = 0;
    SprtVerdict verdict = SprtVerdict::undecided;
};

// Adds a pair of `half_points` (0..4, the new bot's points times two); once decided, the state
// stays as it was.
void add_pair(SprtState& state, int half_points, const SprtSettings& settings);

// The test over a whole stream, stopping at the first bound crossed or after `most_pairs`.
struct SprtRun {
    SprtState state;
    int pairs = 0;  // pairs taken before the decision (or all of them)
};
SprtRun run_sprt(const std::vector<int>& half_points, const SprtSettings& settings, int most_pairs);

}  // namespace cybrawl
