// A ladder's battles: who meets whom, from which start positions, on which map, from which seed.
// Every battle is known before any is played, so they can run in any order, on any core or
// machine, and give the same results.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/battle_state.h"
#include "base/random.h"

namespace cybrawl {

constexpr int kLadderSmallestGroup = 2;
constexpr int kLadderLargestGroup = kMaxUnits;

struct LadderFile {
    std::string name;  // as the plan names it: a file name, looked up in a folder
    std::string hash;  // content_hash of its bytes
};

struct LadderSetup {
    std::vector<LadderFile> bots;  // in ladder order (see sort_ladder_names)
    std::vector<LadderFile> maps;  // taken in turn; a name "" is the built-in default map
    int size = kLadderSmallestGroup;
    int rounds = 1;
    uint64_t seed = Random::kDefaultSeed;
    std::string starting_ammo = "30";
    std::string max_damage = "10";
    std::string starting_fuel = "2500";
    bool tournament_rules = false;
};

struct LadderBattle {
    int number = 0;          // 1..total, the plan's order
    int round = 0;           // 1..rounds
    std::vector<int> group;  // bot indices in start-position order (battle-list positions 0, 1, ...)
    int map = 0;             // index into LadderSetup::maps
    uint64_t seed = 0;
};

// Pairs (size 2): every pairing plays once a round; round k takes map k mod M (counting from 0),
// and the two start positions swap every M rounds, so a pairing meets on every map from both
// sides. Groups (size > 2): each round seats the bots in a circle, in an order shuffled from the
// seed and the round, and every bot starts one battle with the size - 1 bots after it; so each
// bot plays `size` battles a round, once from every start position, and the whole round is on
// map round mod M. A battle's seed comes from the ladder's seed and the battle's identity (round,
// map and bots' contents in start order), not from its number, so the same meeting plays the same
// in a ladder with more bots.
std::vector<LadderBattle> plan_ladder(const LadderSetup& setup);

// How many battles plan_ladder gives, without making them; 0 when the setup makes no ladder.
long long ladder_battle_count(const LadderSetup& setup);
// Battle `number` (1..ladder_battle_count) of the plan, made on its own, so a long ladder is
// played or printed without holding its plan.
LadderBattle planned_battle(const LadderSetup& setup, long long number);

// Names ordered the same on every machine: letter case ignored, ties broken byte by byte.
bool ladder_name_before(const std::string& a, const std::string& b);

// Identifies a plan: its settings, seed, bots and maps. Result lines carry it, so results of
// different plans are never ranked together.
std::string ladder_plan_id(const LadderSetup& setup);

}  // namespace cybrawl
