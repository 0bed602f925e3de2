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

size_t skip_blanks(std::string_view text, size_t pos) {
    while (pos < text.size() && is_skippable(text[pos])) ++pos;
    return pos;
}

// "&H..." or "&O..." from just past the '&'; any other letter reads as zero.
double radix_prefix(std::string_view text, size_t pos) {
    pos = skip_blanks(text, pos);
    if (pos >= text.size()) return 0.0;
    const char kind = text[pos];
    if (kind == 'h' || kind == 'H') return read_radix_integer(text, pos + 1, 16);
    if (kind == 'o' || kind == 'O') return read_radix_integer(text, pos + 1, 8);
    return 0.0;
}

// The digits and point of a decimal number, gathered without blanks.
struct Mantissa {
    char digits[128];
    size_t length = 0;
    size_t dropped_integer_digits = 0;  // integer digits beyond the buffer, kept as a power of ten
    bool any_digit = false;
};

// Reads from `pos` up to the first character that is no digit, no blank and no first point.
Mantissa read_mantissa(std::string_view text, size_t& pos) {
    Mantissa m;
    bool seen_point = false;
    for (; pos < text.size(); ++pos) {
        const char c = text[pos];
        if (is_skippable(c)) continue;
        if (!is_digit(c) && (c != '.' || seen_point)) break;
        if (c == '.') seen_point = true;
        else m.any_digit = true;
        if (c == '0' && m.length == 0) continue;  // leading zeros are dropped so long texts keep their value
        if (m.length < sizeof m.digits) m.digits[m.length++] = c;
        else if (!seen_point) ++m.dropped_integer_digits;
    }
    return m;
}

// The exponent at `pos`: E or D, an optional sign, digits; 0 unless at least one digit follows.
long long read_exponent(std::string_view text, size_t pos) {
    if (pos >= text.size()) return 0;
    const char e = text[pos];
    if (e != 'e' && e != 'E' && e != 'd' && e != 'D') return 0;
    size_t look = skip_blanks(text, pos + 1);
    bool negative = false;
    if (look < text.size() && (text[look] == '+' || text[look] == '-')) negative = text[look++] == '-';
    bool any_digit = false;
    long long digits = 0;
    for (; look < text.size(); ++look) {
        const char c = text[look];
        if (is_skippable(c)) continue;
        if (!is_digit(c)) break;
        any_digit = true;
        if (digits < 1000000) digits = digits * 10 + (c - '0');  // far beyond any double
    }
    if (!any_digit) return 0;
    return negative ? -digits : digits;
}

// The mantissa's value times ten to `exponent`, converted by from_chars, which ignores the locale.
double decimal_value(const Mantissa& m, long long exponent, bool negative) {
    exponent += static_cast<long long>(m.dropped_integer_digits);
    char number[160];
    size_t n = 0;
    if (negative) number[n++] = '-';
    number[n++] = '0';
    for (size_t i = 0; i < m.length; ++i) number[n++] = m.digits[i];
    number[n++] = 'e';
    n = static_cast<size_t>(std::to_chars(number + n, number + sizeof number, exponent).ptr - number);
    double value = 0.0;
    if (std::from_chars(number, number + n, value).ec == std::errc::result_out_of_range)
        return out_of_range_value(std::string_view(m.digits, m.length), exponent, negative);
    return value;
}

}  // namespace

double numeric_prefix(std::string_view text) {
    if (auto integer = plain_integer(text)) return *integer;
    size_t pos = skip_blanks(text, 0);
    if (pos < text.size() && text[pos] == '&') return radix_prefix(text, pos + 1);
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) negative = text[pos++] == '-';
    const Mantissa mantissa = read_mantissa(text, pos);
    if (!mantissa.any_digit) return 0.0;
    return decimal_value(mantissa, read_exponent(text, pos), negative);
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
