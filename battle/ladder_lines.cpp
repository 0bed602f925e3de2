/*
 * Carries ladder battles and their results between structs and one-line JSON texts. battle_line_of
 * copies what one battle needs out of the setup, battle_line_text writes it and read_battle_line
 * reads it back; battle_request then turns it into something playable. The played battle returns
 * through result_of, result_line_text and read_result_line, and outcome_of reduces it to bot
 * indices and scores. Bots and their results are matched by position all the way, so neither list
 * may be reordered alone. Writers and readers share member names, so a change to one needs the
 * same change in the other.
 */
#include "battle/ladder_lines.h"

#include "battle/json_line.h"

namespace cybrawl {

namespace {

std::string file_json(const LadderFile& f) {
    return "{\"name\":" + json_quoted(f.name) + ",\"hash\":" + json_quoted(f.hash) + "}";
}

// Leaves `out` untouched unless both members are present as strings.
bool read_file_json(const JsonValue& v, LadderFile& out) {
    if (v.kind != JsonValue::Kind::Object) return false;
    auto name = json_string(v, "name");
    auto hash = json_string(v, "hash");
    if (!name || !hash) return false;
    out = {*name, *hash};
    return true;
}

// Seeds use all 64 bits, more than many JSON readers keep in a number, so they travel as text.
bool read_seed(const JsonValue& object, uint64_t& seed) {
    auto text = json_string(object, "seed");
    // The largest seed, 18446744073709551615, has 20 digits. With that limit the 128-bit sum
    // cannot overflow, so the range can be tested once after the loop.
    if (!text || text->empty() || text->size() > 20) return false;
    unsigned __int128 value = 0;
    for (char c : *text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    // Twenty digits can still exceed 64 bits: 18446744073709551616 stops here instead of wrapping
    // to 0.
    if (value > UINT64_MAX) return false;
    seed = static_cast<uint64_t>(value);
    return true;
}

// The members every line has: plan, battle, of.
bool read_identity(const JsonValue& v, std::string& plan, int& number, int& total, std::string& error) {
    // `error` must be empty on entry, because it also serves as the sign of success at the end.
    // The order of the checks matters too: the total is compared with the battle number only once
    // that number is known to exist. Battle 3 of 2 is refused, 3 of 3 is accepted.
    auto p = json_string(v, "plan");
    auto n = json_integer(v, "battle");
    auto t = json_integer(v, "of");
    if (!p) error = "\"plan\" is missing";
    else if (!n || *n < 1 || *n > INT32_MAX) error = "\"battle\" is missing or not a battle number";
    else if (!t || *t < *n || *t > INT32_MAX) error = "\"of\" is missing or smaller than the battle number";
    if (!error.empty()) return false;
    plan = *p;
    // Both numbers were held to INT32_MAX above, so the casts lose nothing.
    number = static_cast<int>(*n);
    total = static_cast<int>(*t);
    return true;
}

// Callers tell success by `error` staying empty, so it has to be empty when passed in. Both
// failures put a fixed text into it, so it cannot be empty after one.
JsonParse parse_object(std::string_view text, std::string& error) {
    JsonParse parsed = parse_json(text);
    if (!parsed.ok) error = "not JSON: " + parsed.error;
    else if (parsed.value.kind != JsonValue::Kind::Object) error = "not a JSON object";
    return parsed;
}

}  // namespace

// The group and the map are indices into the setup's lists and are not range-checked here; they
// must come from the same setup. The files are copied, so the line stays usable without the setup.
BattleLine battle_line_of(const LadderSetup& setup, const std::string& plan_id, const LadderBattle& battle, int total) {
    BattleLine line;
    line.plan = plan_id;
    line.number = battle.number;
    line.total = total;
    line.round = battle.round;
    line.seed = battle.seed;
    // The order of the group becomes the order of the bots, which later pairs each bot with its
    // result.
    for (int bot : battle.group) line.bots.push_back(setup.bots[static_cast<size_t>(bot)]);
    line.map = setup.maps[static_cast<size_t>(battle.map)];
    line.starting_ammo = setup.starting_ammo;
    line.max_damage = setup.max_damage;
    line.starting_fuel = setup.starting_fuel;
    line.tournament_rules = setup.tournament_rules;
    return line;
}

// The request keeps the `held` pointer itself, so those files must live until the battle has been
// played.
HeadlessBattle battle_request(const BattleLine& line, const PreloadedFiles* held) {
    HeadlessBattle request;
    // Stops at the shorter of the two lists, so no entry is written past the request's slots;
    // slots without a bot keep their default.
    for (size_t k = 0; k < line.bots.size() && k < request.entries.size(); ++k) request.entries[k] = line.bots[k].name;
    request.settings.starting_ammo = line.starting_ammo;
    request.settings.max_damage = line.max_damage;
    request.settings.starting_fuel = line.starting_fuel;
    request.settings.map_file = line.map.name;
    request.seed = line.seed;
    request.tournament = line.tournament_rules;
    request.files = held;
    return request;
}

// Copies what identifies the battle, so that even a battle that was not played can be matched to
// its plan and bots.
ResultLine failed_result(const BattleLine& line, const std::string& error) {
    ResultLine result;
    result.plan = line.plan;
    result.number = line.number;
    result.total = line.total;
    result.seed = line.seed;
    for (const LadderFile& bot : line.bots) result.bots.push_back(bot.name);
    result.error = error;
    return result;
}

ResultLine result_of(const BattleLine& line, const PlayedBattle& played) {
    // A battle with a different number of units counts as not played, because result_line_text
    // reads bots[k] for every units[k].
    if (!played.finished || played.units.size() != line.bots.size()) {
        const BattleOutcome& outcome = played.outcome;
        std::string why = outcome.message.empty() ? "the battle was not played to its end" : outcome.message;
        // A failed map check names its file in front of the message, so the result tells which
        // file was at fault.
        if (outcome.result == BattleResult::MapCheckFailed) why = outcome.file + ": " + why;
        return failed_result(line, why);
    }
    // Borrows the identity part of a failed result; the empty error is followed by marking it as
    // played.
    ResultLine result = failed_result(line, "");
    result.played = true;
    result.passes = played.passes;
    result.units = played.units;
    return result;
}

std::string battle_line_text(const BattleLine& line) {
    std::string out = "{\"plan\":" + json_quoted(line.plan) + ",\"battle\":" + std::to_string(line.number) +
                      ",\"of\":" + std::to_string(line.total) + ",\"round\":" + std::to_string(line.round) +
                      ",\"seed\":\"" + std::to_string(line.seed) + "\",\"bots\":[";
    for (size_t k = 0; k < line.bots.size(); ++k) out += (k ? "," : "") + file_json(line.bots[k]);
    out += "],\"map\":" + file_json(line.map) + ",\"ammo\":" + json_quoted(line.starting_ammo) +
           ",\"damage\":" + json_quoted(line.max_damage) + ",\"fuel\":" + json_quoted(line.starting_fuel) +
           ",\"tournament_rules\":" + (line.tournament_rules ? "true" : "false") + "}";
    return out;
}

std::string result_line_text(const ResultLine& r) {
    std::string out = "{\"plan\":" + json_quoted(r.plan) + ",\"battle\":" + std::to_string(r.number) +
                      ",\"of\":" + std::to_string(r.total) + ",\"seed\":\"" + std::to_string(r.seed) + "\",\"bots\":[";
    for (size_t k = 0; k < r.bots.size(); ++k) out += (k ? "," : "") + json_quoted(r.bots[k]);
    out += "]";
    // An unplayed battle ends here, without passes or results. A played one never gets an "error"
    // member, and read_result_line tells the two apart by exactly that.
    if (!r.played) return out + ",\"error\":" + json_quoted(r.error) + "}";
    out += ",\"passes\":" + std::to_string(r.passes) + ",\"results\":[";
    for (size_t k = 0; k < r.units.size(); ++k) {
        const UnitResult& u = r.units[k];
        // The std::string is needed because two character pointers cannot be added. The bot's name
        // comes from the battle's own list, not from the unit.
        out += std::string(k ? "," : "") + "{\"place\":" + std::to_string(u.place) + ",\"bot\":" + json_quoted(r.bots[k]) +
               ",\"name\":" + json_quoted(u.name) + ",\"damage\":" + std::to_string(u.damage) +
               ",\"fuel\":" + std::to_string(u.fuel) + ",\"score\":" + std::to_string(u.score) +
               ",\"author\":" + json_quoted(u.author) + "}";
    }
    return out + "]}";
}

// `line` is filled step by step and may be half done when an error is returned; `ok` is set only
// at the very end.
BattleLineRead read_battle_line(std::string_view text) {
    BattleLineRead read;
    JsonParse parsed = parse_object(text, read.error);
    if (!read.error.empty()) return read;
    const JsonValue& v = parsed.value;
    BattleLine& line = read.line;
    if (!read_identity(v, line.plan, line.number, line.total, read.error)) return read;
    auto round = json_integer(v, "round");
    const JsonValue* bots = v.member("bots");
    const JsonValue* map = v.member("map");
    auto ammo = json_string(v, "ammo");
    auto damage = json_string(v, "damage");
    auto fuel = json_string(v, "fuel");
    auto rules = json_bool(v, "tournament_rules");
    // The first check that fails gives the message. Each branch tests that a member is there
    // before looking into it, and the return after the chain lets the code below use every
    // optional and pointer without testing again.
    if (!read_seed(v, line.seed)) read.error = "\"seed\" is missing or not a whole number";
    else if (!round || *round < 1 || *round > INT32_MAX) read.error = "\"round\" is missing or not a round number";
    else if (!bots || bots->kind != JsonValue::Kind::Array || bots->items.size() < kLadderSmallestGroup ||
             bots->items.size() > kLadderLargestGroup)
        read.error = "\"bots\" is missing or does not list 2 to 10 bots";
    else if (!map || !read_file_json(*map, line.map)) read.error = "\"map\" is missing or has no name and hash";
    else if (!ammo || !damage || !fuel) read.error = "\"ammo\", \"damage\" or \"fuel\" is missing";
    else if (!rules) read.error = "\"tournament_rules\" is missing";
    if (!read.error.empty()) return read;
    for (const JsonValue& bot : bots->items) {
        LadderFile file;
        if (!read_file_json(bot, file)) {
            read.error = "a bot of \"bots\" has no name and hash";
            return read;
        }
        // Bots are appended in the order of the text, so position k means the same bot as when the
        // line was written.
        line.bots.push_back(file);
    }
    line.round = static_cast<int>(*round);
    line.starting_ammo = *ammo;
    line.max_damage = *damage;
    line.starting_fuel = *fuel;
    line.tournament_rules = *rules;
    read.ok = true;
    return read;
}

// Reads both shapes result_line_text writes. Plan, numbers, seed and bots are demanded in either
// case, so a failed battle can still be traced to its bots.
ResultLineRead read_result_line(std::string_view text) {
    ResultLineRead read;
    JsonParse parsed = parse_object(text, read.error);
    if (!read.error.empty()) return read;
    const JsonValue& v = parsed.value;
    ResultLine& r = read.result;
    if (!read_identity(v, r.plan, r.number, r.total, read.error)) return read;
    if (!read_seed(v, r.seed)) {
        read.error = "\"seed\" is missing or not a whole number";
        return read;
    }
    const JsonValue* bots = v.member("bots");
    if (!bots || bots->kind != JsonValue::Kind::Array || bots->items.size() < kLadderSmallestGroup ||
        bots->items.size() > kLadderLargestGroup) {
        read.error = "\"bots\" is missing or does not list 2 to 10 bots";
        return read;
    }
    for (const JsonValue& bot : bots->items) {
        if (bot.kind != JsonValue::Kind::String) {
            read.error = "a bot of \"bots\" is not a name";
            return read;
        }
        r.bots.push_back(bot.text);
    }
    // A string member "error" decides that the battle was not played, even if passes and results
    // stand beside it. `ok` is still true, since the line itself was read properly.
    if (auto error = json_string(v, "error")) {
        r.error = *error;
        read.ok = true;
        return read;
    }
    auto passes = json_integer(v, "passes");
    const JsonValue* results = v.member("results");
    // One result per bot is demanded because the two lists are paired by position: 3 bots with 2
    // results are refused.
    if (!passes || *passes < 0) read.error = "\"passes\" is missing";
    else if (!results || results->kind != JsonValue::Kind::Array || results->items.size() != r.bots.size())
        read.error = "\"results\" is missing or does not hold one result per bot";
    if (!read.error.empty()) return read;
    for (const JsonValue& item : results->items) {
        UnitResult u;
        auto place = item.kind == JsonValue::Kind::Object ? json_integer(item, "place") : std::nullopt;
        auto score = item.kind == JsonValue::Kind::Object ? json_integer(item, "score") : std::nullopt;
        if (!place || !score) {
            read.error = "a result has no \"place\" or \"score\"";
            return read;
        }
        // Only place and score are required. The other members become empty or 0 when they are
        // missing or of another type.
        u.ai_file = json_string(item, "bot").value_or("");
        u.name = json_string(item, "name").value_or("");
        u.author = json_string(item, "author").value_or("");
        u.damage = static_cast<int>(json_integer(item, "damage").value_or(0));
        u.fuel = static_cast<int>(json_integer(item, "fuel").value_or(0));
        u.place = static_cast<int>(*place);
        u.score = *score;
        r.units.push_back(u);
    }
    r.played = true;
    r.passes = *passes;
    read.ok = true;
    return read;
}

// Translates bot names back to indices. A battle without units gives no scores, while its group is
// still filled.
LadderOutcome outcome_of(const ResultLine& result, const std::map<std::string, int>& index_of) {
    LadderOutcome o;
    o.number = result.number;
    for (const std::string& bot : result.bots) {
        auto it = index_of.find(bot);
        // An unknown bot gets -1 rather than being skipped, so that group[k] and scores[k] keep
        // speaking of the same bot.
        o.group.push_back(it == index_of.end() ? -1 : it->second);
    }
    o.played = result.played;
    for (const UnitResult& u : result.units) o.scores.push_back(u.score);
    o.error = result.error;
    return o;
}

}  // namespace cybrawl
