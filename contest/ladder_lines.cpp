/*
 * Turns battles and their results into single lines of JSON and back. battle_line_of resolves a
 * planned battle's indexes into a BattleLine that stands on its own, battle_request makes of it
 * what the battle player takes, and result_of or failed_result turn the outcome into a ResultLine.
 * The readers check members one after another and report the first problem as text. Result lines
 * are tried with read_written_result_line first and go through the JSON parser only when that
 * declines.
 */
#include "contest/ladder_lines.h"

#include "contest/json_line.h"
#include "contest/result_line_fast.h"

namespace cybrawl {

namespace {

Json file_json(const LadderFile& f) {
    Json out = Json::object();
    out["name"] = json_bytes(f.name);
    out["hash"] = json_bytes(f.hash);
    return out;
}

// Leaves `out` untouched unless both members are strings. An empty name passes, since the built-in
// map has one.
bool read_file_json(const Json& v, LadderFile& out) {
    auto name = json_string(v, "name");
    auto hash = json_string(v, "hash");
    if (!name || !hash) return false;
    out = {*name, *hash};
    return true;
}

// A list of 2 to 10 bots.
bool bots_listed(const Json& object) {
    // Only the count is checked. The callers read the entries themselves, because a battle line
    // lists objects with name and hash and a result line lists bare names.
    auto bots = object.find("bots");
    return bots != object.end() && bots->is_array() && bots->size() >= kLadderSmallestGroup &&
           bots->size() <= kLadderLargestGroup;
}

// Seeds use all 64 bits, more than many JSON readers keep in a number, so they travel as text.
bool read_seed(const Json& object, uint64_t& seed) {
    auto text = json_string(object, "seed");
    // The largest 64-bit value, 18446744073709551615, has 20 digits, so longer text is refused
    // before any arithmetic.
    if (!text || text->empty() || text->size() > 20) return false;
    // Twenty digits can exceed 64 bits but never 128, so the sum cannot wrap and the range test
    // after the loop sees the true value: 18446744073709551616 is refused there, one past the
    // largest seed.
    unsigned __int128 value = 0;
    for (char c : *text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (value > UINT64_MAX) return false;
    seed = static_cast<uint64_t>(value);
    return true;
}

// The members every line has: plan, battle, of.
bool read_identity(const Json& v, std::string& plan, int& number, int& total, std::string& error) {
    // `error` must be empty on entry, because text already in it counts as a failure. The order of
    // the tests matters: "of" is compared with *n only after n is known to hold a number. Battle 5
    // of 4 is refused, 5 of 5 passes. The outputs are written only when all three members are
    // good.
    auto p = json_string(v, "plan");
    auto n = json_integer(v, "battle");
    auto t = json_integer(v, "of");
    if (!p) error = "\"plan\" is missing";
    else if (!n || *n < 1 || *n > INT32_MAX) error = "\"battle\" is missing or not a battle number";
    else if (!t || *t < *n || *t > INT32_MAX) error = "\"of\" is missing or smaller than the battle number";
    if (!error.empty()) return false;
    plan = *p;
    number = static_cast<int>(*n);
    total = static_cast<int>(*t);
    return true;
}

// Callers test `error`, not the returned ok, because valid JSON that is not an object, such as a
// list, comes back with ok set.
JsonRead read_object(std::string_view text, std::string& error) {
    JsonRead read = read_json(text);
    if (!read.ok) error = "not JSON: " + read.error;
    else if (!read.value.is_object()) error = "not a JSON object";
    return read;
}

}  // namespace

// The battle holds indexes into setup.bots and setup.maps, so `setup` must be the one it was
// planned from. Names and hashes are copied in, and the line no longer needs the setup afterwards.
BattleLine battle_line_of(const LadderSetup& setup, const std::string& plan_id, const LadderBattle& battle, int total) {
    BattleLine line;
    line.plan = plan_id;
    line.number = battle.number;
    line.total = total;
    line.round = battle.round;
    line.seed = battle.seed;
    for (int bot : battle.group) line.bots.push_back(setup.bots[static_cast<size_t>(bot)]);
    line.map = setup.maps[static_cast<size_t>(battle.map)];
    line.starting_ammo = setup.starting_ammo;
    line.max_damage = setup.max_damage;
    line.starting_fuel = setup.starting_fuel;
    line.tournament_rules = setup.tournament_rules;
    return line;
}

HeadlessBattle battle_request(const BattleLine& line, const KeptFiles* kept) {
    HeadlessBattle request;
    // The bot at position k takes entry k, which lets result_line_text pair units with bots by
    // index. Hashes are not passed on; comparing content with the plan is done by keep_plan_bot
    // and keep_plan_map.
    for (size_t k = 0; k < line.bots.size() && k < request.entries.size(); ++k) request.entries[k] = line.bots[k].name;
    request.settings.starting_ammo = line.starting_ammo;
    request.settings.max_damage = line.max_damage;
    request.settings.starting_fuel = line.starting_fuel;
    request.settings.map_file = line.map.name;
    request.seed = line.seed;
    request.tournament = line.tournament_rules;
    request.files = kept;
    return request;
}

// Also the base for a played result: result_of calls it with an empty error and then adds passes
// and units. Only bot names are carried over, not their hashes.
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
    // A finished battle with a different number of units than bots also counts as failed, since a
    // result line pairs them one to one and its reader demands equal counts.
    if (!played.finished || played.units.size() != line.bots.size()) {
        const BattleOutcome& outcome = played.outcome;
        std::string why = outcome.message.empty() ? "the battle was not played to its end" : outcome.message;
        if (outcome.result == BattleResult::MapCheckFailed) why = outcome.file + ": " + why;
        return failed_result(line, why);
    }
    ResultLine result = failed_result(line, "");
    result.played = true;
    result.passes = played.passes;
    result.units = played.units;
    return result;
}

// Seeds travel as text (see read_seed).
std::string battle_line_text(const BattleLine& line) {
    Json out = Json::object();
    out["plan"] = json_bytes(line.plan);
    out["battle"] = line.number;
    out["of"] = line.total;
    out["round"] = line.round;
    out["seed"] = std::to_string(line.seed);
    // Set as an array first so that an empty list would be written as [] and not as null.
    out["bots"] = Json::array();
    for (const LadderFile& bot : line.bots) out["bots"].push_back(file_json(bot));
    out["map"] = file_json(line.map);
    out["ammo"] = json_bytes(line.starting_ammo);
    out["damage"] = json_bytes(line.max_damage);
    out["fuel"] = json_bytes(line.starting_fuel);
    out["tournament_rules"] = line.tournament_rules;
    return json_text(out);
}

namespace {

// "bot" is the name from the result's own list, not u.ai_file; read_played puts it into ai_file
// when the line is read back.
Json unit_json(const UnitResult& u, const std::string& bot) {
    Json out = Json::object();
    out["place"] = u.place;
    out["bot"] = json_bytes(bot);
    out["name"] = json_bytes(u.name);
    out["damage"] = u.damage;
    out["fuel"] = u.fuel;
    out["score"] = u.score;
    out["author"] = json_bytes(u.author);
    return out;
}

}  // namespace

std::string result_line_text(const ResultLine& r) {
    Json out = Json::object();
    out["plan"] = json_bytes(r.plan);
    out["battle"] = r.number;
    out["of"] = r.total;
    out["seed"] = std::to_string(r.seed);
    out["bots"] = Json::array();
    for (const std::string& bot : r.bots) out["bots"].push_back(json_bytes(bot));
    // A failed battle's line ends with "error" and has neither "passes" nor "results". The reader
    // tells the two kinds apart by that member.
    if (!r.played) {
        out["error"] = json_bytes(r.error);
        return json_text(out);
    }
    out["passes"] = r.passes;
    out["results"] = Json::array();
    // r.bots must be at least as long as r.units; result_of ensures this by refusing unequal
    // counts.
    for (size_t k = 0; k < r.units.size(); ++k) out["results"].push_back(unit_json(r.units[k], r.bots[k]));
    return json_text(out);
}

// On failure `line` may be partly filled, so it counts only when ok is set.
BattleLineRead read_battle_line(std::string_view text) {
    BattleLineRead read;
    const JsonRead parsed = read_object(text, read.error);
    if (!read.error.empty()) return read;
    const Json& v = parsed.value;
    BattleLine& line = read.line;
    if (!read_identity(v, line.plan, line.number, line.total, read.error)) return read;
    auto round = json_integer(v, "round");
    auto map = v.find("map");
    auto ammo = json_string(v, "ammo");
    auto damage = json_string(v, "damage");
    auto fuel = json_string(v, "fuel");
    auto rules = json_bool(v, "tournament_rules");
    // The chain keeps the first problem only. It must come before the optionals are dereferenced
    // and before "bots" is walked below, as it proves that they are there.
    if (!read_seed(v, line.seed)) read.error = "\"seed\" is missing or not a whole number";
    else if (!round || *round < 1 || *round > INT32_MAX) read.error = "\"round\" is missing or not a round number";
    else if (!bots_listed(v)) read.error = "\"bots\" is missing or does not list 2 to 10 bots";
    else if (map == v.end() || !read_file_json(*map, line.map)) read.error = "\"map\" is missing or has no name and hash";
    else if (!ammo || !damage || !fuel) read.error = "\"ammo\", \"damage\" or \"fuel\" is missing";
    else if (!rules) read.error = "\"tournament_rules\" is missing";
    if (!read.error.empty()) return read;
    for (const Json& bot : v.at("bots")) {
        LadderFile file;
        if (!read_file_json(bot, file)) {
            read.error = "a bot of \"bots\" has no name and hash";
            return read;
        }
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

namespace {

// A played battle's "passes" and "results"; "" or what is wrong.
std::string read_played(const Json& v, ResultLine& r) {
    // r.bots must be filled before this call, because the number of results is compared with it.
    auto passes = json_integer(v, "passes");
    auto results = v.find("results");
    if (!passes || *passes < 0) return "\"passes\" is missing";
    if (results == v.end() || !results->is_array() || results->size() != r.bots.size())
        return "\"results\" is missing or does not hold one result per bot";
    for (const Json& item : *results) {
        auto place = json_integer(item, "place");
        auto score = json_integer(item, "score");
        if (!place || !score) return "a result has no \"place\" or \"score\"";
        UnitResult u;
        // Only place and score are required. The other members fall back to "" or 0 when missing
        // or of another type.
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
    return "";
}

}  // namespace

ResultLineRead read_result_line_json(std::string_view text) {
    ResultLineRead read;
    const JsonRead parsed = read_object(text, read.error);
    if (!read.error.empty()) return read;
    const Json& v = parsed.value;
    ResultLine& r = read.result;
    if (!read_identity(v, r.plan, r.number, r.total, read.error)) return read;
    if (!read_seed(v, r.seed)) {
        read.error = "\"seed\" is missing or not a whole number";
        return read;
    }
    if (!bots_listed(v)) {
        read.error = "\"bots\" is missing or does not list 2 to 10 bots";
        return read;
    }
    for (const Json& bot : v.at("bots")) {
        auto name = json_string_bytes(bot);
        if (!name) {
            read.error = "a bot of \"bots\" is not a name";
            return read;
        }
        r.bots.push_back(*name);
    }
    // A string "error", even an empty one, marks a battle that was not played. ok still becomes
    // true, because it says that the line was read, not that the battle was finished.
    if (auto error = json_string(v, "error")) {
        r.error = *error;
        read.ok = true;
        return read;
    }
    read.error = read_played(v, r);
    read.ok = read.error.empty();
    return read;
}

// Returns "" on success. The JSON reader fills a result of its own, which is moved into `into`
// only when the whole line was good.
std::string read_result_line_into(std::string_view text, ResultLine& into) {
    if (read_written_result_line(text, into)) return {};
    ResultLineRead read = read_result_line_json(text);
    if (read.ok) into = std::move(read.result);
    return read.error;
}

ResultLineRead read_result_line(std::string_view text) {
    ResultLineRead read;
    read.ok = read_written_result_line(text, read.result);
    // When the first reader declines, its partly filled result is dropped and the JSON reader
    // starts from an empty one.
    return read.ok ? read : read_result_line_json(text);
}

}  // namespace cybrawl
