/*
 * Plans, plays and scores the battle pairs of a sequential test. A pair's number alone fixes its
 * opponent, round, map, seats and seed, so sprt_pair_lines and pair_half_points agree on who sat
 * where without passing it along. play_sprt hands battles to a worker pool, holds results that
 * come early, and feeds whole pairs to add_pair in plan order until the test decides, the pair
 * limit is reached or a battle turns out not to have been played.
 */
#include "contest/sprt_match.h"

#include <algorithm>
#include <map>

#include "base/content_hash.h"
#include "contest/ladder_run.h"
#include "contest/worker_pool.h"

namespace cybrawl {

namespace {

constexpr const char* kPlanName = "sprt";

int opponents(const SprtSetup& setup) { return 1 + static_cast<int>(setup.field.size()); }

BattleLine battle_of(const SprtSetup& setup, int number, int round, uint64_t seed, std::vector<LadderFile> bots) {
    BattleLine line;
    line.plan = kPlanName;
    line.number = number;
    line.round = round;
    line.seed = seed;
    line.bots = std::move(bots);
    // Rounds count from 1, so with three maps round 4 is back at index 0. At least one map is
    // required, as the count is the divisor.
    line.map = setup.maps[static_cast<size_t>((round - 1) % static_cast<int>(setup.maps.size()))];
    line.starting_ammo = setup.starting_ammo;
    line.max_damage = setup.max_damage;
    line.starting_fuel = setup.starting_fuel;
    line.tournament_rules = setup.tournament_rules;
    return line;
}

// The points of the bot in `seat`: the higher score wins, equal scores draw.
double points_of(const ResultLine& result, int seat) {
    const long long mine = result.units[static_cast<size_t>(seat)].score;
    const long long theirs = result.units[static_cast<size_t>(1 - seat)].score;
    return mine > theirs ? 1 : mine == theirs ? 0.5 : 0;
}

// Against a field bot the new (or old) bot sits first on even times round, second on odd.
int field_seat(const SprtSetup& setup, int pair) { return (pair / opponents(setup)) % 2; }

}  // namespace

std::array<BattleLine, 2> sprt_pair_lines(const SprtSetup& setup, int pair) {
    // With two field bots there are three opponents, so pair 4 meets field[0] (opponent 1) in
    // round 2 as battles 9 and 10, its tested bot seated second.
    const int opponent = pair % opponents(setup);
    const int round = pair / opponents(setup) + 1;
    // Both battles of a pair share this seed, which depends on the pair's number and not on when a
    // thread gets to it.
    const uint64_t seed = battle_seed(setup.seed, fnv1a64("sprt pair " + std::to_string(pair)));
    const int first = 2 * pair + 1;
    if (opponent == 0)
        return {battle_of(setup, first, round, seed, {setup.new_bot, setup.old_bot}),
                battle_of(setup, first + 1, round, seed, {setup.old_bot, setup.new_bot})};
    const LadderFile& rival = setup.field[static_cast<size_t>(opponent - 1)];
    const auto seated = [&](const LadderFile& bot) {
        return field_seat(setup, pair) == 0 ? std::vector<LadderFile>{bot, rival} : std::vector<LadderFile>{rival, bot};
    };
    return {battle_of(setup, first, round, seed, seated(setup.new_bot)),
            battle_of(setup, first + 1, round, seed, seated(setup.old_bot))};
}

int pair_half_points(const SprtSetup& setup, int pair, const ResultLine& first, const ResultLine& second) {
    if (!first.played || !second.played || first.units.size() != 2 || second.units.size() != 2) return -1;
    // The new bot sits first in the first battle and second in the other; a win and a draw give 2
    // * (1 + 0.5) = 3.
    if (pair % opponents(setup) == 0) return static_cast<int>(2 * (points_of(first, 0) + points_of(second, 1)));
    const int seat = field_seat(setup, pair);
    // The difference runs from -1 to 1, and adding 1 brings it to 0..4 after doubling. If both
    // bots beat the rival the pair scores 2, an even result; a draw for the new bot against a win
    // for the old one scores 1.
    return static_cast<int>(2 * (1 + points_of(first, seat) - points_of(second, seat)));
}

SprtMatch play_sprt(const SprtSetup& setup, const KeptFiles& kept, const SprtSettings& settings, int jobs,
                    int most_pairs, const SprtProgress& progress) {
    SprtMatch match;
    // With no pairs to play, nothing would be handed out and the loop below would never reach a
    // return.
    if (most_pairs <= 0) return match;
    const int in_flight = 2 * std::max(jobs, 1);
    WorkerPool<ResultLine> pool(std::max(jobs, 1));
    std::map<int, ResultLine> finished;  // by battle number, until their pair is taken
    int added = 0;  // battles handed out, in plan order
    const int most_battles = 2 * most_pairs;
    for (;;) {
        // Counts battles beyond the pairs already taken, so 4 jobs run at most 8 ahead and little
        // is wasted once the test decides.
        while (added < most_battles && added - 2 * match.pairs < in_flight) {
            const int pair = added / 2;
            const BattleLine line = sprt_pair_lines(setup, pair)[static_cast<size_t>(added % 2)];
            // The line is copied because it ends with this turn of the loop; kept is only
            // referenced and must outlive the task.
            pool.add(added + 1, [line, &kept] { return play_battle_line(line, kept); });
            ++added;
        }
        for (auto& [number, result] : pool.take_finished()) finished.emplace(number, std::move(result));
        // Pairs in plan order, as far as both their battles are in.
        for (auto it = finished.find(2 * match.pairs + 1); it != finished.end(); it = finished.find(2 * match.pairs + 1)) {
            auto second = finished.find(2 * match.pairs + 2);
            if (second == finished.end()) break;
            const int points = pair_half_points(setup, match.pairs, it->second, second->second);
            // A failed battle is reported only when its pair's turn comes, so an earlier decision
            // wins over it whichever finished first.
            if (points < 0) {
                const ResultLine& failed = it->second.played ? second->second : it->second;
                match.error = "battle " + std::to_string(failed.number) + ": " + failed.error;
                return match;
            }
            add_pair(match.state, points, settings);
            finished.erase(it);
            finished.erase(second);
            ++match.pairs;
            if (progress) progress(match.state, match.pairs);
            if (match.state.verdict != SprtVerdict::undecided || match.pairs >= most_pairs) return match;
        }
    }
}

}  // namespace cybrawl
