#include "contest/rating_fit.h"

#include <algorithm>
#include <cmath>
#include <deque>

#include "contest/strength_fit.h"

namespace cybrawl {

namespace {

constexpr double kInterval95 = 1.959963984540054;  // two-sided 95 % of the normal distribution
// A meeting's `games` may also hold, in the information's terms, the weight of those games.
using Opponent = Meeting;

// Each game of two bots adds lambda^2 p (1 - p) to the information, in Elo units.
double game_information(double p) {
    const double lambda = std::log(10.0) / kEloScale;
    return lambda * lambda * p * (1 - p);
}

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
using BotTallies = StrengthInput;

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
    std::vector<double> info(n * n, 0.0);
    auto cell = [&](size_t r, size_t c) -> double& { return info[r * n + c]; };
    for (size_t i = 0; i < n; ++i) {
        for (const Opponent& o : by_bot.opponents[i]) {
            const size_t j = static_cast<size_t>(o.bot);
            const double p = g[i] / (g[i] + g[j]);
            const double w = o.games * game_information(p);
            cell(i, i) += w;
            cell(i, j) -= w;
        }
        const double p0 = g[i] / (g[i] + 1.0);
        cell(i, i) += prior_draws * game_information(p0);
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

// Without a prior only the bots linked by games have ratings relative to each other.
bool all_linked(const BotTallies& by_bot) {
    const size_t n = by_bot.points.size();
    std::vector<char> reached(n, 0);
    std::deque<int> next{0};
    reached[0] = 1;
    size_t count = 1;
    while (!next.empty()) {
        const int bot = next.front();
        next.pop_front();
        for (const Opponent& o : by_bot.opponents[static_cast<size_t>(bot)]) {
            if (reached[static_cast<size_t>(o.bot)]) continue;
            reached[static_cast<size_t>(o.bot)] = 1;
            ++count;
            next.push_back(o.bot);
        }
    }
    return count == n;
}

// Each bot's information from every opponent, one entry an opponent however many tallies.
std::vector<std::vector<Opponent>> information_by_opponent(const BotTallies& by_bot, const std::vector<double>& g) {
    std::vector<std::vector<Opponent>> weights(g.size());
    for (size_t i = 0; i < g.size(); ++i) {
        std::vector<Opponent>& mine = weights[i];
        for (const Opponent& o : by_bot.opponents[i])
            mine.push_back({o.bot, o.games * game_information(g[i] / (g[i] + g[static_cast<size_t>(o.bot)]))});
        std::sort(mine.begin(), mine.end(), [](const Opponent& x, const Opponent& y) { return x.bot < y.bot; });
        size_t kept = 0;
        for (size_t k = 0; k < mine.size(); ++k) {
            if (kept > 0 && mine[kept - 1].bot == mine[k].bot) mine[kept - 1].games += mine[k].games;
            else mine[kept++] = mine[k];
        }
        mine.resize(kept);
    }
    return weights;
}

// The 95 % margins of a large ladder. With the information I = D - W (D its diagonal), the inverse
// is D^-1 + D^-1 W D^-1 + D^-1 W D^-1 W D^-1 + ...; the second term has no diagonal, so a bot's
// variance is about 1 / D_i plus sum_j W_ij^2 / (D_i^2 D_j), what its opponents' own uncertainty
// adds. The terms left out shrink with the number of different opponents a bot met. The ratings
// are then centred as if independent, which moves a variance by about 1 / bots of itself.
std::vector<double> sparse_margins(const BotTallies& by_bot, const std::vector<double>& g, double prior_draws) {
    const size_t n = g.size();
    const std::vector<std::vector<Opponent>> weights = information_by_opponent(by_bot, g);
    std::vector<double> own(n, 0.0);
    for (size_t i = 0; i < n; ++i) {
        own[i] = prior_draws * game_information(g[i] / (g[i] + 1.0));
        for (const Opponent& o : weights[i]) own[i] += o.games;
        if (!(own[i] > 0)) return {};
    }
    std::vector<double> variance(n);
    double sum = 0;
    for (size_t i = 0; i < n; ++i) {
        double through_opponents = 0;
        for (const Opponent& o : weights[i]) through_opponents += o.games * o.games / own[static_cast<size_t>(o.bot)];
        sum += variance[i] = (1 + through_opponents / own[i]) / own[i];
    }
    const double inv_n = 1.0 / static_cast<double>(n);
    std::vector<double> margin(n);
    for (size_t i = 0; i < n; ++i)
        margin[i] = kInterval95 * std::sqrt(std::max(variance[i] * (1 - 2 * inv_n) + sum * inv_n * inv_n, 0.0));
    return margin;
}

}  // namespace

RatingFit fit_ratings(int bots, const std::vector<PairTally>& tallies, double prior_draws) {
    return fit_ratings(bots, tallies, prior_draws, IntervalMethod::automatic);
}

RatingFit fit_ratings(int bots, const std::vector<PairTally>& tallies, double prior_draws, IntervalMethod method) {
    RatingFit fit;
    if (bots <= 0) return fit;
    const BotTallies by_bot = tallies_by_bot(static_cast<size_t>(bots), tallies);
    if (prior_draws <= 0 && !every_bot_took_some_not_all(by_bot)) return fit;
    if (method == IntervalMethod::automatic)
        method = bots <= kWholeInverseBots ? IntervalMethod::whole_inverse : IntervalMethod::sparse;
    if (prior_draws <= 0 && !all_linked(by_bot)) return fit;
    const StrengthFit strengths = fit_strengths(by_bot, prior_draws);
    fit.iterations = strengths.steps;
    if (!strengths.settled) return fit;
    const std::vector<double>& g = strengths.strength;
    fit.rating = ratings_of(g);
    fit.margin = method == IntervalMethod::sparse ? sparse_margins(by_bot, g, prior_draws)
                                                  : rating_margins(by_bot, g, prior_draws);
    fit.ok = !fit.margin.empty();
    return fit;
}

}  // namespace cybrawl
