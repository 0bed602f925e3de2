/*
 * Lays out a ladder's battles and derives the values that identify them. plan_ladder first builds
 * every group in order, then numbers the battles and seeds each from its contents. Nothing is kept
 * between calls and all randomness comes from the setup's seed, so equal setups give equal plans
 * and equal plan ids.
 */
#include "contest/ladder_plan.h"

#include <algorithm>
#include <numeric>

#include "base/numbers.h"
#include "base/random.h"
#include "base/content_hash.h"

namespace cybrawl {

namespace {

// The texts hashed here and in seating are part of the result: changing even a space gives other
// battles from the same ladder seed. Since bots are added in start order, swapping sides gives a
// different identity.
uint64_t meeting_seed(const LadderSetup& setup, int round, int map, const std::vector<int>& group) {
    std::string identity = "round " + std::to_string(round) + " map " + setup.maps[static_cast<size_t>(map)].hash;
    for (int bot : group) identity += " " + setup.bots[static_cast<size_t>(bot)].hash;
    return battle_seed(setup.seed, fnv1a64(identity));
}

// The circle of a round of groups, shuffled by its own generator (Fisher-Yates).
std::vector<int> seating(const LadderSetup& setup, int round) {
    std::vector<int> order(setup.bots.size());
    std::iota(order.begin(), order.end(), 0);
    Random rng(battle_seed(setup.seed, fnv1a64("seating of round " + std::to_string(round))));
    // Each step picks from the i places not yet settled; this relies on next() staying below 1, or
    // j would reach i. With i = 5 and 0.7, j is 3.
    for (size_t i = order.size(); i > 1; --i) {
        size_t j = static_cast<size_t>(rng.next() * static_cast<double>(i));
        std::swap(order[i - 1], order[j]);
    }
    return order;
}

}  // namespace

std::vector<LadderBattle> plan_ladder(const LadderSetup& setup) {
    std::vector<LadderBattle> plan;
    const int bots = static_cast<int>(setup.bots.size());
    const int maps = static_cast<int>(setup.maps.size());
    // A setup that cannot fill one group, or has no map, gives an empty plan.
    if (bots < setup.size || setup.size < kLadderSmallestGroup || maps == 0) return plan;

    for (int round = 1; round <= setup.rounds; ++round) {
        const int map = (round - 1) % maps;
        if (setup.size == 2) {
            // With 3 maps, rounds 1 to 3 seat the pair as a, b and rounds 4 to 6 as b, a.
            const bool swapped = ((round - 1) / maps) % 2 == 1;
            for (int a = 0; a < bots; ++a) {
                for (int b = a + 1; b < bots; ++b) {
                    LadderBattle battle;
                    battle.round = round;
                    battle.map = map;
                    battle.group = swapped ? std::vector<int>{b, a} : std::vector<int>{a, b};
                    plan.push_back(std::move(battle));
                }
            }
        } else {
            const std::vector<int> circle = seating(setup, round);
            for (int first = 0; first < bots; ++first) {
                LadderBattle battle;
                battle.round = round;
                battle.map = map;
                // The remainder closes the circle: with 5 bots in groups of 3, the last battle
                // takes places 4, 0 and 1.
                for (int k = 0; k < setup.size; ++k) battle.group.push_back(circle[static_cast<size_t>((first + k) % bots)]);
                plan.push_back(std::move(battle));
            }
        }
    }
    for (size_t i = 0; i < plan.size(); ++i) {
        plan[i].number = static_cast<int>(i + 1);
        plan[i].seed = meeting_seed(setup, plan[i].round, plan[i].map, plan[i].group);
    }
    return plan;
}

bool ladder_name_before(const std::string& a, const std::string& b) {
    const std::string la = to_lower_ascii(a), lb = to_lower_ascii(b);
    // The exact comparison settles names that differ only in case, so two distinct names never
    // count as equal.
    return la != lb ? la < lb : a < b;
}

// The order of bots and maps counts as well, since they are written in sequence.
std::string ladder_plan_id(const LadderSetup& setup) {
    std::string text = "size " + std::to_string(setup.size) + " rounds " + std::to_string(setup.rounds) + " seed " +
                       std::to_string(setup.seed) + " ammo " + setup.starting_ammo + "\n damage " + setup.max_damage +
                       "\n fuel " + setup.starting_fuel + "\n tournament " + (setup.tournament_rules ? "1" : "0");
    for (const LadderFile& bot : setup.bots) text += "\n bot " + bot.name + "\n " + bot.hash;
    for (const LadderFile& map : setup.maps) text += "\n map " + map.name + "\n " + map.hash;
    return content_hash(text);
}

}  // namespace cybrawl
