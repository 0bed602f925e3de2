// Ratings at community size, and what the sequential test saves. BM_RankResults writes the result
// lines of synthetic bots of known strength (1,000,000 lines of 10,000 bots in the full case) to a
// file once, then takes them through what `rank` does with them, the command's own functions: each
// line read from the file and tallied, the standings, the fit and its intervals; its peak_rss_mb
// counter is the process's peak so far, which the fixture, on disk, stays out of. BM_RankProcess
// runs the command itself on such a file through `/usr/bin/time`, its rank_peak_rss_mb the
// command's peak. BM_RatingFit is the fit alone. BM_SprtBattles
// plays no battles: it draws synthetic ones at a 100-Elo gap (a fifth drawn) and counts the battles
// the sequential test takes to decide, against how often a fixed ladder of 200 battles between the
// two tells the gap (its 95 % interval of their difference leaving out 0).
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "base/random.h"
#include "contest/ladder_lines.h"
#include "contest/rank_collect.h"
#include "contest/rating_fit.h"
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

std::string result_text(const SyntheticGame& g, int number, int total) {
    ResultLine r;
    r.plan = "synthetic";
    r.number = number;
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
    return result_line_text(r);
}

// A file of the result lines of `results` battles between `bots` synthetic bots, removed with it.
class ResultLinesFile {
public:
    ResultLinesFile(int bots, long long results) {
        std::string pattern = (std::filesystem::temp_directory_path() / "cybrawl-rank-XXXXXX").string();
        const int fd = ::mkstemp(pattern.data());
        if (fd < 0) return;
        path_ = pattern;
        FILE* out = ::fdopen(fd, "w");
        const SyntheticLadder ladder = synthetic_ladder(bots, results, kSpread, kSeed);
        const int total = static_cast<int>(ladder.games.size());
        for (int k = 0; k < total; ++k) {
            const std::string line = result_text(ladder.games[static_cast<size_t>(k)], k + 1, total) + "\n";
            std::fwrite(line.data(), 1, line.size(), out);
        }
        if (std::fclose(out) != 0) path_.clear();
    }
    ~ResultLinesFile() {
        if (!path_.empty()) std::filesystem::remove(path_);
    }
    ResultLinesFile(const ResultLinesFile&) = delete;
    ResultLinesFile& operator=(const ResultLinesFile&) = delete;
    const std::string& path() const { return path_; }  // "" when it could not be written

private:
    std::string path_;
};

void BM_RankResults(benchmark::State& state) {
    const ResultLinesFile lines(static_cast<int>(state.range(0)), state.range(1));
    if (lines.path().empty()) return state.SkipWithError("cannot write the result lines");
    for (auto _ : state) {
        RankCollection c;
        if (!collect_results_file(lines.path(), c).empty()) return state.SkipWithError("cannot read the result lines");
        LadderStandings standings = standings_of(std::move(c.results));
        benchmark::DoNotOptimize(standings.ranked.data());
    }
    state.counters["peak_rss_mb"] = peak_rss_mb();
}

// Through GNU time, whose -f %M is the command's own peak: a child of this process would count the
// memory it was forked with.
void BM_RankProcess(benchmark::State& state) {
    const ResultLinesFile lines(static_cast<int>(state.range(0)), state.range(1));
    if (lines.path().empty()) return state.SkipWithError("cannot write the result lines");
    const std::string peak_file = lines.path() + ".peak";
    const std::string command = "/usr/bin/time -f %M -o '" + peak_file + "' '" + CYBRAWL_CLI_PATH + "' rank '" +
                                lines.path() + "' > /dev/null";
    for (auto _ : state) {
        const int status = std::system(command.c_str());
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return state.SkipWithError("rank (or /usr/bin/time) failed");
    }
    double peak_kb = 0;
    if (FILE* in = std::fopen(peak_file.c_str(), "r")) {
        if (std::fscanf(in, "%lf", &peak_kb) != 1) peak_kb = 0;
        std::fclose(in);
    }
    std::filesystem::remove(peak_file);
    state.counters["rank_peak_rss_mb"] = peak_kb / 1024;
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
BENCHMARK(BM_RankProcess)->Args({1000, 100000})->Args({10000, 1000000})->ArgNames({"bots", "results"})
    ->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_RatingFit)->Args({1000, 100000})->Args({10000, 1000000})->ArgNames({"bots", "results"})
    ->Iterations(1)->Unit(benchmark::kSecond);
// H1 at 50 and at 100 Elo, H0 at 0.
BENCHMARK(BM_SprtBattles)->Arg(50)->Arg(100)->ArgName("elo1")->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
