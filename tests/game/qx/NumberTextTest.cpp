/*
 * Fixes how numbers are read from text, turned into 32-bit integers and written back. Each test is
 * a table of inputs and exact results for one function. Reading and writing are tied together by a
 * round trip: a finite number, once formatted, must parse to the same double. Text that is not a
 * number gives NaN instead of an error, so NaN appears as an expected value too.
 */
#include "qx/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

// NaN is unequal to itself, so a plain comparison would fail just where NaN is the right answer.
void expectSame(double actual, double expected, const std::string& what) {
    if (std::isnan(expected)) EXPECT_TRUE(std::isnan(actual)) << what << " gave " << actual;
    else EXPECT_EQ(actual, expected) << what;
}

}  // namespace

TEST(NumberText, ReadsDataNumbersByOneRule) {
    // Empty or blank text counts as 0, not as an error. A sign is accepted for decimals but not
    // before 0x, and the words for infinity are refused although overflow such as 1e400 yields
    // infinity.
    struct Case {
        std::string text;
        double value;
    } cases[] = {
        // White space around the number, and the empty text.
        {"", 0}, {"   ", 0}, {" 8 ", 8}, {"\t8\n", 8}, {"\r\n-3\t", -3},
        // Decimal with sign, fraction and exponent.
        {"8", 8}, {"8.0", 8}, {"007", 7}, {"-1.5", -1.5}, {"+2", 2}, {".5", 0.5}, {"5.", 5},
        {"1e3", 1000}, {"1E-2", 0.01}, {"-2.5e+2", -250}, {"-0", 0},
        // Hexadecimal with 0x.
        {"0x1F", 31}, {"0xff", 255}, {" 0x10 ", 16}, {"0xCC9900", 13408512}, {"0x00FF00", 65280},
        // Out of range as a 64-bit real would have it.
        {"1e400", Inf}, {"-1e400", -Inf}, {"1e-400", 0}, {"0." + std::string(400, '0') + "1", 0},
        {"1" + std::string(400, '0'), Inf},
        // Everything else is not a number.
        {"0x", NaN}, {"0xG", NaN}, {"-0x10", NaN}, {"abc", NaN}, {"1a", NaN}, {"1 2", NaN},
        {".", NaN}, {"e5", NaN}, {"1e", NaN}, {"1e+", NaN}, {"--1", NaN}, {"+-1", NaN},
        {"1,5", NaN}, {"Infinity", NaN}, {"inf", NaN}, {"NaN", NaN}, {"true", NaN}, {"1.2.3", NaN},
    };
    for (const auto& c : cases) {
        expectSame(qx::NumberText::parse(c.text), c.value, '"' + c.text + '"');
        // Numeric means anything but NaN, so blank text and overflowing numbers qualify.
        EXPECT_EQ(qx::NumberText::isNumeric(c.text), !std::isnan(c.value)) << '"' << c.text << '"';
    }
}

TEST(NumberText, WholeNumbersTruncateTowardZeroAndWrap) {
    // The fraction is dropped first, then the result is taken modulo 4294967296: 4294967301.5
    // becomes 4294967301 and then 5. -2.7 becomes -2, which as unsigned is 4294967294. NaN and the
    // infinities give 0.
    struct Case {
        double value;
        std::int32_t asInt;
        std::uint32_t asUInt;
    } cases[] = {
        {2.7, 2, 2},
        {-2.7, -2, 4294967294u},
        {-1, -1, 4294967295u},
        {2147483647, 2147483647, 2147483647u},
        {2147483648.0, -2147483647 - 1, 2147483648u},
        {4294967295.0, -1, 4294967295u},
        {4294967296.0, 0, 0},
        {4294967301.5, 5, 5},
        {-4294967297.0, -1, 4294967295u},
        {1e20, 1661992960, 1661992960u},
        {NaN, 0, 0},
        {Inf, 0, 0},
        {-Inf, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(qx::NumberText::toInt32(c.value), c.asInt) << c.value;
        EXPECT_EQ(qx::NumberText::toUInt32(c.value), c.asUInt) << c.value;
    }
}

TEST(NumberText, WritesTheShortestFormThatReadsBack) {
    // Plain digits are used from 0.000001 up to below 1e21, and an exponent outside that range.
    // 0.1 + 0.2 needs all its digits, because 0.3 would read back as a different double.
    struct Case {
        double value;
        const char* text;
    } cases[] = {
        {8, "8"},
        {-1, "-1"},
        {-0.0, "0"},
        {1000000, "1000000"},
        {60000, "60000"},
        {0.1, "0.1"},
        {12.345, "12.345"},
        {0.1 + 0.2, "0.30000000000000004"},
        {0.000001, "0.000001"},
        {1e-7, "1e-7"},
        {1.5e-10, "1.5e-10"},
        {123456789012345680000.0, "123456789012345680000"},
        {1e21, "1e+21"},
        {-2.5e22, "-2.5e+22"},
        {NaN, "NaN"},
        {Inf, "Infinity"},
        {-Inf, "-Infinity"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(qx::NumberText::format(c.value), c.text);
        // The others cannot make the round trip: "Infinity" parses as NaN, and NaN never compares
        // equal.
        if (std::isfinite(c.value)) {
            EXPECT_EQ(qx::NumberText::parse(qx::NumberText::format(c.value)), c.value);
        }
    }
}

TEST(NumberText, LeadingIntegerStopsAtTheFirstForeignCharacter) {
    // Unlike the full parse, trailing characters are ignored, so "1e3" gives 1 and "2.9" gives 2.
    // With no leading digit the result is NaN, even for empty text, which the full parse reads as
    // 0.
    struct Case {
        const char* text;
        double value;
    } cases[] = {
        {"0x00FF00", 65280}, {"2.7", 2}, {"2.9", 2}, {" 12px", 12}, {"-3", -3}, {"0xaaffff", 11206655},
        {"1e3", 1}, {"0x", NaN}, {"", NaN}, {"  ", NaN}, {"x1", NaN}, {".5", NaN},
    };
    for (const auto& c : cases) expectSame(qx::NumberText::parseLeadingInteger(c.text), c.value, c.text);
}
