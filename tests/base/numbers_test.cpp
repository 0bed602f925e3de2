#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <string>

#include "base/numbers.h"

using namespace cybrawl;

TEST(RoundHalfEven, TiesGoToEven) {
    struct Case { double in; double out; } cases[] = {
        {2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4}, {0.5, 0}, {1.5, 2}, {2.4999, 2}, {2.5001, 3}, {-0.4, 0},
    };
    for (auto c : cases) EXPECT_EQ(round_half_even(c.in), c.out) << c.in;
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

TEST(AsciiText, LowerTrimAndCompareIgnoreTheLocaleAndTabs) {
    EXPECT_EQ(to_lower_ascii("MoVe \xC4Z"), "move \xC4z");  // bytes above 127 are left alone
    EXPECT_EQ(trim_spaces("  a b \t "), "a b \t");
    EXPECT_EQ(trim_spaces("   "), "");
    EXPECT_TRUE(iequals_ascii("<START>", "<start>"));
    EXPECT_FALSE(iequals_ascii("\xC4", "\xE4"));
}
