#include <gtest/gtest.h>

#include <clocale>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "base/numbers.h"

using namespace cybrawl;

TEST(RoundHalfEven, TiesGoToEven) {
    struct Case { double in; double out; } cases[] = {
        {2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4}, {0.5, 0}, {1.5, 2}, {2.4999, 2}, {2.5001, 3}, {-0.4, 0},
    };
    for (auto c : cases) EXPECT_EQ(round_half_even(c.in), c.out) << c.in;
}

// The rounding as it was first written, with floor and fmod: the table below holds the fast
// form to it bit for bit, the sign of zero included.
double floor_round_half_even(double value) {
    double floor_value = std::floor(value);
    double diff = value - floor_value;
    if (diff < 0.5) return floor_value;
    if (diff > 0.5) return floor_value + 1.0;
    return std::fmod(floor_value, 2.0) == 0.0 ? floor_value : floor_value + 1.0;
}

bool same_bits(double a, double b) {
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    return a == b && std::signbit(a) == std::signbit(b);
}

TEST(RoundHalfEven, MatchesTheFloorRuleOnALargeTable) {
    std::vector<double> values = {0.0, -0.0, 0.5, -0.5, 1.5, -1.5, 0.49999999999999994, -0.49999999999999994,
                                  4503599627370495.5, -4503599627370495.5, 9007199254740993.0, 1e300, -1e300,
                                  INFINITY, -INFINITY, NAN};
    for (int i = -20000; i <= 20000; ++i) {
        values.push_back(i / 4.0);   // every quarter: ties and near ties
        values.push_back(i / 10.0);  // tenths, which are never exact
        values.push_back(i * 207.0 / 203.0);
    }
    std::mt19937_64 gen(15);
    std::uniform_real_distribution<double> wide(-70000.0, 70000.0);
    for (int i = 0; i < 100000; ++i) values.push_back(wide(gen));
    for (double v : values)
        EXPECT_TRUE(same_bits(round_half_even(v), floor_round_half_even(v))) << v;
}

TEST(NumericPrefix, ReadsTheLongestLeadingNumber) {
    struct Case { const char* text; double value; } cases[] = {
        {"", 0},
        {"abc", 0},
        {"x12", 0},
        {"42", 42},
        {"  42", 42},
        {"42abc", 42},
        {"1 2", 12},                 // blanks inside the number are skipped
        {"1\t2\n3", 123},            // so are tabs and line feeds
        {"\t\n 7", 7},
        {"1\r2", 1},                 // a carriage return is not skipped
        {"-5", -5},
        {"+5", 5},
        {"- 5", -5},
        {"--5", 0},
        {"+-5", 0},
        {"-", 0},
        {"5-3", 5},
        {"3.25", 3.25},
        {".5", 0.5},
        {"-.5", -0.5},
        {"5.", 5},
        {".", 0},
        {"1.2.3", 1.2},
        {"1 . 5", 1.5},
        {"1e3", 1000},
        {"1E3", 1000},
        {"1d3", 1000},
        {"1D-2", 0.01},
        {"2.5e+1", 25},
        {"1 e 3", 1000},
        {"1e", 1},                   // an exponent needs a digit
        {"1e-", 1},
        {"1ex", 1},
        {"e5", 0},
        {"1e2.5", 100},
        {"12,345", 12},
        {"0007", 7},
        {"&H1F", 31},
        {"&h1f", 31},
        {"&HFF FF", 65535},
        {"& H10", 16},
        {"&HG", 0},
        {"&H", 0},
        {"&O17", 15},
        {"&o778", 63},               // 8 is not an octal digit
        {"&", 0},
        {"&X1", 0},
        {"-&H10", 0},                // the sign belongs to decimal numbers only
        {"chksum", 0},
        {"  9359 ", 9359},
    };
    for (auto c : cases) EXPECT_DOUBLE_EQ(numeric_prefix(c.text), c.value) << '"' << c.text << '"';
}

TEST(NumericPrefix, ExtremeTextsStayFinitelyDefined) {
    EXPECT_TRUE(std::isinf(numeric_prefix("1e400")));
    EXPECT_GT(numeric_prefix("1e400"), 0);
    EXPECT_LT(numeric_prefix("-9e999999999999"), 0);
    EXPECT_EQ(numeric_prefix("1e-400"), 0.0);
    // Leading zeros and very long digit runs keep their value.
    EXPECT_DOUBLE_EQ(numeric_prefix(std::string(300, '0') + "5"), 5);
    EXPECT_DOUBLE_EQ(numeric_prefix("1" + std::string(200, '0')), 1e200);
    EXPECT_DOUBLE_EQ(numeric_prefix("1" + std::string(200, '0') + "e-199"), 10.0);
}

// Short whole numbers take a shortcut; a leading blank sends the same text the long way, which
// must give the same double (sign of zero included) for every shape of text around the digits.
TEST(NumericPrefix, ShortWholeNumbersReadAsTheFullRuleReadsThem) {
    const char* signs[] = {"", "-", "+"};
    const char* tails[] = {"", " ", "x", ".", ".5", "e2", "E-1", "d3", "D", " 7", "\t1", "\n2", "\r", ",5", "-3",
                           "+1", ":", "&H1", "abc", "then goto x"};
    std::mt19937_64 gen(15);
    int compared = 0;
    for (const char* sign : signs) {
        for (int digits = 1; digits <= 18; ++digits) {
            for (int draw = 0; draw < 40; ++draw) {
                std::string number;
                for (int d = 0; d < digits; ++d) number += static_cast<char>('0' + gen() % 10);
                if (draw == 0) number.assign(static_cast<size_t>(digits), '0');
                for (const char* tail : tails) {
                    std::string text = std::string(sign) + number + tail;
                    double fast = numeric_prefix(text);
                    double full = numeric_prefix(" " + text);
                    ++compared;
                    ASSERT_TRUE(same_bits(fast, full)) << '"' << text << '"';
                }
            }
        }
    }
    EXPECT_EQ(compared, 3 * 18 * 40 * 20);
}

// Canonical decimal texts read exactly as the C library reads them, across the whole exponent
// range (the exponent is rebuilt as text on the way to the conversion).
TEST(NumericPrefix, CanonicalDecimalsMatchStrtod) {
    std::mt19937_64 gen(16);
    std::uniform_int_distribution<int> exponent(-340, 340);
    std::uniform_int_distribution<int> length(1, 20);
    for (int i = 0; i < 50000; ++i) {
        std::string text = gen() % 2 ? "-" : "";
        int n = length(gen);
        for (int d = 0; d < n; ++d) text += static_cast<char>('0' + gen() % 10);
        if (gen() % 2) text += "." + std::to_string(gen() % 100000);
        if (gen() % 3) text += "e" + std::to_string(exponent(gen));
        double expected = std::strtod(text.c_str(), nullptr);
        // Beyond the normal range the rule gives its own values (tested above).
        if (std::isinf(expected) || std::fabs(expected) < DBL_MIN) continue;
        ASSERT_TRUE(same_bits(numeric_prefix(text), expected)) << text;
    }
}

TEST(NumericPrefix, IgnoresTheProcessLocale) {
    // The window toolkit may switch the C locale to the user's; a decimal comma must not creep in.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    std::string saved = previous ? previous : "C";
    bool switched = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr ||
                    std::setlocale(LC_NUMERIC, "fr_FR.UTF-8") != nullptr;
    if (!switched) GTEST_SKIP() << "no locale with a decimal comma installed";
    double value = numeric_prefix("2.5");
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_DOUBLE_EQ(value, 2.5);
}

TEST(ToInt16, RoundsThenChecksTheRange) {
    struct Case { double in; std::optional<int16_t> out; } cases[] = {
        {32767, 32767},  {32767.4, 32767}, {32767.5, std::nullopt}, {32768, std::nullopt},
        {-32768, -32768}, {-32768.5, -32768}, {-32768.6, std::nullopt}, {2.5, 2},
        {-0.5, 0},        {INFINITY, std::nullopt}, {NAN, std::nullopt},
    };
    for (auto c : cases) EXPECT_EQ(to_int16(c.in), c.out) << c.in;
    EXPECT_THROW(to_int16_or_fault(40000), ExecutionFault);
    EXPECT_EQ(to_int16_or_fault(-7.5), -8);
}

TEST(Arithmetic16, FaultsInsteadOfWrapping) {
    EXPECT_EQ(add16(32766, 1), 32767);
    EXPECT_THROW(add16(32767, 1), ExecutionFault);
    EXPECT_EQ(sub16(-32767, 1), -32768);
    EXPECT_THROW(sub16(-32768, 1), ExecutionFault);
}

TEST(NumberTexts, MacroAndReportForms) {
    struct Case { long long value; const char* macro; const char* report; } cases[] = {
        {25, "25", " 25"}, {0, "0", " 0"}, {-3, "-3", "-3"}, {-32768, "-32768", "-32768"}, {32767, "32767", " 32767"},
        {5000000000LL, "5000000000", " 5000000000"},
    };
    for (auto c : cases) {
        EXPECT_EQ(macro_text(c.value), c.macro);
        EXPECT_EQ(report_text(c.value), c.report);
    }
}

TEST(NumberTexts, AppendedMacroTextMatchesTheStandardDigits) {
    std::string text = "Click: ";
    for (long long v : std::vector<long long>{0, 1, -1, 9, 10, -32768, 32767, 123456789012LL, LLONG_MIN, LLONG_MAX}) {
        text.resize(7);
        append_macro_text(text, v);
        EXPECT_EQ(text, "Click: " + std::to_string(v));
    }
}

TEST(AsciiText, LowerTrimAndCompareIgnoreTheLocaleAndTabs) {
    EXPECT_EQ(to_lower_ascii("MoVe \xC4Z"), "move \xC4z");  // bytes above 127 are left alone
    EXPECT_EQ(trim_spaces("  a b \t "), "a b \t");
    EXPECT_EQ(trim_spaces("   "), "");
    EXPECT_TRUE(iequals_ascii("<START>", "<start>"));
    EXPECT_FALSE(iequals_ascii("\xC4", "\xE4"));
}
