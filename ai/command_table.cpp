/*
 * Matches a program line against an ordered table of literals and runs the commands of the rows
 * that fit. Matching depends on the text alone and yields one bit per row, so the result can be
 * kept with the line's facts and handed to run_command_table on a later turn. Running goes through
 * those bits in table order, which makes the position of a row part of its behaviour. Two further
 * functions give the same rows as descriptions and run nothing.
 */
#include "ai/command_table.h"

#include <bit>
#include <iterator>
#include <string_view>

#include "ai/actions.h"
#include "ai/conditions.h"
#include "ai/math_command.h"
#include "ai/unit_costs.h"
#include "base/numbers.h"
#include "effects/scanning.h"

namespace cybrawl {

namespace {

// Exact and Prefix look at the trimmed line, Substring at the line as given. An Exact row refuses
// trailing words, so "move forward 2" matches nothing, while a Prefix row leaves the remainder for
// its command to read.
enum class Kind {
    Exact,      // the trimmed line equals the literal
    Prefix,     // the trimmed line starts with the literal
    Substring,  // the literal occurs anywhere in the line
};

// The table runner uses only the literal and run; role and compared describe the row to callers
// that list rows. An operator row therefore names its ComparedValue twice, once inside run and
// once in compared, and the two must be kept equal.
struct Row {
    std::string_view literal;
    Kind kind;
    // Receives the row's own literal, so a condition can work out where its guarded command starts
    // without repeating the head.
    Flow (*run)(Turn& t, std::string_view literal);
    CommandRole role = CommandRole::Action;
    ComparedValue compared = ComparedValue::Ammo;  // for CommandRole::OperatorCondition
};

Unit& unit(Turn& t) { return t.b.state.current(); }

// The lay mines and shield switches.
Flow set_vital(Turn& t, int16_t UnitVitals::*vital, int16_t value) {
    // The member pointer lets one function serve both switches. note_vitals must follow the write,
    // as it does after other changes to the vitals; the debug rows write their field directly and
    // do not come through here.
    unit(t).*vital = value;
    t.b.state.note_vitals(t.b.state.current_unit);
    return Flow::Next;
}

// Adapts commands that return nothing. The table goes on even when the action changed nothing, as
// when "assign" meets a name it does not accept.
Flow next(void (*action)(Battle&), Turn& t) {
    action(t.b);
    return Flow::Next;
}

// The caller has already evaluated the test; the head serves to find the command. In "if random is
// 2 then beep" the head has 19 characters, so the command starts at character 21.
Flow fixed(Turn& t, std::string_view head, bool holds) { return fixed_head_condition(t.b, head, holds); }

// Compares with the word held in scan_result, so the spelling in the row must equal the stored one
// exactly.
Flow scan_found(Turn& t, std::string_view head, std::string_view result) {
    return fixed(t, head, unit(t).scan_result == result);
}

// The rows after "math" would pass over a line that begins with "math", but "math" always
// rewrites its line or faults, so no later row ever sees such a line.
constexpr Row kCommandTable[] = {
    {"move forward", Kind::Exact, [](Turn& t, std::string_view) { return move_command(t, MoveDirection::Forward); }},
    {"move backward", Kind::Exact, [](Turn& t, std::string_view) { return move_command(t, MoveDirection::Backward); }},
    {"assign", Kind::Prefix, [](Turn& t, std::string_view) { return next(assign_command, t); }},
    {"lay mines on", Kind::Exact, [](Turn& t, std::string_view) { return set_vital(t, &Unit::laying_mines, 1); }},
    {"launch missile", Kind::Exact, [](Turn& t, std::string_view) { launch_missile(t); return Flow::Next; }},
    {"if missile ready then", Kind::Prefix, [](Turn& t, std::string_view head) { return fixed(t, head, missile_ready(unit(t))); }, CommandRole::Condition},
    {"lay mines off", Kind::Exact, [](Turn& t, std::string_view) { return set_vital(t, &Unit::laying_mines, 0); }},
    {"turn right", Kind::Exact, [](Turn& t, std::string_view) { return turn_command(t, TurnDirection::Right); }},
    {"turn left", Kind::Exact, [](Turn& t, std::string_view) { return turn_command(t, TurnDirection::Left); }},
    {"if bump barrier then", Kind::Prefix, [](Turn& t, std::string_view head) { return fixed(t, head, unit(t).bumped == 1); }, CommandRole::Condition},
    {"goto", Kind::Prefix, [](Turn& t, std::string_view) { return goto_command(t); }, CommandRole::Goto},
    {"iff code", Kind::Prefix, [](Turn& t, std::string_view) { return next(iff_code_command, t); }},
    {"generate random", Kind::Exact, [](Turn& t, std::string_view) { return next(generate_random, t); }},
    {"raise shield", Kind::Exact, [](Turn& t, std::string_view) { return set_vital(t, &Unit::shield_up, 1); }},
    {"lower shield", Kind::Exact, [](Turn& t, std::string_view) { return set_vital(t, &Unit::shield_up, 0); }},
    {"beep", Kind::Exact, [](Turn& t, std::string_view) { return next(beep_command, t); }},
    {"if value", Kind::Prefix, [](Turn& t, std::string_view) { return value_condition(t.b); }, CommandRole::ValueCondition},
    {"debug on", Kind::Exact, [](Turn& t, std::string_view) { unit(t).debug_on = 1; return Flow::Next; }},
    {"debug off", Kind::Exact, [](Turn& t, std::string_view) { unit(t).debug_on = 0; return Flow::Next; }},
    {"math", Kind::Prefix, [](Turn& t, std::string_view) { return math_command(t.b); }, CommandRole::Math},
    {"if facing south then", Kind::Prefix, [](Turn& t, std::string_view head) { return fixed(t, head, unit(t).heading == kSouth); }, CommandRole::Condition},
    {"if facing north then", Kind::Prefix, [](Turn& t, std::string_view head) { return fixed(t, head, unit(t).heading == kNorth); }, CommandRole::Condition},
    {"if facing east then", Kind::Prefix, [](Turn& t, std::string_view head) { return fixed(t, head, unit(t).heading == kEast); }, CommandRole::Condition},
    {"if facing west then", Kind::Prefix, [](Turn& t, std::string_view head) { return fixed(t, head, unit(t).heading == kWest); }, CommandRole::Condition},
    {"if x coordinate is", Kind::Prefix, [](Turn& t, std::string_view) { return operator_condition(t.b, ComparedValue::XCoordinate); }, CommandRole::OperatorCondition, ComparedValue::XCoordinate},
    {"if y coordinate is", Kind::Prefix, [](Turn& t, std::string_view) { return operator_condition(t.b, ComparedValue::YCoordinate); }, CommandRole::OperatorCondition, ComparedValue::YCoordinate},
    {"if shield is up then", Kind::Prefix, [](Turn& t, std::string_view head) { return fixed(t, head, unit(t).shield_up == 1); }, CommandRole::Condition},
    {"if shield is down then", Kind::Prefix, [](Turn& t, std::string_view head) { return fixed(t, head, unit(t).shield_up == 0); }, CommandRole::Condition},
    {"attempt repairs", Kind::Exact, [](Turn& t, std::string_view) { return next(attempt_repairs, t); }},
    {"if damage is", Kind::Prefix, [](Turn& t, std::string_view) { return operator_condition(t.b, ComparedValue::Damage); }, CommandRole::OperatorCondition, ComparedValue::Damage},
    {"if fuel is", Kind::Prefix, [](Turn& t, std::string_view) { return operator_condition(t.b, ComparedValue::Fuel); }, CommandRole::OperatorCondition, ComparedValue::Fuel},
    {"if ammo is", Kind::Prefix, [](Turn& t, std::string_view) { return operator_condition(t.b, ComparedValue::Ammo); }, CommandRole::OperatorCondition, ComparedValue::Ammo},
    {"if random is 1 then", Kind::Prefix, [](Turn& t, std::string_view head) { return fixed(t, head, unit(t).random_value == 1); }, CommandRole::Condition},
    {"if random is 2 then", Kind::Prefix, [](Turn& t, std::string_view head) { return fixed(t, head, unit(t).random_value == 2); }, CommandRole::Condition},
    {"if random is 3 then", Kind::Prefix, [](Turn& t, std::string_view head) { return fixed(t, head, unit(t).random_value == 3); }, CommandRole::Condition},
    {"if random is 4 then", Kind::Prefix, [](Turn& t, std::string_view head) { return fixed(t, head, unit(t).random_value == 4); }, CommandRole::Condition},
    {"scan", Kind::Substring, [](Turn& t, std::string_view) {
         // Because the literal may stand anywhere, this row also matches lines such as "if scan
         // found mine then beep". It stands before the "if scan found" rows, so execute_scan is
         // called for such a line before its result is tested.
         execute_scan(t.b);
         // Set again after the scans, so the line counts as recognised whatever value they left in
         // line_consumed.
         t.b.state.line_consumed = kRecognised;
         return Flow::Next;
     }, CommandRole::Scan},
    {"if scan found barrier then", Kind::Prefix, [](Turn& t, std::string_view head) { return scan_found(t, head, "barrier"); }, CommandRole::Condition},
    {"if scan found mine then", Kind::Prefix, [](Turn& t, std::string_view head) { return scan_found(t, head, "mine"); }, CommandRole::Condition},
    {"if scan found enemy then", Kind::Prefix, [](Turn& t, std::string_view head) { return scan_found(t, head, "enemy"); }, CommandRole::Condition},
    {"if scan found friend then", Kind::Prefix, [](Turn& t, std::string_view head) { return scan_found(t, head, "friend"); }, CommandRole::Condition},
    {"if scan found flag then", Kind::Prefix, [](Turn& t, std::string_view head) { return scan_found(t, head, "flag"); }, CommandRole::Condition},
    {"if scan found nothing then", Kind::Prefix, [](Turn& t, std::string_view head) { return scan_found(t, head, "nothing"); }, CommandRole::Condition},
    {"if no ammo then", Kind::Prefix, [](Turn& t, std::string_view head) { return fixed(t, head, unit(t).ammo <= 0); }, CommandRole::Condition},
};

// Every literal has at least four characters; comparing the first and the fourth before the
// whole literal turns most rows away cheaply (the many "if " rows differ from the fourth on).
bool same_start(std::string_view trimmed, std::string_view literal) {
    // Reads index 3 without a check of its own, so callers must compare lengths first. "if fuel
    // is" and "if ammo is" already differ there, in 'f' and 'a'.
    return trimmed[0] == literal[0] && trimmed[3] == literal[3];
}

bool matches(const Row& row, std::string_view line, std::string_view trimmed) {
    const std::string_view literal = row.literal;
    switch (row.kind) {
        case Kind::Exact:
            // The order of the tests matters: equal lengths guarantee the four characters that
            // same_start reads.
            return trimmed.size() == literal.size() && same_start(trimmed, literal) && trimmed == literal;
        case Kind::Prefix:
            // No word boundary is required after the literal, so "gotox" passes the "goto" row
            // too.
            return trimmed.size() >= literal.size() && same_start(trimmed, literal) &&
                   trimmed.substr(0, literal.size()) == literal;
        case Kind::Substring: return contains(line, literal);
    }
    return false;
}

}  // namespace

// Keeps the index in same_start valid at compile time: a row with a shorter literal stops the
// build instead of reading past its end.
static_assert([] {
    for (const Row& row : kCommandTable)
        if (row.literal.size() < 4) return false;
    return true;
}());
// A 65th row would need a shift by 64 in matching_rows, which is undefined for a 64-bit word.
static_assert(std::size(kCommandTable) <= 64, "the rows of a line are kept as the bits of a 64-bit word");

// The returned views point at string literals, so they stay valid after the vector is gone.
std::vector<CommandRowMatch> command_table_rows() {
    std::vector<CommandRowMatch> rows;
    for (const Row& row : kCommandTable) rows.push_back({row.literal, row.role, row.compared});
    return rows;
}

// Uses the same test as matching_rows, so a caller that lists rows sees exactly the ones that
// would be selected for running.
std::vector<CommandRowMatch> matching_command_rows(std::string_view line) {
    std::vector<CommandRowMatch> found;
    const std::string_view trimmed = trim_spaces(line);
    if (trimmed.empty()) return found;
    for (const Row& row : kCommandTable)
        if (matches(row, line, trimmed)) found.push_back({row.literal, row.role, row.compared});
    return found;
}

// Bit k belongs to row k counted from 0: "turn left" is row 8 and gives the value 256. An empty
// line fails every check and gives 0.
uint64_t matching_rows(std::string_view line) {
    const std::string_view trimmed = trim_spaces(line);
    uint64_t rows = 0;
    for (size_t k = 0; k < std::size(kCommandTable); ++k)
        if (matches(kCommandTable[k], line, trimmed)) rows |= uint64_t{1} << k;
    return rows;
}

// The bits must come from the text now in current_line, since the rows are not checked again
// before they run.
Flow run_command_table(Turn& t, uint64_t rows) {
    BattleState& s = t.b.state;
    while (rows != 0) {
        // The lowest set bit is the earliest row, and subtracting 1 and masking clears it. With
        // bits 2 and 5 set, the word is 36: row 2 runs, 32 remains, then row 5 runs and the loop
        // ends.
        const Row& row = kCommandTable[std::countr_zero(rows)];
        rows &= rows - 1;
        // Marked before the row runs, so a different mark written by the command itself is not
        // overwritten.
        s.line_consumed = kRecognised;
        Flow flow = row.run(t, row.literal);
        // After NewSweep current_line holds another text and the remaining bits no longer describe
        // it, so they are dropped and execute_line sweeps again. EndCall ends the turn at once,
        // without close weapons or the drawing step.
        if (flow != Flow::Next) return flow;
    }
    // Also reached when no bit was set; line_consumed is then untouched, which lets execute_line
    // report an unrecognised command later.
    return Flow::Next;
}

}  // namespace cybrawl
