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

}  // namespace cybrawl
