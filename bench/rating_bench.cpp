// Ratings at community size, and what the sequential test saves. BM_RankResults takes result
// lines of synthetic bots of known strength (1,000,000 lines of 10,000 bots in the full case) through
// what `rank` does with them: reading each line, the standings, the fit and its intervals; its
// peak_rss_mb counter is the process's peak so far. BM_RatingFit is the fit alone. BM_SprtBattles
// plays no battles: it draws synthetic ones at a 100-Elo gap (a fifth drawn) and counts the battles
// the sequential test takes to decide, against how often a fixed ladder of 200 battles between the
// two tells the gap (its 95 % interval of their difference leaving out 0).
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <string>
#include <vector>

#include "base/random.h"
#include "contest/ladder_lines.h"
#include "contest/rating_fit.h"
#include "contest/result_standings.h"
#include "contest/sprt.h"
#include "contest/synthetic_results.h"

namespace {

using namespace cybrawl;

constexpr double kSpread = 200;  // deviation of the synthetic bots' ratings, in Elo
constexpr uint64_t kSeed = 42;

double peak_rss_mb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024;
}

std::vector<std::string> result_texts(const SyntheticLadder& ladder) {
    std::vector<std::string> texts;
    texts.reserve(ladder.games.size());
    const int total = static_cast<int>(ladder.games.size());
    for (int k = 0; k < total; ++k) {
        const SyntheticGame& g = ladder.games[static_cast<size_t>(k)];
        ResultLine r;
        r.plan = "synthetic";
        r.number = k + 1;
        r.total = total;
        r.played = true;
        for (int bot : {g.a, g.b}) {
            r.bots.push_back("bot" + std::to_string(bot) + ".ai");
            r.units.emplace_back();
            r.units.back().ai_file = r.bots.back();
        }
        r.units[0].score = g.points > 0 ? 2 : 0;  // a draw scores 1 each
        r.units[1].score = g.points < 1 ? 2 : 0;
        if (g.points == 0.5) r.units[0].score = r.units[1].score = 1;
        texts.push_back(result_line_text(r));
    }
    return texts;
}

void BM_RankResults(benchmark::State& state) {
    const SyntheticLadder ladder = synthetic_ladder(static_cast<int>(state.range(0)), state.range(1), kSpread, kSeed);
    const std::vector<std::string> texts = result_texts(ladder);
    for (auto _ : state) {
        std::vector<ResultLine> results;
        results.reserve(texts.size());
        for (const std::string& text : texts) results.push_back(read_result_line(text).result);
        LadderStandings standings = standings_of(results);
        benchmark::DoNotOptimize(standings.ranked.data());
    }
    state.counters["peak_rss_mb"] = peak_rss_mb();
}

void BM_RatingFit(benchmark::State& state) {
    const int bots = static_cast<int>(state.range(0));
    const SyntheticLadder ladder = synthetic_ladder(bots, state.range(1), kSpread, kSeed);
    const std::vector<PairTally> tallies = tallies_of(bots, ladder.games);
    int iterations = 0;
    for (auto _ : state) {
        RatingFit fit = fit_ratings(bots, tallies, 1);
        benchmark::DoNotOptimize(fit.margin.data());
        iterations = fit.iterations;
    }
    state.counters["fit_steps"] = iterations;
    state.counters["peak_rss_mb"] = peak_rss_mb();
}

// Pair after pair until the test decides; the battles it took and whether it took H1.
std::pair<int, bool> sprt_battles(Random& rng, double gap, const SprtSettings& settings) {
    constexpr double kDraws = 0.2;
    const double win = synthetic_win_chance(gap, kDraws);
    SprtState sprt;
    int pairs = 0;
    while (sprt.verdict == SprtVerdict::undecided && pairs < 100000) {
        const double points = synthetic_points(rng.next(), win, kDraws) + synthetic_points(rng.next(), win, kDraws);
        add_pair(sprt, static_cast<int>(2 * points), settings);
        ++pairs;
    }
    return {2 * pairs, sprt.verdict == SprtVerdict::h1};
}

// A ladder of the two bots alone, `battles` long: does its rating interval tell them apart?
bool ladder_tells(Random& rng, double gap, int battles) {
    constexpr double kDraws = 0.2;
    const double win = synthetic_win_chance(gap, kDraws);
    double points = 0;
    for (int k = 0; k < battles; ++k) points += synthetic_points(rng.next(), win, kDraws);
    const RatingFit fit = fit_ratings(2, {{0, 1, static_cast<double>(battles), points}}, 1);
    return fit.ok && fit.rating[0] - fit.margin[0] > fit.rating[1] + fit.margin[1];
}

void BM_SprtBattles(benchmark::State& state) {
    constexpr double kGap = 100;
    constexpr int kRuns = 400;
    constexpr int kLadderBattles = 200;
    const SprtSettings settings{0, static_cast<double>(state.range(0)), 0.05, 0.05};
    double battles = 0, correct = 0, ladder = 0;
    for (auto _ : state) {
        Random rng(kSeed);
        battles = correct = ladder = 0;
        for (int run = 0; run < kRuns; ++run) {
            const auto [taken, h1] = sprt_battles(rng, kGap, settings);
            battles += taken;
            correct += h1 ? 1 : 0;
            ladder += ladder_tells(rng, kGap, kLadderBattles) ? 1 : 0;
        }
    }
    state.counters["sprt_battles_mean"] = battles / kRuns;
    state.counters["sprt_h1_share"] = correct / kRuns;
    state.counters["ladder_battles"] = kLadderBattles;
    state.counters["ladder_tells_share"] = ladder / kRuns;
}

// The full case is the community ladder: 10,000 bots, 1,000,000 results.
BENCHMARK(BM_RankResults)->Args({1000, 100000})->Args({10000, 1000000})->ArgNames({"bots", "results"})
    ->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_RatingFit)->Args({1000, 100000})->Args({10000, 1000000})->ArgNames({"bots", "results"})
    ->Iterations(1)->Unit(benchmark::kSecond);
// H1 at 50 and at 100 Elo, H0 at 0.
BENCHMARK(BM_SprtBattles)->Arg(50)->Arg(100)->ArgName("elo1")->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
