// "math vN = a op b": arithmetic in double precision whose result "assign" then stores.
#pragma once

#include <cstddef>
#include <string_view>

#include "ai/turn.h"

namespace cybrawl {

// Rewrites current_line into "assign vN <result>" for a new sweep.
Flow math_command(Battle& b);

// A result as the language writes it: up to 15 significant digits, no zero before the point
// ('.5', '-.25'); exponent form ('1E+15', '-2.5E-07') from 1E+15 up and below 1E-04.
struct MathText {
    char chars[32];
    std::size_t size = 0;
    std::string_view view() const { return {chars, size}; }
};
MathText math_result_text(double value);

}  // namespace cybrawl
