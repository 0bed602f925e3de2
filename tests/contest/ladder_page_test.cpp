/*
 * Builds standings from small hand-made ladders, renders them as an HTML page and inspects the
 * text of that page. The fixture ranks three bots and renders once per test; its tests then cut
 * out a section by heading and closing tag and compare it with the standings it came from.
 * Separate tests cover the replay links, which need the outcomes as well as the standings, and the
 * escaping of text. The searches are literal, so a change to the page's markup has to be matched
 * here.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <regex>

#include "contest/ladder_page.h"
#include "contest/ladder_standings.h"
#include "replay/replay_file.h"

namespace {

using namespace cybrawl;

// Scores stand in the order of the group, not of the bot numbers: played(2, {1, 0}, {500, 2500})
// gives bot 0 the 2500.
LadderOutcome played(int number, std::vector<int> group, std::vector<long long> scores) {
    return {number, std::move(group), true, std::move(scores), ""};
}

// Stepping on by one character counts overlapping matches too, so "aa" is found twice in "aaa".
size_t count_of(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// The result includes the opening text and stops before the closing one. A missing opening gives
// an empty string, which callers assert against; a missing closing text gives the rest of the
// page, since substr clamps the huge length.
std::string between(const std::string& text, const std::string& from, const std::string& to) {
    const size_t start = text.find(from);
    if (start == std::string::npos) return "";
    return text.substr(start, text.find(to, start) - start);
}

// Three bots, one of them named to break a page that pasted names in raw; the third never meets
// the second.
class LadderPageTest : public ::testing::Test {
protected:
    // Members are initialised in the order declared, and each of the later ones uses those before
    // it: the standings need bots and outcomes, the page needs the standings. Keep that order.
    const std::vector<std::string> bots = {"<script>alert(1)</script>.ai", "a&b \"q\".ai", "zed.ai"};
    const std::vector<LadderOutcome> outcomes = {
        played(1, {0, 1}, {3000, 1000}), played(2, {1, 0}, {500, 2500}), played(3, {0, 1}, {0, 900}),
        played(4, {1, 0}, {700, 700}),   played(5, {0, 2}, {10, 0}),     played(6, {2, 0}, {20, 40}),
    };
    const LadderStandings st = rank_ladder(bots, outcomes);
    const std::string page = standings_html(st);
};

TEST_F(LadderPageTest, RankingHoldsEveryBotOnceWithItsIntervalAndBar) {
    const std::string ranking = between(page, "<h2>Ranking</h2>", "</table>");
    ASSERT_FALSE(ranking.empty()) << page;
    const std::string shown[] = {"&lt;script&gt;alert(1)&lt;/script&gt;.ai", "a&amp;b &quot;q&quot;.ai", "zed.ai"};
    for (size_t i = 0; i < bots.size(); ++i) {
        SCOPED_TRACE(bots[i]);
        // The surrounding brackets demand a name that fills its whole element, so the same name
        // inside a title attribute is not counted.
        EXPECT_EQ(count_of(ranking, ">" + shown[i] + "<"), 1u);
    }
    EXPECT_EQ(page.find("<script>"), std::string::npos) << "a name became markup";
    EXPECT_EQ(page.find("a&b"), std::string::npos);

    // Each row: its rating interval as numbers, and a bar whose mark (the rating) sits inside the
    // span (the interval), the whole inside the track.
    const std::regex row_pattern(
        "<tr><td>([0-9]+)</td><td class=\"bot\">[^<]*</td>(?:<td>[0-9]+</td>){4}<td>[0-9.]+%</td><td>([0-9]+)</td>"
        "<td>([0-9]+) \\.\\. ([0-9]+)</td><td class=\"chart\"><div class=\"track\"><div class=\"span\" "
        "style=\"left:([0-9.]+)%;width:([0-9.]+)%\"></div><div class=\"mark\" style=\"left:([0-9.]+)%\">");
    // The pattern passes silently over a row it does not fit, so the count after the loop is what
    // reveals a malformed or missing row. It also pairs each matched row with its place in the
    // ranking.
    int rows = 0;
    for (std::sregex_iterator it(ranking.begin(), ranking.end(), row_pattern), end; it != end; ++it, ++rows) {
        const std::smatch& m = *it;
        SCOPED_TRACE(m.str(0));
        const BotStanding& s = st.ranked[static_cast<size_t>(rows)];
        EXPECT_EQ(std::stoi(m[1]), rows + 1);
        EXPECT_EQ(std::stoi(m[2]), static_cast<int>(std::lround(s.rating)));
        // Both ends are rounded from the exact values. With a rating of 1500.4 and a margin of
        // 100.6 the low end is 1399.8, shown as 1400, while subtracting the rounded numbers would
        // give 1399.
        EXPECT_EQ(std::stoi(m[3]), static_cast<int>(std::lround(s.rating - s.margin)));
        EXPECT_EQ(std::stoi(m[4]), static_cast<int>(std::lround(s.rating + s.margin)));
        const double left = std::stod(m[5]), width = std::stod(m[6]), mark = std::stod(m[7]);
        EXPECT_GT(s.margin, 0);
        EXPECT_GT(left, 0);
        EXPECT_GT(width, 0);
        EXPECT_LT(left + width, 100);
        EXPECT_GT(mark, left);
        EXPECT_LT(mark, left + width);
    }
    EXPECT_EQ(rows, 3) << ranking;
}

TEST_F(LadderPageTest, BetterRatedBotsHaveTheirBarsFurtherRight) {
    const std::regex mark("class=\"mark\" style=\"left:([0-9.]+)%\"");
    // Marks are collected in page order, which is rank order, so falling values mean that a better
    // rating lies further right.
    std::vector<double> marks;
    for (std::sregex_iterator it(page.begin(), page.end(), mark), end; it != end; ++it) marks.push_back(std::stod((*it)[1]));
    ASSERT_EQ(marks.size(), 3u);
    EXPECT_GT(marks[0], marks[1]);
    EXPECT_GT(marks[1], marks[2]);
}

TEST_F(LadderPageTest, CrossTableGivesEachRowsWinsDrawsAndLossesAgainstTheColumn) {
    // Ranked: script (vs a&b: 2 won, 1 drawn, 1 lost; vs zed: both won), then a&b, then zed.
    ASSERT_EQ(st.ranked[0].bot, 0);
    const std::string cross = between(page, "<h2>Pairings</h2>", "</table>");
    ASSERT_FALSE(cross.empty()) << page;
    // Rows mirror each other: 2, 1, 1 for the first bot against the second reads 1, 1, 2 the other
    // way round. A pairing that never met has an empty cell, not three zeros.
    const std::string rows[] = {
        "<td class=\"self\"></td><td>2 &ndash; 1 &ndash; 1</td><td>2 &ndash; 0 &ndash; 0</td></tr>",
        "<td>1 &ndash; 1 &ndash; 2</td><td class=\"self\"></td><td></td></tr>",
        "<td>0 &ndash; 0 &ndash; 2</td><td></td><td class=\"self\"></td></tr>",
    };
    const std::vector<int> order = {st.ranked[0].bot, st.ranked[1].bot, st.ranked[2].bot};
    // The extra parentheses keep the macro from splitting the braced list at its commas.
    ASSERT_EQ(order, (std::vector<int>{0, 1, 2})) << "the expected rows assume this ranking";
    for (const std::string& row : rows) {
        SCOPED_TRACE(row);
        EXPECT_EQ(count_of(cross, row), 1u) << cross;
    }
    // Column headers carry the names as a tooltip, escaped too.
    EXPECT_NE(cross.find("title=\"a&amp;b &quot;q&quot;.ai\""), std::string::npos);
}

TEST_F(LadderPageTest, PageAsksForNothingFromTheNetwork) {
    EXPECT_NE(page.find("<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none';"), std::string::npos);
    // A bare double slash also catches addresses that leave out the scheme. The search covers the
    // whole page, bot names included.
    for (const char* reference : {"http:", "https:", "//", "src=", "url(", "@import", "<script", "<link", "<img"}) {
        SCOPED_TRACE(reference);
        EXPECT_EQ(page.find(reference), std::string::npos);
    }
    EXPECT_EQ(page.find("<h2>Replays</h2>"), std::string::npos) << "no links without a replays folder";
}

TEST(LadderPageReplays, EveryPairingListsTheBattlesItMetInAsLinks) {
    const std::vector<std::string> bots = {"a.ai", "b.ai", "c.ai"};
    // Battle 1 has three bots and so belongs to three pairings. Battle 3 was not played, yet it is
    // still expected among the links of a.ai and c.ai.
    const std::vector<LadderOutcome> outcomes = {played(1, {0, 1, 2}, {5, 3, 1}), played(2, {2, 1}, {1, 0}),
                                                 {3, {0, 2}, false, {}, "not played"}};
    const LadderStandings st = rank_ladder(bots, outcomes);
    // In the links, the space and quotes of the folder are percent-encoded while its slash stays a
    // path separator.
    const std::string page = standings_html(st, {"my replays/\"run\"", outcomes});
    const std::string replays = page.substr(page.find("<h2>Replays</h2>"));
    const std::string prefix = "<a href=\"my%20replays/%22run%22/";
    const struct {
        const char* pairing;
        std::vector<int> battles;
    } expected[] = {{"a.ai &ndash; b.ai (1 battle)", {1}}, {"a.ai &ndash; c.ai (2 battles)", {1, 3}},
                    {"b.ai &ndash; c.ai (2 battles)", {1, 2}}};
    for (const auto& e : expected) {
        SCOPED_TRACE(e.pairing);
        const std::string list = between(replays, std::string("<summary>") + e.pairing, "</details>");
        ASSERT_FALSE(list.empty()) << replays;
        for (int number : e.battles)
            EXPECT_NE(list.find(prefix + ladder_replay_name(number) + "\">" + std::to_string(number) + "</a>"), std::string::npos)
                << list;
        // Together with the searches above, the exact count rules out links to battles the pair
        // did not meet in.
        EXPECT_EQ(count_of(list, "<a href"), e.battles.size());
    }
    // Numbers are padded with zeros to six digits.
    EXPECT_EQ(ladder_replay_name(1), "plan-000001.replay");
    EXPECT_EQ(ladder_replay_name(123456), "plan-123456.replay");
}

TEST(LadderPageText, EscapesMarkupAndControlCharacters) {
    EXPECT_EQ(html_text("<b>&'\"x"), "&lt;b&gt;&amp;&#39;&quot;x");
    // A control character becomes a visible backslash escape of two characters, whereas the UTF-8
    // bytes below pass through unchanged.
    EXPECT_EQ(html_text("tab\there\n"), "tab\\there\\n");
    EXPECT_EQ(html_text("caf\xc3\xa9"), "caf\xc3\xa9");
}

}  // namespace
