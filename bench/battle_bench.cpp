// Unit-turns per second of the headless engine: whole battles of the sample programs on the
// default map, with the do-nothing port the command line uses.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "base/battle.h"
#include "battle/battle_start.h"

namespace {

using namespace cybrawl;

const std::vector<std::string> kTenUnits = {"hunter.ai", "sniper.ai", "minelayer.ai", "medic.ai", "tank.ai",
                                            "crawler.ai", "wolf.ai", "wolf.ai", "drunkard.ai", "hunter.ai"};
const std::vector<std::string> kTwoUnits = {"hunter.ai", "tank.ai"};

void run_battles(benchmark::State& state, const std::vector<std::string>& entries) {
    Battle b;  // reused like the window's one battle, so buffers stay warm between battles
    b.working_folder = std::string(CYBRAWL_SOURCE_DIR) + "/samples";
    for (size_t i = 0; i < entries.size(); ++i) b.battle_list[i] = entries[i];

    long long unit_turns = 0;
    uint64_t seed = 1;
    for (auto _ : state) {
        b.rng.seed(seed++);  // a different, reproducible battle each iteration
        start_battle(b);
        unit_turns += b.pass_count * b.state.battle_list_count;
    }
    state.counters["unit_turns_per_s"] = benchmark::Counter(static_cast<double>(unit_turns), benchmark::Counter::kIsRate);
    state.counters["turns_per_battle"] =
        benchmark::Counter(static_cast<double>(unit_turns), benchmark::Counter::kAvgIterations);
}

void BM_TenUnitBattle(benchmark::State& state) { run_battles(state, kTenUnits); }
void BM_TwoUnitBattle(benchmark::State& state) { run_battles(state, kTwoUnits); }

BENCHMARK(BM_TenUnitBattle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TwoUnitBattle)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
