#include "contest/rating_fit.h"

#include <algorithm>
#include <cmath>

namespace cybrawl {

namespace {

constexpr double kInterval95 = 1.959963984540054;  // two-sided 95 % of the normal distribution
constexpr int kMostIterations = 200000;
constexpr double kSettledElo = 1e-7;  // largest change of a rating, in Elo, that counts as settled

struct Opponent {
    int bot;
    double games;
};

// Cholesky factor and inverse of a symmetric positive definite matrix (row-major, n x n) in place.
bool invert_positive_definite(std::vector<double>& m, int n) {
    auto at = [&](int r, int c) -> double& { return m[static_cast<size_t>(r) * n + c]; };
    std::vector<double> l(static_cast<size_t>(n) * n, 0.0);
    auto lat = [&](int r, int c) -> double& { return l[static_cast<size_t>(r) * n + c]; };
    for (int j = 0; j < n; ++j) {
        double d = at(j, j);
        for (int k = 0; k < j; ++k) d -= lat(j, k) * lat(j, k);
        if (!(d > 0)) return false;
        lat(j, j) = std::sqrt(d);
        for (int i = j + 1; i < n; ++i) {
            double s = at(i, j);
            for (int k = 0; k < j; ++k) s -= lat(i, k) * lat(j, k);
            lat(i, j) = s / lat(j, j);
        }
    }
    // Column by column: solve L y = e_c, then L^T x = y.
    std::vector<double> y(static_cast<size_t>(n));
    for (int c = 0; c < n; ++c) {
        for (int i = 0; i < n; ++i) {
            double s = i == c ? 1.0 : 0.0;
            for (int k = 0; k < i; ++k) s -= lat(i, k) * y[static_cast<size_t>(k)];
            y[static_cast<size_t>(i)] = s / lat(i, i);
        }
        for (int i = n - 1; i >= 0; --i) {
            double s = y[static_cast<size_t>(i)];
            for (int k = i + 1; k < n; ++k) s -= lat(k, i) * at(k, c);
            at(i, c) = s / lat(i, i);
        }
    }
    return true;
}

}  // namespace

RatingFit fit_ratings(int bots, const std::vector<PairTally>& tallies, double prior_draws) {
    RatingFit fit;
    if (bots <= 0) return fit;
    const size_t n = static_cast<size_t>(bots);

    // Games and points by bot, both sides of every tally.
    std::vector<std::vector<Opponent>> opponents(n);
    std::vector<double> points(n, 0.0);
    for (const PairTally& t : tallies) {
        if (t.games <= 0 || t.a == t.b) continue;
        opponents[static_cast<size_t>(t.a)].push_back({t.b, t.games});
        opponents[static_cast<size_t>(t.b)].push_back({t.a, t.games});
        points[static_cast<size_t>(t.a)] += t.points;
        points[static_cast<size_t>(t.b)] += t.games - t.points;
    }
    if (prior_draws <= 0) {
        for (size_t i = 0; i < n; ++i) {
            double games = 0;
            for (const Opponent& o : opponents[i]) games += o.games;
            if (points[i] <= 0 || points[i] >= games) return fit;
        }
    }

    // Strengths g = 10^(R / 400), by the minorize-maximize steps of Hunter (2004): each step raises
    // the likelihood, and the fixed point is its maximum. The prior's opponent has strength 1.
    std::vector<double> g(n, 1.0), next(n);
    for (fit.iterations = 1; fit.iterations <= kMostIterations; ++fit.iterations) {
        double largest_change = 0;
        for (size_t i = 0; i < n; ++i) {
            double denominator = prior_draws / (g[i] + 1.0);
            for (const Opponent& o : opponents[i]) denominator += o.games / (g[i] + g[static_cast<size_t>(o.bot)]);
            next[i] = (points[i] + prior_draws / 2) / denominator;
        }
        if (prior_draws <= 0) {
            // Only differences count; keep the geometric mean at 1 so the numbers stay in range.
            double log_mean = 0;
            for (double v : next) log_mean += std::log(v);
            log_mean /= static_cast<double>(n);
            for (double& v : next) v /= std::exp(log_mean);
        }
        for (size_t i = 0; i < n; ++i)
            largest_change = std::max(largest_change, std::fabs(std::log10(next[i] / g[i])) * kEloScale);
        g.swap(next);
        if (largest_change < kSettledElo) break;
    }

    fit.rating.resize(n);
    double mean = 0;
    for (size_t i = 0; i < n; ++i) mean += fit.rating[i] = kEloScale * std::log10(g[i]);
    mean /= static_cast<double>(n);
    for (double& r : fit.rating) r += kRatingMean - mean;

    // Fisher information in Elo units: each game of a and b adds lambda^2 p (1 - p).
    const double lambda = std::log(10.0) / kEloScale;
    std::vector<double> info(n * n, 0.0);
    auto cell = [&](size_t r, size_t c) -> double& { return info[r * n + c]; };
    for (size_t i = 0; i < n; ++i) {
        for (const Opponent& o : opponents[i]) {
            const size_t j = static_cast<size_t>(o.bot);
            const double p = g[i] / (g[i] + g[j]);
            const double w = o.games * lambda * lambda * p * (1 - p);
            cell(i, i) += w;
            cell(i, j) -= w;
        }
        const double p0 = g[i] / (g[i] + 1.0);
        cell(i, i) += prior_draws * lambda * lambda * p0 * (1 - p0);
    }
    // The reported ratings are shifted to a fixed mean, so their covariance is that of the centred
    // estimate. Without a prior the information has the common shift as its null direction;
    // adding J/n and taking it away after the inverse gives the covariance with that fixed.
    const double inv_n = 1.0 / static_cast<double>(n);
    if (prior_draws <= 0) {
        for (double& v : info) v += inv_n;
    }
    if (!invert_positive_definite(info, bots)) return fit;
    std::vector<double> row_mean(n, 0.0);
    double all_mean = 0;
    if (prior_draws <= 0) {
        for (double& v : info) v -= inv_n;
    } else {
        for (size_t i = 0; i < n; ++i) {
            for (size_t j = 0; j < n; ++j) row_mean[i] += cell(i, j);
            row_mean[i] *= inv_n;
            all_mean += row_mean[i];
        }
        all_mean *= inv_n;
    }
    fit.margin.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const double variance = cell(i, i) - 2 * row_mean[i] + all_mean;
        fit.margin[i] = kInterval95 * std::sqrt(std::max(variance, 0.0));
    }
    fit.ok = true;
    return fit;
}

}  // namespace cybrawl
