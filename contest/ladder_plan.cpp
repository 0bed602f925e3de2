#include "contest/ladder_plan.h"

#include <algorithm>
#include <numeric>

#include "base/numbers.h"
#include "base/random.h"
#include "base/content_hash.h"

namespace cybrawl {

namespace {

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
    for (size_t i = order.size(); i > 1; --i) {
        size_t j = static_cast<size_t>(rng.next() * static_cast<double>(i));
        std::swap(order[i - 1], order[j]);
    }
    return order;
}

}  // namespace

long long ladder_battle_count(const LadderSetup& setup) {
    const long long bots = static_cast<long long>(setup.bots.size());
    if (bots < setup.size || setup.size < kLadderSmallestGroup || setup.maps.empty()) return 0;
    const long long per_round = setup.size == 2 ? bots * (bots - 1) / 2 : bots;
    return per_round * setup.rounds;
}

LadderBattle planned_battle(const LadderSetup& setup, long long number) {
    const int bots = static_cast<int>(setup.bots.size());
    const int maps = static_cast<int>(setup.maps.size());
    const long long per_round = setup.size == 2 ? static_cast<long long>(bots) * (bots - 1) / 2 : bots;
    LadderBattle battle;
    battle.number = static_cast<int>(number);
    battle.round = static_cast<int>((number - 1) / per_round) + 1;
    battle.map = (battle.round - 1) % maps;
    long long index = (number - 1) % per_round;
    if (setup.size == 2) {
        // Pairings (a, b), a < b, in the order of a then b.
        int a = 0;
        while (index >= bots - 1 - a) index -= bots - 1 - a++;
        const int b = a + 1 + static_cast<int>(index);
        const bool swapped = ((battle.round - 1) / maps) % 2 == 1;
        battle.group = swapped ? std::vector<int>{b, a} : std::vector<int>{a, b};
    } else {
        const std::vector<int> circle = seating(setup, battle.round);
        for (int k = 0; k < setup.size; ++k)
            battle.group.push_back(circle[static_cast<size_t>((index + k) % bots)]);
    }
    battle.seed = meeting_seed(setup, battle.round, battle.map, battle.group);
    return battle;
}

std::vector<LadderBattle> plan_ladder(const LadderSetup& setup) {
    std::vector<LadderBattle> plan;
    const long long total = ladder_battle_count(setup);
    plan.reserve(static_cast<size_t>(total));
    for (long long number = 1; number <= total; ++number) plan.push_back(planned_battle(setup, number));
    return plan;
}

bool ladder_name_before(const std::string& a, const std::string& b) {
    const std::string la = to_lower_ascii(a), lb = to_lower_ascii(b);
    return la != lb ? la < lb : a < b;
}

std::string ladder_plan_id(const LadderSetup& setup) {
    std::string text = "size " + std::to_string(setup.size) + " rounds " + std::to_string(setup.rounds) + " seed " +
                       std::to_string(setup.seed) + " ammo " + setup.starting_ammo + "\n damage " + setup.max_damage +
                       "\n fuel " + setup.starting_fuel + "\n tournament " + (setup.tournament_rules ? "1" : "0");
    for (const LadderFile& bot : setup.bots) text += "\n bot " + bot.name + "\n " + bot.hash;
    for (const LadderFile& map : setup.maps) text += "\n map " + map.name + "\n " + map.hash;
    return content_hash(text);
}

}  // namespace cybrawl
