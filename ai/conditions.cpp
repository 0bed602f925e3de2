/*
 * Evaluates the "if" commands and, when one holds, replaces the current line with the command it
 * guards. There are three forms: a fixed head whose truth the caller passes in, an operator and
 * number at fixed character positions, and a comparison split into words. All three end alike: a
 * failed condition returns Flow::Next, while a met one cuts the line and asks for a new sweep, so
 * conditions can be nested in one line. The reading functions are separate from the executing ones
 * and can be used without running anything.
 */
#include "ai/conditions.h"

#include <algorithm>

#include "ai/line_words.h"
#include "base/debug_trace.h"
#include "base/grid_access.h"
#include "base/numbers.h"

namespace cybrawl {

namespace {

// The met-condition step: the guarded command becomes the line and is swept from the top.
Flow condition_met(Battle& b) {
    // Callers must already have cut the line, as it goes into the trace as the command to execute.
    BattleState& s = b.state;
    s.debug_message.assign(">>> condition met executing command: ");
    s.debug_message += s.current_line;
    append_trace(b);
    // The guarded command has not been matched yet, so the mark left by the "if" row is taken
    // back.
    s.line_consumed = kUnrecognised;
    return Flow::NewSweep;
}

// Keeps current_line from 1-based character `first` on (nothing when it is shorter).
void keep_from(std::string& line, std::size_t first) {
    // `first` must be at least 1. The minimum keeps a short line from making erase throw.
    line.erase(0, std::min(first - 1, line.size()));
}

// Character `position` (1-based) of the line, or '\0' past its end.
char character_at(std::string_view line, std::size_t position) {
    // The '\0' matches no operator, so a line that is too short makes its condition fail.
    return position <= line.size() ? line[position - 1] : '\0';
}

bool compare(char op, double v, double t) {
    switch (op) {
        case '>': return v > t;
        case '<': return v < t;
        case '=': return v == t;
        default: return false;
    }
}

// The operators of "if value" and the orderings of a and b for which each holds.
struct ValueOperator {
    std::string_view text;
    bool less, equal, greater;
};
// Each row says whether the operator holds for a below, equal to and above b. For 5 and 3, ">="
// takes the third flag, which is true. "=>" and "=<" are accepted as other spellings.
constexpr ValueOperator kValueOperators[] = {
    {">", false, false, true}, {"<", true, false, false}, {"=", false, true, false}, {"<>", true, false, true},
    {">=", false, true, true}, {"<=", true, true, false}, {"=>", false, true, true}, {"=<", true, true, false},
};

bool compare(std::string_view op, double a, double b) {
    for (const ValueOperator& o : kValueOperators)
        if (o.text == op) return a < b ? o.less : a == b ? o.equal : a > b ? o.greater : false;
    return false;
}

struct OperatorForm {
    std::size_t operator_at;  // the number takes the two characters two places further on
    std::size_t remainder_from;
};

// In "if fuel is > 50 then beep" the operator is character 12, the number 14 and 15, and the rest
// starts at 21 with a space. With a one-digit number everything after it moves up by one, and
// character 21 is the command's first letter.
OperatorForm form_of(ComparedValue value) {
    switch (value) {
        case ComparedValue::XCoordinate:
        case ComparedValue::YCoordinate: return {20, 29};
        case ComparedValue::Damage: return {14, 23};
        case ComparedValue::Fuel:
        case ComparedValue::Ammo: return {12, 21};
    }
    return {};
}

}  // namespace

std::string_view fixed_head_command(std::string_view line, std::string_view head) {
    // Skips the head and one separator: "if no ammo then beep" gives "beep". fixed_head_condition
    // cuts at the same place, so the two must change together.
    return line.substr(std::min(head.size() + 1, line.size()));
}

OperatorReading read_operator_form(std::string_view line, ComparedValue value) {
    const OperatorForm form = form_of(value);
    OperatorReading reading;
    reading.op = character_at(line, form.operator_at);
    const std::size_t number_at = form.operator_at + 2;
    // Just two characters are taken, so a number is limited to two digits.
    if (line.size() >= number_at) reading.number_text = line.substr(number_at - 1, 2);
    reading.number = numeric_prefix(reading.number_text);
    reading.command = trim_spaces(line.substr(std::min(form.remainder_from - 1, line.size())));
    return reading;
}

bool is_value_operator(std::string_view op) {
    for (const ValueOperator& o : kValueOperators)
        if (o.text == op) return true;
    return false;
}

// Needs the words that split_words left in `s`, with `n` its result. Words 1 to 6 are the
// condition, as in "if value 3 > 2 then"; with fewer than seven words `out` is empty.
// value_condition passes current_line as `out`, so the split must come before this call.
void value_condition_command(const BattleState& s, int n, std::string& out) {
    out.clear();
    for (int k = 7; k <= n; ++k) {
        if (k > 7) out += ' ';
        out += word_at(s, n, k);
    }
    trim_spaces_in_place(out);
}

Flow fixed_head_condition(Battle& b, std::string_view head, bool holds) {
    if (!holds) return Flow::Next;
    keep_from(b.state.current_line, head.size() + 2);
    return condition_met(b);
}

Flow operator_condition(Battle& b, ComparedValue value) {
    BattleState& s = b.state;
    const Unit& u = s.current();
    const std::string& line = s.current_line;
    const OperatorReading reading = read_operator_form(line, value);
    const double n = reading.number;
    double v = 0.0;
    double threshold = n;
    switch (value) {
        case ComparedValue::XCoordinate: v = cell_of_unit(s, s.current_unit).column; break;
        case ComparedValue::YCoordinate: v = cell_of_unit(s, s.current_unit).row; break;
        case ComparedValue::Damage:
            v = u.damage;
            // The number is a percentage of the maximum: with max_damage 200, a 50 means a
            // threshold of 100. Fuel is measured likewise against the starting fuel, while ammo
            // and coordinates are compared directly.
            threshold = static_cast<double>(s.max_damage) * n / 100.0;
            break;
        case ComparedValue::Fuel:
            v = u.fuel;
            threshold = numeric_prefix(b.settings.starting_fuel) * n / 100.0;
            break;
        case ComparedValue::Ammo: v = u.ammo; break;
    }
    if (!compare(reading.op, v, threshold)) return Flow::Next;
    // Done only after the comparison, so a failed condition leaves the line whole for the later
    // rows.
    keep_from(s.current_line, form_of(value).remainder_from);
    trim_spaces_in_place(s.current_line);
    return condition_met(b);
}

Flow value_condition(Battle& b) {
    BattleState& s = b.state;
    // Has to come first, since word_at reads the words this call prepares.
    const int n = split_words(s);
    double a = numeric_prefix(word_at(s, n, 3));
    double c = numeric_prefix(word_at(s, n, 5));
    if (!compare(trim_spaces(word_at(s, n, 4)), a, c)) return Flow::Next;
    value_condition_command(s, n, s.current_line);
    return condition_met(b);
}

}  // namespace cybrawl
