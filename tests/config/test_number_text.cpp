#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <limits>
#include <locale>
#include <string>

#include "config/number_text.h"

using config::FormatFixed;
using config::FormatInt;
using config::ParseLeadingDouble;
using config::ParseLeadingInt;

TEST(NumberText, IntegersReadLikeAtoiAndSaturate) {
    struct Case {
        std::string text;
        int value;
    } cases[] = {
        {"", 0},
        {"42", 42},
        {"  -17x", -17},
        {"+5", 5},
        {"\t\r\v\f\n 8", 8},
        {"abc", 0},
        {"- 5", 0},
        {"--5", 0},
        {"12.9", 12},
        {"0x1F", 0},
        {"1e5", 1},
        {"007", 7},
        {"2147483647", INT_MAX},
        {"2147483648", INT_MAX},
        {"-2147483648", INT_MIN},
        {"-2147483649", INT_MIN},
        {"99999999999999999999999999999999", INT_MAX},
        {"-99999999999999999999999999999999", INT_MIN},
        {std::string("12\0" "34", 5), 12},
        {"\xff\xfe" "5", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseLeadingInt(c.text), c.value) << '"' << c.text << '"';
}

TEST(NumberText, DecimalsReadLikeAtofButStayFinite) {
    struct Case {
        std::string text;
        double value;
    } cases[] = {
        {"", 0.0},
        {"1.5", 1.5},
        {"  -0.000001", -0.000001},
        {"+2.5e1", 25.0},
        {"5.", 5.0},
        {".5", 0.5},
        {".", 0.0},
        {"-", 0.0},
        {"1e", 1.0},
        {"1e+", 1.0},
        {"2E-2x", 0.02},
        {"12,5", 12.0},
        {"99.50000  Desc", 99.5},
        {"0x10", 0.0},
        {"abc", 0.0},
        {"nan", 0.0},
        {"NaN(123)", 0.0},
        {"inf", 0.0},
        {"-infinity", 0.0},
        {"1e999", DBL_MAX},
        {"-1e999", -DBL_MAX},
        {"1e99999999999999999999999", DBL_MAX},
        {"1e-999", 0.0},
        {"-1e-99999999999999999999999", 0.0},
        {"0.0000000001e-320", 0.0},
        {"0e999999", 0.0},
        {"1" + std::string(400, '0'), DBL_MAX},
        {"0." + std::string(400, '0') + "1", 0.0},
        {"\x01\x80" "3", 0.0},
    };
    for (const auto& c : cases) {
        const double got = ParseLeadingDouble(c.text);
        EXPECT_TRUE(std::isfinite(got)) << c.text;
        EXPECT_EQ(got, c.value) << '"' << c.text << '"';
    }
}

// The formatter must agree with the C library's printf in the C locale, byte for byte.
TEST(NumberText, FixedFormatMatchesPrintf) {
    const double values[] = {0.0,     -0.0,   1.0,      0.00001, -5.0,     99.5,     145.125,
                             1090.0,  0.125,  0.000005, 2.5e-6,  9.999995, 123456.789, -0.0000049,
                             1e20,    1e300,  -DBL_MAX, DBL_MIN, 1.0 / 3.0};
    for (const double v : values) {
        for (const int width : {0, 4, 12}) {
            char expected[512];
            std::snprintf(expected, sizeof expected, "%*.5f", width, v);
            EXPECT_EQ(FormatFixed(v, 5, width), expected) << v << " width " << width;
        }
    }
    char expected[64];
    std::snprintf(expected, sizeof expected, "%4.5f", std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(FormatFixed(std::numeric_limits<double>::quiet_NaN(), 5, 4), expected);
    std::snprintf(expected, sizeof expected, "%4.5f", -std::numeric_limits<double>::infinity());
    EXPECT_EQ(FormatFixed(-std::numeric_limits<double>::infinity(), 5, 4), expected);

    for (const int v : {0, 1, -1, 100000000, INT_MAX, INT_MIN}) {
        std::snprintf(expected, sizeof expected, "%d", v);
        EXPECT_EQ(FormatInt(v), expected);
    }
}

namespace {
struct CommaDecimal : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};
}  // namespace

// The program may run with a user locale whose decimal mark is a comma; the files must not change.
TEST(NumberText, TextsIgnoreTheLocale) {
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    const char* cLocale = nullptr;
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "nl_NL.UTF-8"}) {
        if ((cLocale = std::setlocale(LC_NUMERIC, name)) != nullptr) break;
    }
    const std::string fixed = FormatFixed(1234.5, 5, 4);
    const std::string integer = FormatInt(1234567);
    const double parsed = ParseLeadingDouble("1234.5");
    std::setlocale(LC_NUMERIC, "C");
    std::locale::global(previous);

    EXPECT_EQ(fixed, "1234.50000");
    EXPECT_EQ(integer, "1234567");
    EXPECT_EQ(parsed, 1234.5);
    if (cLocale == nullptr) std::printf("no comma C locale installed; only the C++ global locale was changed\n");
}
