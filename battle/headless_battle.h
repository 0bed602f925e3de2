// One battle played without a window: a battle list, settings and a seed in; its texts and the
// files placed first out. Each call plays in a Battle of its own that shares nothing, so several
// battles may be played at once on separate threads.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "base/battle.h"
#include "battle/battle_outcome.h"
#include "battle/replay_data.h"

namespace cybrawl {

// One unit's line of the results block, as data (a ladder scores bots by it).
struct UnitResult {
    std::string ai_file;
    std::string name;
    std::string author;
    int damage = 0;
    int fuel = 0;
    long long score = 0;  // the final score
    int place = 0;        // 1 = 1st; equal scores share a place
};

// What a played battle leaves behind for whoever runs it (the command line, a tournament).
struct PlayedBattle {
    BattleOutcome outcome;            // what the start came to; a failed load names the file here
    bool finished = false;            // the turn loop ran and the results were written
    bool tournament_stopped = false;  // tournament_running was cleared during the battle
    std::string summary_text;
    std::string results_block;
    std::string debug_watch;
    std::vector<std::string> winners;   // AI files placed first, in slot order
    std::vector<std::string> messages;  // the message boxes shown during the passes, in order
    std::vector<UnitResult> units;      // slots 1..n, once finished
    long long passes = 0;
    Replay replay;  // when the request asked for one and the battle started; else empty
};

struct HeadlessBattle {
    std::array<std::string, kMaxUnits> entries;  // battle-list positions 0..9; "" = empty position
    BattleSettings settings;
    std::string working_folder;
    uint64_t seed = Random::kDefaultSeed;
    // Played as a battle of a tournament plays it (friends scan as enemies); its summary goes to
    // no file, the caller decides where it belongs.
    bool tournament = false;
    int16_t battle_number = 1;  // shown in the summary header
    const KeptFiles* files = nullptr;  // kept by the run; nullptr = from disk
    double picture_width = 9295;
    double picture_height = 6500;
    bool record_replay = false;  // keep a replay of the battle in PlayedBattle::replay
};

PlayedBattle play_headless_battle(const HeadlessBattle& request);

// The next battle recorded on this thread records into the memory of `spent`, a replay its
// caller has written and is done with: a worker playing battle after battle then does not fault
// in fresh memory for every replay.
void lend_replay_memory(Replay spent);

// The battle list for the next battle, its generator seeded, and everything an earlier battle in
// the same Battle would hand on (the fields that are never reset) back to their program-start
// values, so a tournament battle plays the same wherever and after whatever it runs.
void prepare_tournament_battle(Battle& b, const std::array<std::string, kMaxUnits>& entries, uint64_t seed);
// The battle list and the generator seeded for a battle played in a Battle that lives for the
// whole program run (the window's): the state is as at program start, so the battle plays as the
// same battle played headless with that seed.
void prepare_fresh_battle(Battle& b, const std::array<std::string, kMaxUnits>& entries, uint64_t seed);
// The results of the slots in use, slot order. Places as the results block gives them: one more
// than the number of higher scores among the slots in use, counting each score once.
std::vector<UnitResult> unit_results(const Battle& b);
// What the battle just played in `b` left behind (messages are the caller's to collect).
PlayedBattle played_battle_of(const Battle& b, const BattleOutcome& outcome);

}  // namespace cybrawl
