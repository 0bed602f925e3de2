#include "base/numbers.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace cybrawl {

namespace {

bool is_skippable(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Reads the digits of an &H / &O integer from `pos` on, skipping blanks like the decimal form.
double read_radix_integer(std::string_view text, size_t pos, int radix) {
    double value = 0.0;
    for (; pos < text.size(); ++pos) {
        char c = text[pos];
        if (is_skippable(c)) continue;
        int digit = -1;
        if (is_digit(c)) digit = c - '0';
        else if (radix == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (radix == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        if (digit < 0 || digit >= radix) break;
        value = value * radix + digit;
    }
    return value;
}

// Value of an out-of-range decimal number: infinity when it is too large, zero when too small.
// `mantissa` holds digits and at most one point; `exponent` is the (saturated) exponent.
double out_of_range_value(std::string_view mantissa, long long exponent, bool negative) {
    long long point = static_cast<long long>(mantissa.find('.'));
    if (point < 0) point = static_cast<long long>(mantissa.size());
    for (size_t i = 0; i < mantissa.size(); ++i) {
        if (mantissa[i] == '.' || mantissa[i] == '0') continue;
        long long position = static_cast<long long>(i);
        long long magnitude = (position < point ? point - position - 1 : point - position) + exponent;
        if (magnitude > 0) return negative ? -HUGE_VAL : HUGE_VAL;
        break;
    }
    return negative ? -0.0 : 0.0;
}

// Most texts a program reads are short whole numbers ("12", "-3"): read them directly. Nothing
// when the text needs the full rule (blanks, a point, an exponent, &H, more than 15 digits).
std::optional<double> plain_integer(std::string_view text) {
    size_t pos = 0;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) negative = text[pos++] == '-';
    const size_t first_digit = pos;
    int64_t value = 0;
    while (pos < text.size() && is_digit(text[pos])) {
        if (pos - first_digit == 15) return std::nullopt;  // beyond the exact digits of a double
        value = value * 10 + (text[pos++] - '0');
    }
    if (pos == first_digit) return std::nullopt;
    if (pos < text.size()) {
        char c = text[pos];
        if (is_skippable(c) || c == '.' || c == 'e' || c == 'E' || c == 'd' || c == 'D') return std::nullopt;
    }
    double magnitude = static_cast<double>(value);
    return negative ? -magnitude : magnitude;
}

}  // namespace

double numeric_prefix(std::string_view text) {
    if (auto integer = plain_integer(text)) return *integer;
    size_t pos = 0;
    auto skip = [&] {
        while (pos < text.size() && is_skippable(text[pos])) ++pos;
    };
    skip();
    if (pos < text.size() && text[pos] == '&') {
        ++pos;
        skip();
        if (pos >= text.size()) return 0.0;
        char kind = text[pos];
        if (kind == 'h' || kind == 'H') return read_radix_integer(text, pos + 1, 16);
        if (kind == 'o' || kind == 'O') return read_radix_integer(text, pos + 1, 8);
        return 0.0;
    }
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    // The digits gathered without blanks; converted by from_chars, which ignores the locale.
    char mantissa[128];
    size_t length = 0;
    size_t dropped_integer_digits = 0;  // integer digits beyond the buffer, kept as a power of ten
    bool any_digit = false;
    bool seen_point = false;
    while (pos < text.size()) {
        char c = text[pos];
        if (is_skippable(c)) { ++pos; continue; }
        if (is_digit(c) || (c == '.' && !seen_point)) {
            if (c == '.') seen_point = true;
            else any_digit = true;
            bool leading_zero = c == '0' && length == 0;  // dropped so long texts keep their value
            if (leading_zero) { ++pos; continue; }
            if (length < sizeof mantissa) mantissa[length++] = c;
            else if (!seen_point) ++dropped_integer_digits;
            ++pos;
            continue;
        }
        break;
    }
    if (!any_digit) return 0.0;
    // Exponent: E or D, optional sign, digits; only taken when at least one digit follows.
    long long exponent = 0;
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E' || text[pos] == 'd' || text[pos] == 'D')) {
        size_t look = pos + 1;
        while (look < text.size() && is_skippable(text[look])) ++look;
        bool exponent_negative = false;
        if (look < text.size() && (text[look] == '+' || text[look] == '-')) exponent_negative = text[look++] == '-';
        bool exponent_digit = false;
        long long digits = 0;
        for (; look < text.size(); ++look) {
            char c = text[look];
            if (is_skippable(c)) continue;
            if (!is_digit(c)) break;
            exponent_digit = true;
            if (digits < 1000000) digits = digits * 10 + (c - '0');  // far beyond any double
        }
        if (exponent_digit) exponent = exponent_negative ? -digits : digits;
    }
    exponent += static_cast<long long>(dropped_integer_digits);

    char number[160];
    size_t n = 0;
    if (negative) number[n++] = '-';
    number[n++] = '0';
    for (size_t i = 0; i < length; ++i) number[n++] = mantissa[i];
    number[n++] = 'e';
    n = static_cast<size_t>(std::to_chars(number + n, number + sizeof number, exponent).ptr - number);
    double value = 0.0;
    auto [end, error] = std::from_chars(number, number + n, value);
    (void)end;
    if (error == std::errc::result_out_of_range)
        return out_of_range_value(std::string_view(mantissa, length), exponent, negative);
    return value;
}

std::optional<int16_t> to_int16(double value) {
    if (!std::isfinite(value)) return std::nullopt;
    double rounded = round_half_even(value);
    if (rounded < -32768.0 || rounded > 32767.0) return std::nullopt;
    return static_cast<int16_t>(rounded);
}

int16_t to_int16_or_fault(double value) {
    auto result = to_int16(value);
    if (!result) throw ExecutionFault("16-bit overflow");
    return *result;
}

int16_t add16(int value, int delta) {
    int sum = value + delta;
    if (sum < std::numeric_limits<int16_t>::min() || sum > std::numeric_limits<int16_t>::max())
        throw ExecutionFault("16-bit overflow");
    return static_cast<int16_t>(sum);
}

int16_t sub16(int value, int delta) { return add16(value, -delta); }

std::string macro_text(long long value) { return std::to_string(value); }

void append_macro_text(std::string& text, long long value) {
    char digits[24];
    auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    text.append(digits, end);
}

std::string report_text(long long value) {
    return value >= 0 ? " " + std::to_string(value) : std::to_string(value);
}

std::string to_lower_ascii(std::string_view text) {
    std::string lowered(text);
    for (char& c : lowered)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lowered;
}

std::string_view trim_spaces(std::string_view text) {
    size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

void trim_spaces_in_place(std::string& text) {
    const std::string_view trimmed = trim_spaces(text);
    const size_t first = trimmed.empty() ? 0 : static_cast<size_t>(trimmed.data() - text.data());
    text.resize(first + trimmed.size());
    text.erase(0, first);
}

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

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
