// A ladder as lines of JSON, one battle each, so any batch runner can spread them over machines:
// the plan's battle lines (what to play) and the result lines (what came of it).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "battle/headless_battle.h"
#include "contest/ladder_plan.h"

namespace cybrawl {

// One battle of a plan, with everything needed to play it anywhere.
struct BattleLine {
    std::string plan;  // ladder_plan_id
    int number = 0;
    int total = 0;
    int round = 0;
    uint64_t seed = 0;
    std::vector<LadderFile> bots;  // start-position order
    LadderFile map;
    std::string starting_ammo;
    std::string max_damage;
    std::string starting_fuel;
    bool tournament_rules = false;
};

struct ResultLine {
    std::string plan;
    int number = 0;
    int total = 0;
    uint64_t seed = 0;
    std::vector<std::string> bots;  // start-position order
    bool played = false;
    long long passes = 0;
    std::vector<UnitResult> units;  // start-position order (ai_file is the bot's name)
    std::string error;              // why it was not played
    std::string replay_error;       // why its replay could not be saved (not part of the line)
};

BattleLine battle_line_of(const LadderSetup& setup, const std::string& plan_id, const LadderBattle& battle, int total);
// The battle as play_headless_battle takes it; its files come from `kept`, keyed by plan name.
HeadlessBattle battle_request(const BattleLine& line, const KeptFiles* kept);
ResultLine result_of(const BattleLine& line, const PlayedBattle& played);
ResultLine failed_result(const BattleLine& line, const std::string& error);

// Without a line end.
std::string battle_line_text(const BattleLine& line);
std::string result_line_text(const ResultLine& result);

struct BattleLineRead {
    bool ok = false;
    BattleLine line;
    std::string error;
};
BattleLineRead read_battle_line(std::string_view text);

struct ResultLineRead {
    bool ok = false;
    ResultLine result;
    std::string error;
};
// Lines as result_line_text writes them are read straight from the text, any other through the
// full JSON reader; either way a line reads, or is refused, as the full reader alone would.
ResultLineRead read_result_line(std::string_view text);
// The same into `into`, whose buffers are reused from line to line; "" or what is wrong (and then
// `into` holds nothing of use).
std::string read_result_line_into(std::string_view text, ResultLine& into);
// The full JSON reader alone.
ResultLineRead read_result_line_json(std::string_view text);

}  // namespace cybrawl
