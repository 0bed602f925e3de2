// Unit-turns per second of the headless engine: whole battles of the sample programs on the
// default map, with the do-nothing port the command line uses, and the turn of one unit alone.
#include <benchmark/benchmark.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ai/ai_file.h"
#include "ai/interpreter.h"
#include "ai/language_cache.h"
#include "ai/program_limits.h"
#include "base/battle.h"
#include "battle/battle_start.h"
#include "battle/replay_recorder.h"

namespace {

using namespace cybrawl;

const std::vector<std::string> kTenUnits = {"hunter.ai", "sniper.ai", "minelayer.ai", "medic.ai", "tank.ai",
                                            "crawler.ai", "wolf.ai", "wolf.ai", "drunkard.ai", "hunter.ai"};
const std::vector<std::string> kTwoUnits = {"hunter.ai", "tank.ai"};
// Two samples that rarely meet: most of their battles last until both are out of fuel.
const std::vector<std::string> kLongPair = {"medic.ai", "drunkard.ai"};

// The samples on the default map, in a battle reused like the window's one battle, so buffers stay
// warm between battles.
void set_up_battle(Battle& b, const std::vector<std::string>& entries) {
    b.working_folder = std::string(CYBRAWL_SOURCE_DIR) + "/samples";
    b.settings.starting_fuel = "2500";
    for (size_t i = 0; i < entries.size(); ++i) b.battle_list[i] = entries[i];
}

// One battle from `seed`. With `record`, it also keeps its replay in memory, as battle --replay and
// ladder --replays do before writing, recording into the memory of the last one's replay (`spent`)
// as a ladder's worker does.
void play_battle(Battle& b, uint64_t seed, bool record, Replay& spent) {
    b.rng.seed(seed);
    if (!record) {
        start_battle(b);
        return;
    }
    ReplayRecorder recorder(b, seed, std::move(spent));
    attach_recorder(b, recorder);
    start_battle(b);
    detach_recorder(b);
    spent = recorder.take();
    benchmark::DoNotOptimize(spent);
}

void run_battles(benchmark::State& state, const std::vector<std::string>& entries, bool record = false) {
    Battle b;
    set_up_battle(b, entries);
    long long unit_turns = 0;
    uint64_t seed = 1;  // a different, reproducible battle each iteration
    Replay spent;
    for (auto _ : state) {
        play_battle(b, seed++, record, spent);
        unit_turns += b.pass_count * b.state.battle_list_count;
    }
    // Rates are taken over CPU time: the machine is shared, and waiting is not the engine's cost.
    state.counters["unit_turns_per_s"] = benchmark::Counter(static_cast<double>(unit_turns), benchmark::Counter::kIsRate);
    state.counters["turns_per_battle"] =
        benchmark::Counter(static_cast<double>(unit_turns), benchmark::Counter::kAvgIterations);
}

// Time per pass of ten units, to set programs written to cost the most within the length limits
// beside the samples.
void run_passes(benchmark::State& state, const std::string& folder, const std::vector<std::string>& entries) {
    Battle b;
    b.working_folder = folder;
    b.settings.starting_fuel = "200";  // 2000 passes, so loading the programs weighs little
    for (size_t i = 0; i < entries.size(); ++i) b.battle_list[i] = entries[i];
    long long passes = 0;
    uint64_t seed = 1;
    for (auto _ : state) {
        b.rng.seed(seed++);
        start_battle(b);
        passes += b.pass_count;
    }
    state.counters["s_per_pass"] =
        benchmark::Counter(static_cast<double>(passes), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Hostile programs at the limits, written once into a temporary folder.
const std::string& hostile_folder() {
    static const std::string folder = [] {
        std::string path = (std::filesystem::temp_directory_path() / "cybrawl-bench-hostile").string();
        std::filesystem::create_directories(path);
        const std::string half(kMaxVariableLength - 9, 'x');
        const std::string header = "if value 1" + std::string(300, '0') + " > 0 then";
        // Loading keeps skipped lines in their shortest form, so short ones cost as much as the
        // longest and keep the loading out of the figure.
        std::string skipped_lines;
        for (int i = 0; i < 998; ++i) skipped_lines += ";\r\n";
        const std::vector<std::pair<std::string, std::string>> programs = {
            // A full variable doubled into a line at the limit every other pass.
            {"expander.ai", "assign v1 " + half + "\r\na:\r\nassign v2 ~v1 ~v1\r\ngoto a\r\n"},
            // Three headers of a third of the limit each, with a scan inside.
            {"nested.ai", header + "\r\n" + header + "\r\n" + header + "\r\nscan perimeter\r\nend if\r\nend if\r\nend if\r\n"},
            // Nothing to execute but a thousand lines to look past.
            {"skipped.ai", skipped_lines},
        };
        for (const auto& [name, text] : programs)
            std::ofstream(path + "/" + name, std::ios::binary) << encode_ai_text(text, 5);
        return path;
    }();
    return folder;
}

void BM_TenUnitBattle(benchmark::State& state) { run_battles(state, kTenUnits); }
// The same battles as BM_TenUnitBattle, recorded: the difference is what recording costs.
void BM_TenUnitBattleRecorded(benchmark::State& state) { run_battles(state, kTenUnits, true); }
// What recording costs, as a share of the battle's time: each seed's battle plain and then recorded.
// Separate runs of the two cases above are seconds apart, and a shared machine's speed drifts
// more than that share between them; within a pair it hardly does.
void BM_TenUnitRecordingCost(benchmark::State& state) {
    Battle b;
    set_up_battle(b, kTenUnits);
    double plain_seconds = 0;
    double recorded_seconds = 0;
    uint64_t seed = 1;
    Replay spent;
    const auto seconds_of = [&](bool record) {
        const std::clock_t start = std::clock();
        play_battle(b, seed, record, spent);
        return static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
    };
    for (auto _ : state) {
        plain_seconds += seconds_of(false);
        recorded_seconds += seconds_of(true);
        ++seed;
    }
    state.counters["recording_cost_pct"] = (recorded_seconds / plain_seconds - 1) * 100;
}
void BM_TwoUnitBattle(benchmark::State& state) { run_battles(state, kTwoUnits); }
void BM_LongPairBattle(benchmark::State& state) { run_battles(state, kLongPair); }

// Typical lines of the samples: conditions, jumps, scans, turns and lines that need expansion.
const std::vector<std::string> kTypicalLines = {
    "hunt:",
    "scan forward",
    "if scan found enemy then goto shoot",
    "if scan found friend then turn right",
    "; a comment the fetch skips",
    "math v1 = #enemy_x - #x_pos",
    "if value ~v1 = 0 then goto hunt",
    "if value ~v1 < 0 then math v3 = 0 - ~v1",
    "if facing north then turn left",
    "if facing east then turn right",
    "if bump barrier then turn right",
    "if shield is down then",
    "generate random",
    "if random is 2 then raise shield",
    "end if",
    "if ammo is < 1 then goto hunt",
    "lower shield",
    "goto hunt",
    "shoot:",
};

// One unit's fetch and execute, over and over, on a map of its own with a second unit to find.
void BM_FetchAndExecute(benchmark::State& state) {
    Battle b;
    BattleState& s = b.state;
    s.cell_w = 207;
    s.cell_h = 203;
    s.max_damage = 10;
    s.battle_running = 1;
    for (int slot = 1; slot <= kMaxUnits; ++slot) s.unit(slot).unit_dead = 1;
    for (int slot = 1; slot <= 2; ++slot) {
        Unit& u = s.unit(slot);
        int column = 10 * slot;
        u.pos_x = static_cast<int16_t>(column * s.cell_w);
        u.pos_y = static_cast<int16_t>(10 * s.cell_h);
        u.heading = kNorth;
        u.unit_name = "AI #" + std::to_string(slot);
        u.scan_result = "nothing";
        u.burn_rate = 1;
        u.ammo = 30;
        u.unit_dead = 0;
        u.program.program_counter = 1;
        s.battle_grid.set(column, 10, static_cast<int16_t>(slot));
    }
    for (size_t i = 0; i < kTypicalLines.size(); ++i) s.unit(1).program.program_lines.set(i + 1, kTypicalLines[i]);
    s.battle_list_count = 2;
    s.current_unit = 1;

    LanguageCache cache;
    long long unit_turns = 0;
    for (auto _ : state) {
        s.unit(1).fuel = 2500;  // turning costs fuel; keep the unit able to act
        run_next_line(b, cache);
        ++unit_turns;
    }
    state.counters["unit_turns_per_s"] = benchmark::Counter(static_cast<double>(unit_turns), benchmark::Counter::kIsRate);
}

void BM_PassOfSamples(benchmark::State& state) {
    run_passes(state, std::string(CYBRAWL_SOURCE_DIR) + "/samples", kTenUnits);
}
void BM_PassOfHostile(benchmark::State& state, const std::string& program) {
    run_passes(state, hostile_folder(), std::vector<std::string>(kMaxUnits, program));
}

BENCHMARK(BM_TenUnitBattle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TenUnitBattleRecorded)->Unit(benchmark::kMillisecond);
// A fixed number of pairs: long battles cost recording more, so the figure depends on the seeds.
BENCHMARK(BM_TenUnitRecordingCost)->Iterations(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PassOfSamples)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PassOfHostile, expander, std::string("expander.ai"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PassOfHostile, nested, std::string("nested.ai"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PassOfHostile, skipped, std::string("skipped.ai"))->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TwoUnitBattle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LongPairBattle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FetchAndExecute)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
