// Ladder throughput: the eight sample programs, every pairing ten times on the default map (280
// battles), in battles per second with one and with two jobs; and the same ladder as a whole
// cybrawl-cli process, reading, planning and printing included.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "contest/ladder_files.h"
#include "contest/ladder_lines.h"
#include "contest/ladder_plan.h"
#include "contest/ladder_run.h"
#include "contest/tournament.h"

namespace {

using namespace cybrawl;

const std::string kSamples = std::string(CYBRAWL_SOURCE_DIR) + "/samples";
constexpr int kRounds = 10;

// Reading the files and planning the ladder happen before the timed loop, so the figure covers
// playing alone.
void BM_LadderBattles(benchmark::State& state) {
    std::vector<std::string> paths;
    for (const std::string& name : list_ai_files(kSamples).names) paths.push_back(kSamples + "/" + name);
    LadderFiles files = load_ladder_files(paths, {""});
    LadderSetup setup;
    setup.bots = files.bots;
    setup.maps = files.maps;
    setup.rounds = kRounds;
    std::vector<BattleLine> lines;
    for (const LadderBattle& battle : plan_ladder(setup))
        lines.push_back(battle_line_of(setup, ladder_plan_id(setup), battle, 0));

    // Sums the results of all iterations for the rate, while the "battles" counter below gives the
    // size of one ladder: eight samples make 28 pairings, times ten rounds is 280.
    long long battles = 0;
    for (auto _ : state) {
        std::vector<ResultLine> results = play_battle_lines(lines, files.kept, static_cast<int>(state.range(0)), nullptr);
        benchmark::DoNotOptimize(results.data());
        battles += static_cast<long long>(results.size());
    }
    state.counters["battles"] = static_cast<double>(lines.size());
    state.counters["battles_per_s"] = benchmark::Counter(static_cast<double>(battles), benchmark::Counter::kIsRate);
}

void BM_LadderProcess(benchmark::State& state) {
    // The single quotes keep paths with spaces in one piece; a path that itself holds a single
    // quote would break the command. The printed output is discarded, but producing it is still
    // timed.
    const std::string command = std::string("'") + CYBRAWL_CLI_PATH + "' ladder --dir '" + kSamples + "' --rounds " +
                                std::to_string(kRounds) + " --jobs " + std::to_string(state.range(0)) + " > /dev/null";
    for (auto _ : state) {
        // A non-zero status marks the run as failed, so a ladder that broke off early isn't
        // reported as a fast one.
        if (std::system(command.c_str()) != 0) state.SkipWithError("cybrawl-cli ladder failed");
    }
}

// Measured in wall-clock time, because the work may run on other threads or in a child process,
// which the benchmark thread's own CPU time would leave out.
BENCHMARK(BM_LadderBattles)->Arg(1)->Arg(2)->ArgName("jobs")->UseRealTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_LadderProcess)->Arg(1)->Arg(2)->ArgName("jobs")->UseRealTime()->Unit(benchmark::kSecond);

}  // namespace
