// The program's one uniform generator. It starts from a fixed seed so battles repeat; only
// writing an AI file reseeds it from the clock.
#pragma once

#include <cstdint>
#include <random>

namespace cybrawl {

class Random {
public:
    static constexpr uint64_t kDefaultSeed = 19970417;

    explicit Random(uint64_t seed = kDefaultSeed) : engine_(seed) {}

    void seed(uint64_t value) { engine_.seed(value); }
    void reseed_from_clock();

    // Uniform in [0, 1), built from the top 53 bits so every platform draws the same values.
    double next() { return static_cast<double>(engine_() >> 11) * 0x1.0p-53; }

    // Whole number from 1 to n, each equally likely.
    int draw_1_to(int n) { return static_cast<int>(next() * n) + 1; }

private:
    std::mt19937_64 engine_;
};

// The seed of battle `battle_number` of a run (a tournament, a ladder) started with `run_seed`. Each
// battle gets its own generator, so battles can be played in any order, on any thread or machine,
// with the same results. The mix is splitmix64's, so nearby numbers give unrelated seeds.
constexpr uint64_t battle_seed(uint64_t run_seed, uint64_t battle_number) {
    uint64_t z = run_seed + battle_number * 0x9E3779B97F4A7C15ULL;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

}  // namespace cybrawl
