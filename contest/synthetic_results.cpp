/*
 * Draws bots with known ratings, plays random battles between them at the odds those ratings give,
 * and folds the battles into one tally per pair. A single seeded generator supplies the ratings
 * first and the battles after them, so changing the number or order of draws changes the ladder a
 * seed gives. A rating gap becomes a win chance, and that chance with one uniform draw becomes
 * points.
 */
#include "contest/synthetic_results.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "base/random.h"

namespace cybrawl {

namespace {

// Box-Muller; `u` is never 1, so 1 - u is never 0.
double normal(Random& rng) {
    const double u = rng.next(), v = rng.next();
    return std::sqrt(-2 * std::log(1 - u)) * std::cos(2 * std::numbers::pi * v);
}

}  // namespace

double synthetic_points(double u, double win, double draw) {
    if (u < win) return 1;
    return u < win + draw ? 0.5 : 0;
}

double synthetic_win_chance(double elo, double draw) {
    const double expected = 1 / (1 + std::pow(10.0, -elo / kEloScale));
    // A draw is worth half a point, so half its chance comes off the expected points: at elo 0 and
    // draw 0.2, 0.5 - 0.1 = 0.4. The upper clamp keeps win and draw from passing 1 together: at
    // elo 400 the 0.81 left is cut to 0.8.
    return std::clamp(expected - draw / 2, 0.0, 1.0 - draw);
}

SyntheticLadder synthetic_ladder(int bots, long long games, double spread, uint64_t seed) {
    SyntheticLadder ladder;
    Random rng(seed);
    double mean = 0;
    for (int i = 0; i < bots; ++i) {
        ladder.true_rating.push_back(spread * normal(rng));
        mean += ladder.true_rating.back();
    }
    mean /= bots;
    for (double& r : ladder.true_rating) r += kRatingMean - mean;
    ladder.games.reserve(static_cast<size_t>(games));
    for (long long k = 0; k < games && bots > 1; ++k) {
        const int a = rng.draw_1_to(bots) - 1;
        // Draws from one bot fewer and steps over a, so no bot meets itself and the others stay
        // equally likely: with 4 bots and a = 1, the draws 0, 1, 2 become 0, 2, 3.
        int b = rng.draw_1_to(bots - 1) - 1;
        if (b >= a) ++b;
        const double gap = ladder.true_rating[static_cast<size_t>(a)] - ladder.true_rating[static_cast<size_t>(b)];
        ladder.games.push_back({a, b, synthetic_points(rng.next(), synthetic_win_chance(gap, 0), 0)});
    }
    return ladder;
}

std::vector<PairTally> tallies_of(int bots, const std::vector<SyntheticGame>& games) {
    std::vector<PairTally> each;
    each.reserve(games.size());
    for (const SyntheticGame& g : games) {
        // Points are kept from the lower-numbered bot's side, so a swapped pair takes the
        // complement.
        if (g.a < g.b) each.push_back({g.a, g.b, 1, g.points});
        else each.push_back({g.b, g.a, 1, 1 - g.points});
    }
    const auto key = [bots](const PairTally& t) { return static_cast<long long>(t.a) * bots + t.b; };
    std::sort(each.begin(), each.end(), [&](const PairTally& x, const PairTally& y) { return key(x) < key(y); });
    std::vector<PairTally> merged;
    for (const PairTally& t : each) {
        // Sorting has put equal pairs side by side, so comparing with the last tally is enough.
        if (!merged.empty() && key(merged.back()) == key(t)) {
            merged.back().games += t.games;
            merged.back().points += t.points;
        } else {
            merged.push_back(t);
        }
    }
    return merged;
}

}  // namespace cybrawl
