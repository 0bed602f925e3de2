#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <regex>

#include "base/random.h"
#include "battle/headless_battle.h"
#include "contest/ladder_standings.h"

namespace {

using namespace cybrawl;

LadderOutcome played(int number, std::vector<int> group, std::vector<long long> scores) {
    return {number, std::move(group), true, std::move(scores), ""};
}

TEST(LadderStandingsTest, CountsWinsDrawsLossesSharesAndPairings) {
    const std::vector<std::string> bots = {"a.ai", "b.ai", "c.ai"};
    const std::vector<LadderOutcome> outcomes = {
        played(1, {0, 1}, {3000, 1000}),        // a wins; shares 3/4, 1/4
        played(2, {1, 0}, {2000, 2000}),        // shared first: a draw each
        played(3, {2, 1, 0}, {-500, 4000, 0}),  // b wins alone; only b's score is positive
        played(4, {0, 2}, {-1, -5}),            // a wins; no positive score: an equal share each
        {5, {0, 2}, false, {}, "File not found: c.ai"},
    };
    LadderStandings st = rank_ladder(bots, outcomes);
    EXPECT_EQ(st.battles_played, 4);
    EXPECT_EQ(st.battles_not_played, 1);

    std::vector<BotStanding> by_bot(3);
    for (const BotStanding& s : st.ranked) by_bot[static_cast<size_t>(s.bot)] = s;
    const struct {
        int battles, wins, draws, losses;
        double share;
    } expected[] = {
        {4, 2, 1, 1, (0.75 + 0.5 + 0 + 0.5) / 4},
        {3, 1, 1, 1, (0.25 + 0.5 + 1) / 3},
        {2, 0, 0, 2, (0 + 0.5) / 2},
    };
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(bots[i]);
        EXPECT_EQ(by_bot[i].battles, expected[i].battles);
        EXPECT_EQ(by_bot[i].wins, expected[i].wins);
        EXPECT_EQ(by_bot[i].draws, expected[i].draws);
        EXPECT_EQ(by_bot[i].losses, expected[i].losses);
        EXPECT_NEAR(by_bot[i].share, expected[i].share, 1e-12);
    }

    // Pairs by their two scores: (a, b) 1-1-1, (a, c) 2-0-0, (b, c) 1-0-0.
    ASSERT_EQ(st.pairs.size(), 3u);
    const int pair_counts[3][6] = {{0, 1, 3, 1, 1, 1}, {0, 2, 2, 2, 0, 0}, {1, 2, 1, 1, 0, 0}};
    for (size_t i = 0; i < 3; ++i) {
        const PairStanding& p = st.pairs[i];
        EXPECT_EQ((std::vector<int>{p.a, p.b, p.battles, p.a_wins, p.draws, p.b_wins}),
                  std::vector<int>(pair_counts[i], pair_counts[i] + 6));
    }
    EXPECT_EQ(st.ranked.front().bot, 0) << "a has the most points against the field";
}

// Scores are 64-bit; the sum of a battle's positive scores must not overflow.
TEST(LadderStandingsTest, LargestScoresShareTheBattle) {
    constexpr long long kLargest = std::numeric_limits<long long>::max();
    const struct {
        std::vector<long long> scores;
        double first_share;
    } cases[] = {
        {{kLargest, kLargest}, 0.5},
        {{kLargest, 0}, 1.0},
        {{kLargest, kLargest / 3}, 0.75},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scores[1]);
        LadderStandings st = rank_ladder({"a.ai", "b.ai"}, {played(1, {0, 1}, c.scores)});
        for (const BotStanding& s : st.ranked)
            EXPECT_NEAR(s.share, s.bot == 0 ? c.first_share : 1 - c.first_share, 1e-12) << s.bot;
    }
}

// A resumed ladder counts its earlier results first and `rank` reads shares in any order; the
// standings must not depend on the order the battles were added in, to the last bit.
TEST(LadderStandingsTest, TheOrderOfTheBattlesDoesNotChangeTheStandings) {
    const std::vector<std::string> bots = {"a.ai", "b.ai", "c.ai"};
    std::vector<LadderOutcome> outcomes;
    for (int k = 1; k <= 60; ++k)
        outcomes.push_back(played(k, {k % 3, (k + 1) % 3}, {k * 37 % 101 + 1, k * 53 % 89 + 7}));
    const LadderStandings forward = rank_ladder(bots, outcomes);
    std::reverse(outcomes.begin(), outcomes.end());
    std::swap(outcomes[5], outcomes[40]);
    const LadderStandings shuffled = rank_ladder(bots, outcomes);
    for (size_t i = 0; i < bots.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(forward.ranked[i].bot, shuffled.ranked[i].bot);
        EXPECT_EQ(forward.ranked[i].share, shuffled.ranked[i].share);  // bit for bit
        EXPECT_EQ(forward.ranked[i].rating, shuffled.ranked[i].rating);
    }
    EXPECT_EQ(standings_json(forward), standings_json(shuffled));
}

TEST(LadderStandingsTest, TableCsvAndJsonShowTheSameRanking) {
    LadderStandings st = rank_ladder({"x,1.ai", "y.ai"}, {played(1, {0, 1}, {10, 0}), played(2, {1, 0}, {0, 10}),
                                                          played(3, {0, 1}, {0, 10})});
    const std::string table = standings_table(st);
    EXPECT_EQ(table.substr(0, table.find("\r\n")),
              "Rank  Bot     Battles    Wins   Draws  Losses   Share  Rating  95% interval");
    EXPECT_NE(table.find("\r\n   1  x,1.ai        3       2       0       1   66.7%    15"), std::string::npos) << table;
    EXPECT_NE(table.find("\r\n3 battles\r\n"), std::string::npos);
    const std::string csv = standings_csv(st);
    EXPECT_NE(csv.find("\r\n1,\"x,1.ai\",3,2,0,1,0.6667,15"), std::string::npos) << csv;
    EXPECT_NE(csv.find("\r\n\r\nbot_a,bot_b,battles,a_wins,draws,b_wins\r\n\"x,1.ai\",y.ai,3,2,0,1\r\n"), std::string::npos);
    const std::string json = standings_json(st);
    EXPECT_NE(json.find("{\"rank\":1,\"bot\":\"x,1.ai\",\"battles\":3,\"wins\":2"), std::string::npos) << json;
    EXPECT_NE(json.find("{\"bot_a\":\"x,1.ai\",\"bot_b\":\"y.ai\",\"battles\":3,\"a_wins\":2,\"draws\":0,\"b_wins\":1}"),
              std::string::npos);
    // One object a line, numbers with the table's fixed decimals (never the shortest form).
    EXPECT_EQ(json.substr(0, json.find("\"rating\"")),
              "{\"battles_played\":3,\"battles_not_played\":0,\r\n\"ranking\":[\r\n"
              "{\"rank\":1,\"bot\":\"x,1.ai\",\"battles\":3,\"wins\":2,\"draws\":0,\"losses\":1,\"score_share\":0.6667,");
    EXPECT_TRUE(std::regex_search(json, std::regex("\"score_share\":0\\.3333,\"rating\":1[0-9]{3}\\.[0-9],\"rating_low\":")))
        << json;
    EXPECT_NE(json.find("}],\r\n\"pairings\":[\r\n{\"bot_a\""), std::string::npos) << json;
    EXPECT_EQ(json.substr(json.size() - 5), "}]}\r\n");
    EXPECT_EQ(standings_json(rank_ladder({}, {})),
              "{\"battles_played\":0,\"battles_not_played\":0,\r\n\"ranking\":[],\r\n\"pairings\":[]}\r\n");
}

// A bot's file name with a line end or ESC keeps its row in the table, escaped; the CSV and JSON
// files keep the name itself, in their own quoting.
TEST(LadderStandingsTest, TableShowsControlCharactersInNamesEscaped) {
    LadderStandings st = rank_ladder({"two\nrows.ai", "\x1b[2J.ai"}, {played(1, {0, 1}, {10, 0})});
    const std::string table = standings_table(st);
    EXPECT_NE(table.find("\r\n   1  two\\nrows.ai "), std::string::npos) << table;
    EXPECT_NE(table.find("\r\n   2  \\x1b[2J.ai    "), std::string::npos) << table;
    EXPECT_EQ(table.find('\x1b'), std::string::npos);
    size_t rows = 0;
    for (char c : table) rows += c == '\n';
    EXPECT_EQ(rows, 4u) << "the header, two bots and the count of battles: " << table;
    EXPECT_NE(standings_csv(st).find("\"two\nrows.ai\""), std::string::npos);
    EXPECT_NE(standings_json(st).find("\"two\\u000arows.ai\""), std::string::npos);
}

// The per-unit scores and places a ladder ranks by are those of the battle's own results block.
TEST(LadderStandingsTest, PlayedBattleUnitsMatchItsResultsBlock) {
    HeadlessBattle request;
    request.entries = {"hunter.ai", "tank.ai", "medic.ai"};
    request.working_folder = std::string(CYBRAWL_SOURCE_DIR) + "/samples";
    for (uint64_t seed : {1u, 2u, 3u}) {
        request.seed = seed;
        PlayedBattle played = play_headless_battle(request);
        ASSERT_TRUE(played.finished);
        ASSERT_EQ(played.units.size(), 3u);
        for (const UnitResult& u : played.units) {
            // "1st Place      " + name(11) + " Damage:" + damage(3) + " Fuel:" + fuel(8) + " Score: " + score(8)
            const size_t line = played.results_block.find(u.name.substr(0, 11));
            ASSERT_NE(line, std::string::npos);
            const size_t start = played.results_block.rfind("\r\n", line) + 2;
            const std::string text = played.results_block.substr(start, 99);
            EXPECT_EQ(std::stoll(text.substr(15 + 11 + 8 + 3 + 6 + 8 + 8, 8)), u.score) << text;
            EXPECT_EQ(std::stoi(text.substr(0, 2)), u.place) << text;
        }
        EXPECT_GT(played.passes, 0);
    }
}

}  // namespace
