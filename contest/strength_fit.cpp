#include "contest/strength_fit.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>

namespace cybrawl {

namespace {

constexpr int kMostSteps = 200;
constexpr int kMostHalvings = 40;
constexpr double kSettledElo = 1e-7;  // largest change of a rating, in Elo, that counts as settled
constexpr double kEloPerLog = 400 / 2.302585092994046;  // Elo of a natural-log strength of 1
constexpr double kSolveTolerance = 1e-13;  // residual of the Newton system, relative to its gradient

double logistic(double x) { return 1 / (1 + std::exp(-x)); }

// log(e^a + e^b) without overflow.
double log_sum(double a, double b) {
    const double top = std::max(a, b);
    return top + std::log1p(std::exp(-std::fabs(a - b)));
}

// The log-likelihood at natural-log strengths `t` (a constant apart).
double log_likelihood(const StrengthInput& in, double prior, const std::vector<double>& t) {
    double sum = 0;
    for (size_t i = 0; i < t.size(); ++i) {
        sum += (in.points[i] + prior / 2) * t[i] - prior * log_sum(t[i], 0);
        for (const Meeting& m : in.opponents[i])
            if (m.bot > static_cast<int>(i)) sum -= m.games * log_sum(t[i], t[static_cast<size_t>(m.bot)]);
    }
    return sum;
}

// The Hessian of minus the log-likelihood, as weights: each meeting's games p (1 - p), and each
// bot's own diagonal including its prior.
struct Curvature {
    std::vector<std::vector<double>> weight;  // parallel to opponents
    std::vector<double> diagonal;
};

void subtract_mean(std::vector<double>& v) {
    const double mean = std::accumulate(v.begin(), v.end(), 0.0) / static_cast<double>(v.size());
    for (double& x : v) x -= mean;
}

double dot(const std::vector<double>& a, const std::vector<double>& b) {
    return std::inner_product(a.begin(), a.end(), b.begin(), 0.0);
}

// Solves H x = b by conjugate gradients with the diagonal as preconditioner. Without a prior H
// has the common shift as its null direction; b and x are kept free of it.
std::vector<double> solve(const StrengthInput& in, const Curvature& h, std::vector<double> r, bool singular) {
    const size_t n = r.size();
    const auto times_h = [&](const std::vector<double>& x, std::vector<double>& y) {
        for (size_t i = 0; i < n; ++i) {
            double s = h.diagonal[i] * x[i];
            for (size_t k = 0; k < in.opponents[i].size(); ++k) s -= h.weight[i][k] * x[static_cast<size_t>(in.opponents[i][k].bot)];
            y[i] = s;
        }
        if (singular) subtract_mean(y);
    };
    if (singular) subtract_mean(r);
    std::vector<double> x(n, 0.0), z(n), p(n), hp(n);
    for (size_t i = 0; i < n; ++i) z[i] = r[i] / h.diagonal[i];
    p = z;
    double rz = dot(r, z);
    const double limit = kSolveTolerance * kSolveTolerance * dot(r, r);
    const int most = static_cast<int>(std::max<size_t>(1000, n));
    for (int k = 0; k < most && dot(r, r) > limit; ++k) {
        times_h(p, hp);
        const double curvature = dot(p, hp);
        if (!(curvature > 0)) break;
        const double step = rz / curvature;
        for (size_t i = 0; i < n; ++i) {
            x[i] += step * p[i];
            r[i] -= step * hp[i];
        }
        for (size_t i = 0; i < n; ++i) z[i] = r[i] / h.diagonal[i];
        const double next_rz = dot(r, z);
        for (size_t i = 0; i < n; ++i) p[i] = z[i] + next_rz / rz * p[i];
        rz = next_rz;
    }
    if (singular) subtract_mean(x);
    return x;
}

// The gradient of the log-likelihood at `t`, and its curvature.
std::vector<double> gradient(const StrengthInput& in, double prior, const std::vector<double>& t, Curvature& h) {
    const size_t n = t.size();
    std::vector<double> g(n);
    h.weight.resize(n);
    h.diagonal.assign(n, 0.0);
    for (size_t i = 0; i < n; ++i) {
        const double p0 = logistic(t[i]);
        g[i] = in.points[i] + prior / 2 - prior * p0;
        h.diagonal[i] = prior * p0 * (1 - p0);
        h.weight[i].resize(in.opponents[i].size());
        for (size_t k = 0; k < in.opponents[i].size(); ++k) {
            const Meeting& m = in.opponents[i][k];
            const double p = logistic(t[i] - t[static_cast<size_t>(m.bot)]);
            g[i] -= m.games * p;
            h.weight[i][k] = m.games * p * (1 - p);
            h.diagonal[i] += h.weight[i][k];
        }
        // A bot with no games and no prior has no curvature; a tiny one keeps the solve finite.
        if (!(h.diagonal[i] > 0)) h.diagonal[i] = 1e-300;
    }
    return g;
}

}  // namespace

StrengthFit fit_strengths(const StrengthInput& in, double prior_draws) {
    const size_t n = in.points.size();
    const bool singular = !(prior_draws > 0);
    std::vector<double> t(n, 0.0), trial(n);
    StrengthFit fit;
    double likelihood = log_likelihood(in, prior_draws, t);
    Curvature h;
    for (fit.steps = 1; fit.steps <= kMostSteps && !fit.settled; ++fit.steps) {
        std::vector<double> slope = gradient(in, prior_draws, t, h);
        const std::vector<double> step = solve(in, h, std::move(slope), singular);
        double largest = 0;
        for (double s : step) largest = std::max(largest, std::fabs(s));
        fit.settled = largest * kEloPerLog < kSettledElo;
        // The likelihood is concave: a step that lowers it went too far, so it is halved.
        double scale = 1;
        for (int halving = 0; halving < kMostHalvings; ++halving, scale /= 2) {
            for (size_t i = 0; i < n; ++i) trial[i] = t[i] + scale * step[i];
            const double tried = log_likelihood(in, prior_draws, trial);
            if (tried >= likelihood - 1e-12 * std::fabs(likelihood)) {
                likelihood = tried;
                t.swap(trial);
                break;
            }
        }
    }
    --fit.steps;
    fit.strength.resize(n);
    for (size_t i = 0; i < n; ++i) fit.strength[i] = std::exp(t[i]);
    return fit;
}

}  // namespace cybrawl
