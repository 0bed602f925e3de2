/*
 * Converts text to numbers, rounds and narrows them to 16 bits, and does the plain text work
 * around them. Narrowing a double goes through to_int16, which answers nullopt for a value that
 * does not fit; to_int16_or_fault and add16 throw ExecutionFault instead, so a result never wraps
 * silently. No function keeps state between calls.
 */
#include "engine/numbers.h"

#include <cmath>
#include <limits>

namespace cybrawl {

// A tie goes to the even neighbour: 2.5 has the even floor 2 and gives 2, while -2.5 has the odd
// floor -3 and gives -2.
double round_half_even(double value) {
    double floor_value = std::floor(value);
    double diff = value - floor_value;
    if (diff < 0.5) return floor_value;
    if (diff > 0.5) return floor_value + 1.0;
    return std::fmod(floor_value, 2.0) == 0.0 ? floor_value : floor_value + 1.0;
}

namespace {

bool is_skippable(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// Reads &H / &O integers; `pos` points just after the letter.
double read_radix_integer(std::string_view text, size_t pos, int radix) {
    // Gathered as a double, so a long run of digits cannot wrap as an integer would.
    double value = 0.0;
    for (; pos < text.size(); ++pos) {
        char c = text[pos];
        if (is_skippable(c)) continue;
        int digit = -1;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (radix == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (radix == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        // A digit too large for the radix ends the number as well: "&O178" stops at the 8 and
        // gives 15.
        if (digit < 0 || digit >= radix) break;
        value = value * radix + digit;
    }
    return value;
}

}  // namespace

// Reads the number at the start and ignores the rest; blanks inside it are skipped, so "1 2.5.7"
// gives 12.5.
double numeric_prefix(std::string_view text) {
    size_t pos = 0;
    auto skip = [&] {
        while (pos < text.size() && is_skippable(text[pos])) ++pos;
    };
    skip();
    if (pos + 1 < text.size() && text[pos] == '&') {
        char kind = text[pos + 1];
        if (kind == 'h' || kind == 'H') return read_radix_integer(text, pos + 2, 16);
        if (kind == 'o' || kind == 'O') return read_radix_integer(text, pos + 2, 8);
        return 0.0;
    }
    std::string number;  // the digits gathered without blanks, for strtod
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        number += text[pos++];
        skip();
    }
    bool any_digit = false;
    bool seen_point = false;
    while (pos < text.size()) {
        char c = text[pos];
        if (is_skippable(c)) { ++pos; continue; }
        if (c >= '0' && c <= '9') { number += c; any_digit = true; ++pos; continue; }
        if (c == '.' && !seen_point) { number += c; seen_point = true; ++pos; continue; }
        break;
    }
    // A lone sign or point yields 0 here, before any exponent is looked at.
    if (!any_digit) return 0.0;
    // Exponent: E or D, optional sign, digits; only taken when at least one digit follows.
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E' || text[pos] == 'd' || text[pos] == 'D')) {
        // The exponent is collected apart and joined only when complete, so "5e+" still gives 5.
        // Its letter becomes "e" because strtod knows no D: "1D3" gives 1000.
        size_t look = pos + 1;
        std::string exponent = "e";
        while (look < text.size() && is_skippable(text[look])) ++look;
        if (look < text.size() && (text[look] == '+' || text[look] == '-')) exponent += text[look++];
        bool exponent_digit = false;
        while (look < text.size()) {
            char c = text[look];
            if (is_skippable(c)) { ++look; continue; }
            if (c >= '0' && c <= '9') { exponent += c; exponent_digit = true; ++look; continue; }
            break;
        }
        if (exponent_digit) number += exponent;
    }
    return std::strtod(number.c_str(), nullptr);
}

std::optional<int16_t> to_int16(double value) {
    if (!std::isfinite(value)) return std::nullopt;
    double rounded = round_half_even(value);
    // Tested after rounding and before the cast: 32767.4 fits as 32767, but 32767.5 rounds to
    // 32768 and is refused.
    if (rounded < -32768.0 || rounded > 32767.0) return std::nullopt;
    return static_cast<int16_t>(rounded);
}

int16_t to_int16_or_fault(double value) {
    auto result = to_int16(value);
    if (!result) throw ExecutionFault("16-bit overflow");
    return *result;
}

int16_t add16(int value, int delta) {
    // Summed as int, so 16-bit operands cannot overflow before the range test.
    int sum = value + delta;
    if (sum < std::numeric_limits<int16_t>::min() || sum > std::numeric_limits<int16_t>::max())
        throw ExecutionFault("16-bit overflow");
    return static_cast<int16_t>(sum);
}

int16_t sub16(int value, int delta) { return add16(value, -delta); }

std::string macro_text(long long value) { return std::to_string(value); }

std::string report_text(long long value) {
    // A blank stands where a minus sign would: 5 gives " 5", -5 gives "-5".
    return value >= 0 ? " " + std::to_string(value) : std::to_string(value);
}

std::string to_lower_ascii(std::string_view text) {
    std::string lowered(text);
    for (char& c : lowered)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lowered;
}

// The result views the caller's characters, which must outlive it; tabs and line ends stay.
std::string_view trim_spaces(std::string_view text) {
    size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// substr stops at the end of the text, so a text shorter than the prefix simply compares unequal.
bool starts_with(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

bool iequals_ascii(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

}  // namespace cybrawl
