// The game's number rules: rounding, reading the number at the start of a text, the two text
// forms of a number, and 16-bit arithmetic that faults instead of wrapping.
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace cybrawl {

// An execution fault of a unit's program line: the interpreter ends the unit's turn.
class ExecutionFault : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Nearest integer, ties to even (2.5 -> 2, 3.5 -> 4, -2.5 -> -2). A value that rounds to zero
// gives +0, except -0 itself. Inline: every cell of a position goes through it.
inline double round_half_even(double value) {
    double rounded = std::nearbyint(value);  // the default rounding mode: to nearest, ties to even
    if (rounded == 0.0 && value != 0.0) return 0.0;
    return rounded;
}

// The value of the longest leading part of `text` that reads as a number; 0 when none.
// Blanks, tabs and line feeds inside the number are skipped; E or D exponents; &H hex, &O octal
// (their plain value: "&HFFFF" is 65535). The decimal point is always ".", whatever the locale.
// A number too large for a double reads as an infinity, which to_int16 refuses.
double numeric_prefix(std::string_view text);

// round_half_even(value) as int16, or nothing when it lies outside -32768..32767.
std::optional<int16_t> to_int16(double value);
// The same, throwing ExecutionFault when out of range.
int16_t to_int16_or_fault(double value);

// Checked 16-bit arithmetic for game fields.
int16_t add16(int value, int delta);
int16_t sub16(int value, int delta);

// Digits with "-" when negative, no leading blank.
std::string macro_text(long long value);
// The same, appended to `text` (no temporary string).
void append_macro_text(std::string& text, long long value);
// A leading blank for zero and above, "-" for negative numbers, then the digits.
std::string report_text(long long value);

// ASCII-only helpers: the game never lower-cases or trims by locale, and trims spaces only.
std::string to_lower_ascii(std::string_view text);
std::string_view trim_spaces(std::string_view text);
// trim_spaces on the text itself.
void trim_spaces_in_place(std::string& text);
bool contains(std::string_view text, std::string_view part);
bool starts_with(std::string_view text, std::string_view prefix);
bool iequals_ascii(std::string_view a, std::string_view b);

}  // namespace cybrawl
