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

// Games and points by bot, both sides of every tally.
struct BotTallies {
    std::vector<std::vector<Opponent>> opponents;
    std::vector<double> points;
};

BotTallies tallies_by_bot(size_t n, const std::vector<PairTally>& tallies) {
    BotTallies by_bot{std::vector<std::vector<Opponent>>(n), std::vector<double>(n, 0.0)};
    for (const PairTally& t : tallies) {
        if (t.games <= 0 || t.a == t.b) continue;
        by_bot.opponents[static_cast<size_t>(t.a)].push_back({t.b, t.games});
        by_bot.opponents[static_cast<size_t>(t.b)].push_back({t.a, t.games});
        by_bot.points[static_cast<size_t>(t.a)] += t.points;
        by_bot.points[static_cast<size_t>(t.b)] += t.games - t.points;
    }
    return by_bot;
}

// Without a prior the maximum is finite only when every bot took some of its points but not all.
bool every_bot_took_some_not_all(const BotTallies& by_bot) {
    for (size_t i = 0; i < by_bot.points.size(); ++i) {
        double games = 0;
        for (const Opponent& o : by_bot.opponents[i]) games += o.games;
        if (by_bot.points[i] <= 0 || by_bot.points[i] >= games) return false;
    }
    return true;
}

// Strengths g = 10^(R / 400), by the minorize-maximize steps of Hunter (2004): each step raises
// the likelihood, and the fixed point is its maximum. The prior's opponent has strength 1.
std::vector<double> fit_strengths(const BotTallies& by_bot, double prior_draws, int& iterations) {
    const size_t n = by_bot.points.size();
    std::vector<double> g(n, 1.0), next(n);
    for (iterations = 1; iterations <= kMostIterations; ++iterations) {
        double largest_change = 0;
        for (size_t i = 0; i < n; ++i) {
            double denominator = prior_draws / (g[i] + 1.0);
            for (const Opponent& o : by_bot.opponents[i]) denominator += o.games / (g[i] + g[static_cast<size_t>(o.bot)]);
            next[i] = (by_bot.points[i] + prior_draws / 2) / denominator;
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
    return g;
}

std::vector<double> ratings_of(const std::vector<double>& g) {
    std::vector<double> rating(g.size());
    double mean = 0;
    for (size_t i = 0; i < g.size(); ++i) mean += rating[i] = kEloScale * std::log10(g[i]);
    mean /= static_cast<double>(g.size());
    for (double& r : rating) r += kRatingMean - mean;
    return rating;
}

// The 95 % margins from the curvature of the likelihood at its maximum; empty when it has none.
std::vector<double> rating_margins(const BotTallies& by_bot, const std::vector<double>& g, double prior_draws) {
    const size_t n = g.size();
    // Fisher information in Elo units: each game of a and b adds lambda^2 p (1 - p).
    const double lambda = std::log(10.0) / kEloScale;
    std::vector<double> info(n * n, 0.0);
    auto cell = [&](size_t r, size_t c) -> double& { return info[r * n + c]; };
    for (size_t i = 0; i < n; ++i) {
        for (const Opponent& o : by_bot.opponents[i]) {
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
    if (!invert_positive_definite(info, static_cast<int>(n))) return {};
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
    std::vector<double> margin(n);
    for (size_t i = 0; i < n; ++i) {
        const double variance = cell(i, i) - 2 * row_mean[i] + all_mean;
        margin[i] = kInterval95 * std::sqrt(std::max(variance, 0.0));
    }
    return margin;
}

}  // namespace

RatingFit fit_ratings(int bots, const std::vector<PairTally>& tallies, double prior_draws) {
    RatingFit fit;
    if (bots <= 0) return fit;
    const BotTallies by_bot = tallies_by_bot(static_cast<size_t>(bots), tallies);
    if (prior_draws <= 0 && !every_bot_took_some_not_all(by_bot)) return fit;
    const std::vector<double> g = fit_strengths(by_bot, prior_draws, fit.iterations);
    fit.rating = ratings_of(g);
    fit.margin = rating_margins(by_bot, g, prior_draws);
    fit.ok = !fit.margin.empty();
    return fit;
}

}  // namespace cybrawl
