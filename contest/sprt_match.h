// The battles of a sequential test and how they are played: pair after pair in a fixed order,
// several at once, the test fed with the pairs in that order, so the decision is the same for
// any number of threads.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/kept_files.h"
#include "base/random.h"
#include "contest/ladder_lines.h"
#include "contest/ladder_plan.h"
#include "contest/sprt.h"

namespace cybrawl {

struct SprtSetup {
    LadderFile new_bot;
    LadderFile old_bot;
    std::vector<LadderFile> field;  // optional opponents of both
    std::vector<LadderFile> maps;   // taken in turn; a name "" is the built-in default map
    uint64_t seed = Random::kDefaultSeed;
    std::string starting_ammo = "30";
    std::string max_damage = "10";
    std::string starting_fuel = "2500";
    bool tournament_rules = false;
};

// Pair k (from 0) meets the opponents in turn: the old bot, then each bot of the field. Against the
// old bot the pair is new-old and old-new from one seed. Against a field bot it is new and old each
// against that bot, from the same seat and seed, the seat swapping each time round the opponents,
// and the pair scores for the new bot 1 plus its points less the old bot's. Each time round, the
// next map.
std::array<BattleLine, 2> sprt_pair_lines(const SprtSetup& setup, int pair);

// The new bot's points times two (0..4) from the pair's two results, or -1 when one was not played.
int pair_half_points(const SprtSetup& setup, int pair, const ResultLine& first, const ResultLine& second);

struct SprtMatch {
    SprtState state;
    int pairs = 0;           // pairs the test took
    std::string error;       // "" or the battle that was not played, and why
};

// Called on the calling thread after each pair the test takes.
using SprtProgress = std::function<void(const SprtState& state, int pairs)>;

// Plays pairs until the test decides or `most_pairs` were taken, `jobs` battles at once.
SprtMatch play_sprt(const SprtSetup& setup, const KeptFiles& kept, const SprtSettings& settings, int jobs,
                    int most_pairs, const SprtProgress& progress);

}  // namespace cybrawl
