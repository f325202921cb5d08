#pragma once
// The one reader and writer of numbers in data: every document, save file and
// script variable goes through these, so that "8", " 8 ", "0x8" and "8.0" agree.
#include <cstdint>
#include <string>
#include <string_view>

namespace qx {

class NumberText {
public:
    // White space around the number is ignored; "" reads as 0; decimal with optional
    // sign, fraction and exponent, or hexadecimal with "0x"; anything else is NaN.
    static double parse(std::string_view text);
    static bool isNumeric(std::string_view text);
    // The whole number at the start of a text, for the few settings that are read
    // that way: leading white space skipped, optional sign, "0x" for hexadecimal,
    // reading stops at the first character that is not a digit ("2.7" is 2, "12px"
    // is 12); NaN when no digit comes first.
    static double parseLeadingInteger(std::string_view text);
    // Truncate toward zero and wrap to 32 bits; NaN and infinities give 0.
    static std::int32_t toInt32(double value);
    static std::uint32_t toUInt32(double value);
    // Shortest text that reads back as the same value; whole numbers without a
    // fraction ("8", "-1", "1000000"), "NaN", "Infinity", "-Infinity".
    static std::string format(double value);

    NumberText() = delete;
};

}  // namespace qx
