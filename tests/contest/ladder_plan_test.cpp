/*
 * Checks how a ladder setup is turned into a numbered list of battles. Setups come from
 * setup_of(), and the tests look at who meets whom, on which map and from which position, and at
 * how seeds and the plan id follow from the setup. Groups of two play every pairing once a round,
 * while larger groups play as many battles a round as there are bots. One test ties the whole plan
 * to the functions that count battles or make a single one, which have to agree with it.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "contest/ladder_plan.h"

namespace {

using cybrawl::LadderBattle;
using cybrawl::LadderSetup;
using cybrawl::plan_ladder;

// Names and hashes are distinct, and the seed is fixed, so two calls with the same arguments
// describe the same ladder.
LadderSetup setup_of(int bots, int size, int rounds, int maps) {
    LadderSetup setup;
    for (int i = 0; i < bots; ++i) setup.bots.push_back({"bot" + std::to_string(i) + ".ai", "hash" + std::to_string(i)});
    for (int m = 0; m < maps; ++m) setup.maps.push_back({"map" + std::to_string(m) + ".map", "maphash" + std::to_string(m)});
    setup.size = size;
    setup.rounds = rounds;
    setup.seed = 7;
    return setup;
}

TEST(LadderPlanTest, PairsMeetOnEveryMapFromBothSides) {
    // Four bots, two maps, four rounds: each pairing plays map 0, map 1, then both again swapped.
    std::vector<LadderBattle> plan = plan_ladder(setup_of(4, 2, 4, 2));
    // Four bots form 4 * 3 / 2 = 6 pairings, each met once in each of the four rounds.
    ASSERT_EQ(plan.size(), 6u * 4);
    std::map<std::pair<int, int>, std::vector<std::pair<int, int>>> seen;  // pairing -> (map, first bot)
    for (size_t i = 0; i < plan.size(); ++i) {
        const LadderBattle& b = plan[i];
        EXPECT_EQ(b.number, static_cast<int>(i + 1));
        ASSERT_EQ(b.group.size(), 2u);
        // Sorting the two bots puts both seatings under one key, while the stored first bot keeps
        // who started first. Meetings are appended in plan order, so the comparison below also
        // checks their sequence.
        seen[{std::min(b.group[0], b.group[1]), std::max(b.group[0], b.group[1])}].push_back({b.map, b.group[0]});
    }
    ASSERT_EQ(seen.size(), 6u);
    for (const auto& [pair, meetings] : seen) {
        const std::vector<std::pair<int, int>> expected = {
            {0, pair.first}, {1, pair.first}, {0, pair.second}, {1, pair.second}};
        EXPECT_EQ(meetings, expected);
    }
}

TEST(LadderPlanTest, GroupsGiveEveryBotOneBattleFromEachPositionARound) {
    // With 4 bots each battle holds the whole field; 5 and 9 leave some bots out of each battle.
    // For 5 bots a round has 5 battles of 4 seats, 20 in all, which is 4 for each bot.
    for (int bots : {4, 5, 9}) {
        SCOPED_TRACE(bots);
        const int size = 4, rounds = 3;
        std::vector<LadderBattle> plan = plan_ladder(setup_of(bots, size, rounds, 1));
        ASSERT_EQ(plan.size(), static_cast<size_t>(bots * rounds));
        for (int round = 1; round <= rounds; ++round) {
            std::map<int, std::set<int>> positions;  // bot -> start positions this round
            for (const LadderBattle& b : plan) {
                if (b.round != round) continue;
                ASSERT_EQ(b.group.size(), static_cast<size_t>(size));
                EXPECT_EQ(std::set<int>(b.group.begin(), b.group.end()).size(), b.group.size()) << "a bot twice";
                // The insert fails if the bot already had this start position in the round.
                for (int k = 0; k < size; ++k) EXPECT_TRUE(positions[b.group[k]].insert(k).second);
            }
            EXPECT_EQ(positions.size(), static_cast<size_t>(bots));
            for (const auto& [bot, taken] : positions) EXPECT_EQ(taken.size(), static_cast<size_t>(size));
        }
    }
}

TEST(LadderPlanTest, MeetingKeepsItsSeedWhenBotsJoinAndSeedsDifferBetweenMeetings) {
    std::vector<LadderBattle> small = plan_ladder(setup_of(3, 2, 2, 1));
    std::vector<LadderBattle> large = plan_ladder(setup_of(5, 2, 2, 1));
    std::map<std::pair<int, std::vector<int>>, uint64_t> seed_of;
    // The key keeps the group's order, so a meeting with its sides swapped counts as a different
    // one.
    for (const LadderBattle& b : large) seed_of[{b.round, b.group}] = b.seed;
    std::set<uint64_t> distinct;
    for (const LadderBattle& b : small) {
        // A meeting absent from the larger plan would be looked up as seed 0, so this also expects
        // the same groups in the same rounds.
        EXPECT_EQ(b.seed, (seed_of[{b.round, b.group}]));
        distinct.insert(b.seed);
    }
    EXPECT_EQ(distinct.size(), small.size());

    LadderSetup other_seed = setup_of(3, 2, 2, 1);
    other_seed.seed = 8;
    EXPECT_NE(plan_ladder(other_seed).front().seed, small.front().seed);
}

TEST(LadderPlanTest, PlanIdChangesWithWhatThePlanPlays) {
    const LadderSetup base = setup_of(3, 2, 2, 1);
    std::set<std::string> ids = {cybrawl::ladder_plan_id(base)};
    // Six copies, each altered in one setting below, plus the base make the seven distinct ids
    // expected. The last two change a hash and leave the file name alone, so the id has to follow
    // the hash as well.
    std::vector<LadderSetup> changed(6, base);
    changed[0].seed = 8;
    changed[1].rounds = 3;
    changed[2].starting_fuel = "2000";
    changed[3].tournament_rules = true;
    changed[4].bots[1].hash = "other";
    changed[5].maps[0].hash = "other";
    for (const LadderSetup& setup : changed) ids.insert(cybrawl::ladder_plan_id(setup));
    EXPECT_EQ(ids.size(), 7u);
    // A setup built afresh gives the same id, so the id depends on the values and not on the
    // object.
    EXPECT_EQ(cybrawl::ladder_plan_id(base), cybrawl::ladder_plan_id(setup_of(3, 2, 2, 1)));
}

// A long ladder is played and printed battle by battle; each battle made alone must be the plan's.
TEST(LadderPlanTest, EachBattleMadeAloneIsThePlans) {
    // The last case asks for groups of ten from six bots, which gives an empty plan and a count of
    // zero.
    const struct {
        int bots, size, rounds, maps;
    } cases[] = {{2, 2, 3, 1}, {5, 2, 5, 2}, {7, 2, 2, 3}, {4, 4, 3, 1}, {9, 3, 4, 2}, {6, 10, 1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.bots) + " bots in " + std::to_string(c.size) + "s");
        const LadderSetup setup = setup_of(c.bots, c.size, c.rounds, c.maps);
        const std::vector<LadderBattle> plan = plan_ladder(setup);
        ASSERT_EQ(cybrawl::ladder_battle_count(setup), static_cast<long long>(plan.size()));
        // For 5 bots in pairs this is 5 * 4 / 2 = 10 battles a round, 50 over five rounds; for 4
        // bots in fours it is 4 a round, 12 over three.
        const long long per_round = c.size == 2 ? c.bots * (c.bots - 1) / 2 : c.bots;
        EXPECT_EQ(cybrawl::ladder_battle_count(setup), c.size <= c.bots ? per_round * c.rounds : 0);
        for (const LadderBattle& expected : plan) {
            // Battles are asked for by their number, which starts at 1, not by their index in the
            // plan.
            const LadderBattle alone = cybrawl::planned_battle(setup, expected.number);
            EXPECT_EQ(alone.number, expected.number);
            EXPECT_EQ(alone.round, expected.round);
            EXPECT_EQ(alone.map, expected.map);
            EXPECT_EQ(alone.group, expected.group);
            EXPECT_EQ(alone.seed, expected.seed);
        }
    }
    // A million rounds of 30 bots is counted, not made.
    EXPECT_EQ(cybrawl::ladder_battle_count(setup_of(30, 2, 1000000, 1)), 435LL * 1000000);
}

// Too small a field yields an empty plan rather than smaller groups, both for fours and for pairs.
TEST(LadderPlanTest, NothingToPlayWithFewerBotsThanAGroup) {
    EXPECT_TRUE(plan_ladder(setup_of(3, 4, 2, 1)).empty());
    EXPECT_TRUE(plan_ladder(setup_of(1, 2, 2, 1)).empty());
}

}  // namespace
