// The direct reader of written result lines against the full JSON reader: whatever the direct one
// takes, the full one takes the same way, and read_result_line reads every line as the full one.
#include <gtest/gtest.h>

#include <string>

#include "contest/ladder_lines.h"
#include "contest/result_line_fast.h"

namespace {

using namespace cybrawl;

// Compares field by field, so a failure names the field that differs.
void expect_same(const ResultLine& a, const ResultLine& b) {
    EXPECT_EQ(a.plan, b.plan);
    EXPECT_EQ(a.number, b.number);
    EXPECT_EQ(a.total, b.total);
    EXPECT_EQ(a.seed, b.seed);
    EXPECT_EQ(a.bots, b.bots);
    EXPECT_EQ(a.played, b.played);
    EXPECT_EQ(a.passes, b.passes);
    EXPECT_EQ(a.error, b.error);
    EXPECT_EQ(a.replay_error, b.replay_error);
    // A differing count returns from this function here, before the loop could index past the
    // shorter vector; the calling test still goes on.
    ASSERT_EQ(a.units.size(), b.units.size());
    for (size_t k = 0; k < a.units.size(); ++k) {
        const UnitResult &x = a.units[k], &y = b.units[k];
        EXPECT_EQ(x.ai_file, y.ai_file);
        EXPECT_EQ(x.name, y.name);
        EXPECT_EQ(x.author, y.author);
        EXPECT_EQ(x.damage, y.damage);
        EXPECT_EQ(x.fuel, y.fuel);
        EXPECT_EQ(x.score, y.score);
        EXPECT_EQ(x.place, y.place);
    }
}

// A played battle with values at the edges: the largest 64-bit unsigned seed, a negative score,
// and names with a quote, a backslash, control bytes and a byte above 0x7F, which the written line
// has to carry through both readers.
ResultLine played_three() {
    ResultLine r;
    r.plan = "4aaa3fbe6a0214bd";
    r.number = 7;
    r.total = 18;
    r.seed = 18446744073709551615ULL;
    // The length is given because the literal alone would end at its NUL; six bytes reach through
    // the dot.
    r.bots = {"tank.ai", "caf\xE9 \"q\"\\.ai", std::string("nul\0\x7F.ai", 6)};
    r.played = true;
    r.passes = 10902;
    // Units follow the order of bots, not of places: scores -1013, 4999 and 5599 hold places 3, 2
    // and 1.
    r.units = {{"tank.ai", "#1 Tank", "Team", 12, 0, -1013, 3},
               {"caf\xE9 \"q\"\\.ai", "#2", "", 0, 524, 4999, 2},
               {std::string("nul\0\x7F.ai", 6), "#3 \x01", "Ann", 0, 0, 5599, 1}};
    return r;
}

// A battle with an error and no units. Number and total are both 1, so changing the battle to 0 or
// 2 puts it outside its range.
ResultLine unplayed_two() {
    ResultLine r;
    r.plan = "p";
    r.number = 1;
    r.total = 1;
    r.seed = 5;
    r.bots = {"a.ai", "b.ai"};
    r.error = "File not found: b.ai";
    return r;
}

// Changes the first occurrence only. A part that is not found fails the test, since the case would
// otherwise run on the unchanged line and prove nothing.
std::string replaced(std::string text, const std::string& part, const std::string& by) {
    const size_t at = text.find(part);
    EXPECT_NE(at, std::string::npos) << part;
    return at == std::string::npos ? text : text.replace(at, part.size(), by);
}

TEST(ResultLineFastTest, TakesOnlyWhatTheFullReaderTakesTheSameWay) {
    const std::string three = result_line_text(played_three());
    const std::string two = result_line_text(unplayed_two());
    // Bots and units are shortened together, so the line still has one result for each bot.
    ResultLine two_played = played_three();
    two_played.bots.pop_back();
    two_played.units.pop_back();
    const std::string pair = result_line_text(two_played);
    // Several numbers sit at a limit. Damage 4294967298 is 2^32 + 2, so a cut to a 32-bit int
    // leaves 2; seed 18446744073709551616 is one more than the seed of played_three, the largest
    // that fits.
    const struct {
        std::string text;
        // False says only that the direct reader declines the line, not that the line is bad; the
        // full reader settles that when the case runs.
        bool direct;  // read by the direct reader
    } cases[] = {
        {three, true},
        {two, true},  // after a longer line, into the same buffers
        {pair, true},
        {replaced(two, "\"error\":\"File", "\"error\":\"\\u00E9 File"), true},  // upper-case hex, the same byte
        {replaced(two, "\"seed\":\"5\"", "\"seed\":\"005\""), true},
        {replaced(pair, "\"damage\":12", "\"damage\":4294967298"), true},  // cut to an int as the full reader cuts it
        {replaced(pair, "\"score\":-1013", "\"score\":-999999999999999999"), true},
        {replaced(two, "{\"plan\":\"p\",\"battle\":1,", "{\"battle\":1,\"plan\":\"p\","), false},
        {replaced(two, "\"bots\":[\"a.ai\",", "\"bots\": [\"a.ai\", "), false},
        {" " + two, false},
        {two + " ", false},
        {replaced(two, "File", "\\nFile\\/"), false},
        {replaced(two, "File", "\xE9"), false},
        {replaced(two, "\"error\":\"File", "\"error\":\"\\u0100File"), false},
        {replaced(two, "\"seed\":\"5\"", "\"seed\":\"\\u0035\""), false},
        {replaced(two, "}", ",\"error\":\"again\"}"), false},
        {replaced(two, "{\"plan\":\"p\",", "{\"plan\":\"p\",\"plan\":\"q\","), false},
        {replaced(two, "}", ",\"note\":1}"), false},
        {replaced(pair, "\"passes\":10902", "\"passes\":9223372036854775807"), false},
        {replaced(pair, "\"score\":-1013", "\"score\":-9223372036854775808"), false},
        {replaced(pair, "\"score\":-1013", "\"score\":-0"), false},
        {replaced(pair, "\"passes\":10902", "\"passes\":010902"), false},
        {replaced(pair, "\"score\":-1013", "\"score\":-1013.0"), false},
        {replaced(pair, "\"passes\":10902", "\"passes\":-1"), false},
        {replaced(two, "\"battle\":1,", "\"battle\":99999999999999999999,"), false},
        {replaced(two, "\"battle\":1,", "\"battle\":0,"), false},
        {replaced(two, "\"battle\":1,", "\"battle\":2,"), false},
        {replaced(two, "\"seed\":\"5\"", "\"seed\":\"18446744073709551616\""), false},
        {replaced(two, "\"seed\":\"5\"", "\"seed\":\"\""), false},
        {replaced(two, "\"bots\":[\"a.ai\",", "\"bots\":["), false},
        {replaced(two, "\"bots\":[\"a.ai\",", "\"bots\":[\"1\",\"2\",\"3\",\"4\",\"5\",\"6\",\"7\",\"8\",\"9\",\"a.ai\","), false},
        {three.substr(0, three.find(",{\"place\":1")) + "]}", false},  // a result short
        {replaced(two, "\"error\":\"File not found: b.ai\"", "\"error\":1"), false},
        {three.substr(0, three.size() - 1), false},
        {two.substr(0, two.size() - 3), false},
    };
    // Shared by all cases on purpose: the second line has fewer bots and no units, so anything
    // left over from the first would show up in expect_same. The order of the first cases
    // therefore matters.
    ResultLine direct;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const ResultLineRead full = read_result_line_json(c.text);
        // Must match the full reader on every line, whether or not the direct one takes it, down
        // to the error text.
        const ResultLineRead read = read_result_line(c.text);
        EXPECT_EQ(read.ok, full.ok);
        EXPECT_EQ(read.error, full.error);
        if (full.ok) expect_same(read.result, full.result);
        const bool taken = read_written_result_line(c.text, direct);
        EXPECT_EQ(taken, c.direct);
        // What a declined line leaves in `direct` is not looked at; the next case reads into it
        // again.
        if (!taken) continue;
        // A line taken directly but refused by the full reader ends the whole test, as there is no
        // result to compare with.
        ASSERT_TRUE(full.ok) << full.error;
        expect_same(direct, full.result);
    }
}

}  // namespace
