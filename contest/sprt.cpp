#include "contest/sprt.h"

#include <algorithm>
#include <cmath>

namespace cybrawl {

namespace {

constexpr double kUnseen = 1e-3;  // pairs credited to an outcome not yet seen
constexpr double kInterval95 = 1.959963984540054;
constexpr std::array<double, 5> kPairScore = {0, 0.25, 0.5, 0.75, 1};  // a pair's points over 2

PairCounts with_unseen(const PairCounts& counts) {
    PairCounts c = counts;
    for (double& v : c) v = std::max(v, kUnseen);
    return c;
}

// The log-likelihood of `c` under the outcome distribution of mean score `s` nearest the observed
// one: p_i = phat_i / (1 + theta (x_i - s)), theta making the mean s. The score of theta is
// decreasing, so bisection on the interval that keeps every p_i positive finds it.
double constrained_log_likelihood(const PairCounts& c, double s) {
    double total = 0;
    for (double v : c) total += v;
    const auto score = [&](double theta) {
        double sum = 0;
        for (size_t i = 0; i < c.size(); ++i) {
            const double d = kPairScore[i] - s;
            sum += c[i] / total * d / (1 + theta * d);
        }
        return sum;
    };
    double low = -1 / (1 - s), high = 1 / s;
    for (int step = 0; step < 200; ++step) {
        const double mid = (low + high) / 2;
        (score(mid) > 0 ? low : high) = mid;
    }
    const double theta = (low + high) / 2;
    double log_likelihood = 0;
    for (size_t i = 0; i < c.size(); ++i)
        log_likelihood += c[i] * std::log(c[i] / total / (1 + theta * (kPairScore[i] - s)));
    return log_likelihood;
}

// A clean sweep either way is an unbounded gap.
double elo_of_score(double s) {
    if (s <= 0) return -HUGE_VAL;
    if (s >= 1) return HUGE_VAL;
    return -400 * std::log10(1 / s - 1);
}

}  // namespace

SprtBounds sprt_bounds(const SprtSettings& settings) {
    return {std::log(settings.beta / (1 - settings.alpha)), std::log((1 - settings.beta) / settings.alpha)};
}

double elo_score(double elo) { return 1 / (1 + std::pow(10.0, -elo / 400)); }

double sprt_llr(const PairCounts& counts, const SprtSettings& settings) {
    const PairCounts c = with_unseen(counts);
    return constrained_log_likelihood(c, elo_score(settings.elo1)) -
           constrained_log_likelihood(c, elo_score(settings.elo0));
}

SprtVerdict sprt_verdict(double llr, const SprtBounds& bounds) {
    if (llr >= bounds.upper) return SprtVerdict::h1;
    if (llr <= bounds.lower) return SprtVerdict::h0;
    return SprtVerdict::undecided;
}

EloEstimate elo_estimate(const PairCounts& counts) {
    EloEstimate e;
    double sum = 0, squares = 0;
    for (size_t i = 0; i < counts.size(); ++i) {
        e.pairs += counts[i];
        sum += counts[i] * kPairScore[i];
        squares += counts[i] * kPairScore[i] * kPairScore[i];
    }
    if (e.pairs <= 0) return e;
    const double mean = sum / e.pairs;
    e.points = 2 * sum;
    const double spread = std::sqrt(std::max(squares / e.pairs - mean * mean, 0.0) / e.pairs);
    e.elo = elo_of_score(mean);
    e.low = elo_of_score(mean - kInterval95 * spread);
    e.high = elo_of_score(mean + kInterval95 * spread);
    return e;
}

void add_pair(SprtState& state, int half_points, const SprtSettings& settings) {
    if (state.verdict != SprtVerdict::undecided) return;
    state.counts[static_cast<size_t>(std::clamp(half_points, 0, 4))] += 1;
    state.llr = sprt_llr(state.counts, settings);
    state.verdict = sprt_verdict(state.llr, sprt_bounds(settings));
}

SprtRun run_sprt(const std::vector<int>& half_points, const SprtSettings& settings, int most_pairs) {
    SprtRun run;
    for (int points : half_points) {
        if (run.pairs >= most_pairs || run.state.verdict != SprtVerdict::undecided) break;
        add_pair(run.state, points, settings);
        ++run.pairs;
    }
    return run;
}

}  // namespace cybrawl
