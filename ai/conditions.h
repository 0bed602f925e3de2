// The if ... then forms of the command table. A holding test replaces current_line by the
// guarded command and asks for a new sweep; a failing test leaves everything as it was.
#pragma once

#include <cstddef>
#include <string_view>

#include "ai/turn.h"

namespace cybrawl {

// A condition with a fixed head: the command starts at character (head length + 2).
Flow fixed_head_condition(Battle& b, std::string_view head, bool holds);

// The forms that read a one-character operator and a two-digit number at fixed positions.
enum class ComparedValue { XCoordinate, YCoordinate, Damage, Fuel, Ammo };
Flow operator_condition(Battle& b, ComparedValue value);

// "if value a op b then command", word by word.
Flow value_condition(Battle& b);

}  // namespace cybrawl
