/*
 * Writes battle and result records as single lines of text, reads them back and checks that
 * nothing was lost. One sample battle line feeds the three tests: it is round-tripped itself, it
 * supplies the battle that played and failed results are made from, and it is the good text that
 * gets damaged. Reading returns ok with the record or an error text, so the tests look at ok
 * before they use the record.
 */
#include <gtest/gtest.h>

#include "battle/ladder_lines.h"

namespace {

using namespace cybrawl;

BattleLine sample_line() {
    BattleLine line;
    line.plan = "0123456789abcdef";
    line.number = 7;
    line.total = 28;
    line.round = 2;
    line.seed = 18446744073709551615ULL;  // all 64 bits survive
    line.bots = {{"a \"quoted\" bot.ai", "1111111111111111"}, {"caf\xE9.ai", "2222222222222222"}};
    line.map = {"", "3333333333333333"};
    line.starting_ammo = "30";
    line.max_damage = "10";
    line.starting_fuel = "2500x";
    line.tournament_rules = true;
    return line;
}

TEST(LadderLinesTest, BattleLineReadsBackAsWritten) {
    const BattleLine line = sample_line();
    const std::string text = battle_line_text(line);
    for (char c : text) EXPECT_LT(static_cast<unsigned char>(c), 0x80) << "lines stay plain ASCII";
    BattleLineRead read = read_battle_line(text);
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_EQ(read.line.seed, line.seed);
    EXPECT_EQ(read.line.bots[0].name, line.bots[0].name);
    EXPECT_EQ(read.line.bots[1].name, line.bots[1].name);
    EXPECT_EQ(read.line.map.hash, line.map.hash);
    EXPECT_EQ(read.line.starting_fuel, "2500x");
    EXPECT_TRUE(read.line.tournament_rules);
    // Writing the read line again covers the fields not compared one by one above, such as round
    // or starting ammo.
    EXPECT_EQ(battle_line_text(read.line), text);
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

TEST(LadderLinesTest, DamagedLinesSayWhatIsWrong) {
    const std::string good = battle_line_text(sample_line());
    // The part must match the written text exactly, commas included: if find returns npos, erase
    // throws std::out_of_range.
    auto without = [&](const std::string& part) {
        std::string text = good;
        text.erase(text.find(part), part.size());
        return text;
    };
    const struct {
        std::string text;
        std::string error;
    } cases[] = {
        {"", "a value is missing at character 1"},
        {"[1,2]", "not a JSON object"},
        {good.substr(0, good.size() - 1), "not JSON: ',' or '}' is missing"},
        {good + "x", "not JSON: text after the value"},
        {without("\"plan\":\"0123456789abcdef\","), "\"plan\" is missing"},
        {without("\"seed\":\"18446744073709551615\","), "\"seed\" is missing or not a whole number"},
        {without(",{\"name\":\"caf\\u00e9.ai\",\"hash\":\"2222222222222222\"}"), "\"bots\" is missing or does not list 2 to 10 bots"},
        {"{\"plan\":\"p\",\"battle\":9,\"of\":8}", "\"of\" is missing or smaller than the battle number"},
        {"{\"plan\":\"p\",\"battle\":1.5}", "not JSON: a number that is not whole at character 23"},
        {"{\"plan\":\"\\u0100\"}", "not JSON: a \\u escape beyond the game's 8-bit texts at character 16"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        BattleLineRead read = read_battle_line(c.text);
        EXPECT_FALSE(read.ok);
        EXPECT_NE(read.error.find(c.error), std::string::npos) << read.error;
    }
}

}  // namespace
