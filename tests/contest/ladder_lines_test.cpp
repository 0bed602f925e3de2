/*
 * Round-trips the one-line JSON forms of a ladder battle and its result. The tests write a line,
 * read it back and write it again, so a member lost on the way shows up as a difference in the
 * text even where no field is compared directly. Further tests fix the exact spelling of special
 * bytes and the message given for a malformed line. Battle-line tests share sample_line(), whose
 * members are chosen to be awkward to carry.
 */
#include <gtest/gtest.h>

#include "contest/ladder_lines.h"

namespace {

using namespace cybrawl;

BattleLine sample_line() {
    BattleLine line;
    line.plan = "0123456789abcdef";
    line.number = 7;
    line.total = 28;
    line.round = 2;
    line.seed = 18446744073709551615ULL;  // all 64 bits survive
    // Names are byte strings: the first needs its quotes escaped, and the second holds byte 0xE9,
    // which is not valid UTF-8 by itself here.
    line.bots = {{"a \"quoted\" bot.ai", "1111111111111111"}, {"caf\xE9.ai", "2222222222222222"}};
    line.map = {"", "3333333333333333"};
    line.starting_ammo = "30";
    line.max_damage = "10";
    // The trailing x shows that the fuel setting travels as text and is not turned into a number
    // on the way.
    line.starting_fuel = "2500x";
    line.tournament_rules = true;
    return line;
}

TEST(LadderLinesTest, BattleLineReadsBackAsWritten) {
    const BattleLine line = sample_line();
    const std::string text = battle_line_text(line);
    // Without the cast, a signed char would make byte 0xE9 negative, and it would pass the
    // comparison.
    for (char c : text) EXPECT_LT(static_cast<unsigned char>(c), 0x80) << "lines stay plain ASCII";
    BattleLineRead read = read_battle_line(text);
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_EQ(read.line.seed, line.seed);
    EXPECT_EQ(read.line.bots[0].name, line.bots[0].name);
    EXPECT_EQ(read.line.bots[1].name, line.bots[1].name);
    EXPECT_EQ(read.line.map.hash, line.map.hash);
    EXPECT_EQ(read.line.starting_fuel, "2500x");
    EXPECT_TRUE(read.line.tournament_rules);
    // Covers the members not compared above, such as the plan, the round and the ammo.
    EXPECT_EQ(battle_line_text(read.line), text);

    // A raw byte above 127, as another writer may send it, is the same byte as its \u00XX.
    std::string raw = text;
    // Six characters of escape become one byte. The search is case-sensitive, so the writer must
    // use lower-case hex digits; otherwise find gives npos and replace throws.
    raw.replace(raw.find("\\u00e9"), 6, "\xE9");
    EXPECT_EQ(battle_line_text(read_battle_line(raw).line), text);
}

TEST(LadderLinesTest, ResultLineReadsBackPlayedOrNot) {
    const BattleLine line = sample_line();
    PlayedBattle played;
    played.finished = true;
    played.passes = 1234;
    played.units = {{"x", "#1 Zap", "Ann", 3, 1068, 3696, 1}, {"y", "#2 Zip", "Bo", 11, 0, -4019, 2}};
    for (const ResultLine& result : {result_of(line, played), failed_result(line, "File not found: b.ai")}) {
        const std::string text = result_line_text(result);
        SCOPED_TRACE(text);
        ResultLineRead read = read_result_line(text);
        ASSERT_TRUE(read.ok) << read.error;
        EXPECT_EQ(result_line_text(read.result), text);
        EXPECT_EQ(read.result.played, result.played);
    }
    EXPECT_EQ(read_result_line(result_line_text(result_of(line, played))).result.units[1].score, -4019);
}

// Control bytes, DEL and bytes above 127 are all written \u00XX, whatever short escapes JSON
// also allows, so equal results give equal lines; and each reads back as the byte it was.
TEST(LadderLinesTest, EveryByteHasOneSpelling) {
    ResultLine r;
    r.plan = "p";
    r.number = 1;
    r.total = 1;
    r.seed = 5;
    // The second name needs its length given, because a plain literal would end at the leading
    // zero byte.
    r.bots = {std::string("a\x01\b\t\n\f\r\x1F\x7F\x80\xFF\"\\/z"), std::string("\0b", 2)};
    r.error = "x";
    const std::string text = result_line_text(r);
    // Quote and backslash keep their two-character escapes, and the slash stays bare. The seed is
    // a quoted string, unlike the battle numbers.
    EXPECT_EQ(text, R"({"plan":"p","battle":1,"of":1,"seed":"5","bots":["a\u0001\u0008\u0009\u000a\u000c\u000d\u001f\u007f\u0080\u00ff\"\\/z","\u0000b"],"error":"x"})");
    ResultLineRead read = read_result_line(text);
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_EQ(read.result.bots, r.bots);
}

TEST(LadderLinesTest, DamagedLinesSayWhatIsWrong) {
    const std::string good = battle_line_text(sample_line());
    // The part must match the written text exactly, including its comma, or erase throws on npos.
    auto without = [&](const std::string& part) {
        std::string text = good;
        text.erase(text.find(part), part.size());
        return text;
    };
    // Character positions count from 1: cutting the final brace off a 200-character line reports
    // the end of input at 200, and appending x reports 201. Sixteen nested brackets still parse
    // and fail later for not being an object, while seventeen are refused for depth. 1e3 is
    // refused although its value is whole.
    const struct {
        std::string text;
        std::string error;
    } cases[] = {
        {"", "not JSON: syntax error while parsing value - unexpected end of input; expected '[', '{', or a literal at character 1"},
        {"[1,2]", "not a JSON object"},
        {good.substr(0, good.size() - 1), "not JSON: syntax error while parsing object - unexpected end of input; expected '}' at character " + std::to_string(good.size())},
        {good + "x", "expected end of input at character " + std::to_string(good.size() + 1)},
        {without("\"plan\":\"0123456789abcdef\","), "\"plan\" is missing"},
        {without("\"seed\":\"18446744073709551615\","), "\"seed\" is missing or not a whole number"},
        {without(",{\"name\":\"caf\\u00e9.ai\",\"hash\":\"2222222222222222\"}"), "\"bots\" is missing or does not list 2 to 10 bots"},
        {"{\"plan\":\"p\",\"battle\":9,\"of\":8}", "\"of\" is missing or smaller than the battle number"},
        {"{\"plan\":\"p\",\"battle\":99999999999999999999}", "\"battle\" is missing or not a battle number"},
        {"{\"plan\":\"p\",\"battle\":1.5}", "not JSON: a number that is not whole"},
        {"{\"plan\":\"p\",\"battle\":1e3}", "not JSON: a number that is not whole"},
        {"{\"plan\":\"\\u0100\"}", "not JSON: a \\u escape beyond the game's 8-bit texts"},
        {"{\"\\u20ac\":1}", "not JSON: a \\u escape beyond the game's 8-bit texts"},
        {"{\"plan\":\"p\",\"battle\":1,\"battle\":2}", "not JSON: the member \"battle\" is given twice"},
        {"{\"bots\":[{\"name\":\"a\",\"name\":\"b\"}]}", "not JSON: the member \"name\" is given twice"},
        {std::string(16, '[') + "1" + std::string(16, ']'), "not a JSON object"},
        {std::string(17, '[') + "1" + std::string(17, ']'), "not JSON: nesting too deep"},
        {std::string(100000, '['), "not JSON: nesting too deep"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        BattleLineRead read = read_battle_line(c.text);
        EXPECT_FALSE(read.ok);
        // The expected text may sit anywhere in the message, so wording around it can change
        // freely.
        EXPECT_NE(read.error.find(c.error), std::string::npos) << read.error;
    }
}

}  // namespace
