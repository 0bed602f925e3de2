/*
 * Computes "math" lines and writes the result as text. math_command splits the line, evaluates its
 * operator pairs in double precision and turns the line into an "assign" that carries the text
 * from math_result_text. Division by zero and results that are not finite end in an ExecutionFault
 * before current_line is rewritten, though the split has already added its space.
 */
#include "ai/math_command.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "ai/line_words.h"
#include "base/numbers.h"

namespace cybrawl {

namespace {

constexpr int kSignificantDigits = 15;

// Neither this nor put_zeros checks for room. The longest text built from them, sign, 15 digits,
// point and a three-digit exponent, has 22 characters and fits the 32.
void put(MathText& t, std::string_view text) {
    for (char c : text) t.chars[t.size++] = c;
}

void put_zeros(MathText& t, int count) {
    for (int i = 0; i < count; ++i) t.chars[t.size++] = '0';
}

double apply(char op, double a, double b) {
    switch (op) {
        case '+': return a + b;
        case '-': return a - b;
        case '*': return a * b;
        // Stands for '/' alone, since the caller lets only the four operators through.
        default:
            if (b == 0.0) throw ExecutionFault("division by zero");
            return a / b;
    }
}

bool is_operator(std::string_view word) {
    return word == "+" || word == "-" || word == "*" || word == "/";
}

}  // namespace

MathText math_result_text(double value) {
    MathText t;
    if (value == 0.0) {  // minus zero too
        put(t, "0");
        return t;
    }
    // Whole numbers below 1E+15 keep all their digits and need no exponent: their digits are
    // the text (the usual results of unit arithmetic).
    if (std::fabs(value) < 1e15 && value == std::trunc(value)) {
        t.size = static_cast<std::size_t>(
            std::to_chars(t.chars, t.chars + sizeof t.chars, static_cast<long long>(value)).ptr - t.chars);
        return t;
    }
    // Round to 15 significant digits first: the rounding can carry into the exponent.
    char scientific[32];
    auto end = std::to_chars(scientific, scientific + sizeof scientific, std::fabs(value),
                             std::chars_format::scientific, kSignificantDigits - 1).ptr;
    std::string_view text(scientific, end - scientific);  // d.dddddddddddddde+XX
    size_t e_at = text.find('e');
    // Steps over a plus sign, which from_chars does not accept, but keeps a minus as part of the
    // number.
    size_t exponent_at = e_at + (text[e_at + 1] == '+' ? 2 : 1);
    int exponent = 0;
    std::from_chars(text.data() + exponent_at, end, exponent);
    char digits[kSignificantDigits];
    int count = 0;
    for (char c : text.substr(0, e_at))
        if (c != '.') digits[count++] = c;
    while (count > 1 && digits[count - 1] == '0') --count;
    std::string_view significant(digits, count);

    if (value < 0) put(t, "-");
    // 0.00001 has exponent -5 and becomes "1E-05", while 0.0001 with -4 is still written as
    // ".0001".
    if (exponent >= kSignificantDigits || exponent <= -5) {
        put(t, significant.substr(0, 1));
        if (count > 1) {
            put(t, ".");
            put(t, significant.substr(1));
        }
        put(t, exponent < 0 ? "E-" : "E+");
        int magnitude = std::abs(exponent);
        if (magnitude < 10) put(t, "0");
        char exponent_digits[8];
        auto exponent_end = std::to_chars(exponent_digits, exponent_digits + sizeof exponent_digits, magnitude).ptr;
        put(t, std::string_view(exponent_digits, exponent_end - exponent_digits));
    } else if (exponent >= 0) {
        int whole = exponent + 1;
        // Reached when rounding removes the fraction: 99999999999999.98 becomes digit 1 with
        // exponent 14, so 14 zeros follow it.
        if (count <= whole) {
            put(t, significant);
            put_zeros(t, whole - count);
        } else {
            put(t, significant.substr(0, whole));
            put(t, ".");
            put(t, significant.substr(whole));
        }
    } else {
        put(t, ".");
        // 0.0025 has exponent -3, so two zeros go before "25", giving ".0025".
        put_zeros(t, -exponent - 1);
        put(t, significant);
    }
    return t;
}

Flow math_command(Battle& b) {
    BattleState& s = b.state;
    const int n = split_words(s);
    // Every operator pair replaces the result, so the last pair wins; unset counts as 0.
    double result = 0.0;
    // Operands sit at even words and operators between them. "math v1 = 2 + 3 * 4" computes 2 + 3,
    // then 3 * 4, and yields 12: no running total is kept, yet a fault in an earlier pair still
    // stops the line.
    for (int k = 4; k <= n; k += 2) {
        std::string_view op = word_at(s, n, k + 1);
        if (!is_operator(op)) continue;
        result = apply(op[0], numeric_prefix(word_at(s, n, k)), numeric_prefix(word_at(s, n, k + 2)));
        if (!std::isfinite(result)) throw ExecutionFault("result beyond a double");
    }
    MathText text = math_result_text(result);
    s.current_line.assign("assign ");
    // Still readable after the line was overwritten, because words point into split_text.
    s.current_line += word_at(s, n, 2);
    s.current_line += ' ';
    s.current_line += text.view();
    s.line_consumed = kUnrecognised;
    return Flow::NewSweep;
}

}  // namespace cybrawl
