// The if ... then forms of the command table. A holding test replaces current_line by the
// guarded command and asks for a new sweep; a failing test leaves everything as it was.
// The readings of each form are public so the program checker sees a line as the tests do.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "ai/turn.h"

namespace cybrawl {

// A condition with a fixed head: the command starts at character (head length + 2).
Flow fixed_head_condition(Battle& b, std::string_view head, bool holds);
std::string_view fixed_head_command(std::string_view line, std::string_view head);

// The forms that read a one-character operator and a two-digit number at fixed positions.
enum class ComparedValue { XCoordinate, YCoordinate, Damage, Fuel, Ammo };
Flow operator_condition(Battle& b, ComparedValue value);

// What such a form reads from `line`: the operator character ('\0' past the end), the two
// characters of the number and their value, and the guarded command, trimmed.
struct OperatorReading {
    char op = '\0';
    std::string_view number_text;
    double number = 0;
    std::string_view command;
};
OperatorReading read_operator_form(std::string_view line, ComparedValue value);

// "if value a op b then command", word by word.
Flow value_condition(Battle& b);
// Its operators: > < = <> >= <= => =<; any other word never holds.
bool is_value_operator(std::string_view op);
// Its guarded command: words 7..n of the line split into token_buffer, joined by single
// spaces and trimmed, written into `out`.
void value_condition_command(const BattleState& s, int n, std::string& out);

}  // namespace cybrawl
