/*
 * Turns text into doubles and doubles into text, keeping no state between calls. parse trims the
 * text, hands a "0x" text to the hexadecimal reader and lets the library convert the rest only
 * after a grammar check. parseLeadingInteger walks the characters itself and stops where the
 * digits end. Both report unreadable input as NaN, which callers must test for. format takes the
 * shortest digits from the library and places the decimal point itself.
 */
#include "qx/NumberText.h"

#include <charconv>
#include <cmath>
#include <algorithm>
#include <limits>

namespace qx {
namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return s;
}

double parseHex(std::string_view digits) {
    if (digits.empty()) return std::numeric_limits<double>::quiet_NaN();
    double v = 0;
    for (char c : digits) {
        int d;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
        else return std::numeric_limits<double>::quiet_NaN();
        v = v * 16 + d;
    }
    return v;
}

// Checks the decimal grammar: [sign] (digits [. digits*] | . digits) [(e|E) [sign] digits].
bool isDecimal(std::string_view s) {
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t intDigits = 0, fracDigits = 0;
    while (i < s.size() && isDigit(s[i])) ++i, ++intDigits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && isDigit(s[i])) ++i, ++fracDigits;
    }
    if (intDigits + fracDigits == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        std::size_t expDigits = 0;
        while (i < s.size() && isDigit(s[i])) ++i, ++expDigits;
        if (expDigits == 0) return false;
    }
    return i == s.size();
}

// Power of ten of the leading digit of an unsigned decimal text that is known to be
// well formed ("123" is 2, "0.05" is -2, "5e3" is 3); only asked for when the value
// is out of range, so that any positive order means too large.
long decimalOrder(std::string_view s) {
    std::size_t e = s.find_first_of("eE");
    std::string_view mantissa = s.substr(0, e);
    long exponent = 0;
    if (e != std::string_view::npos) {
        std::size_t i = e + 1;
        bool negative = false;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
        // The cap keeps a long run of exponent digits from overflowing long; parse only needs the
        // sign of the final order.
        for (; i < s.size(); ++i) exponent = std::min(exponent * 10 + (s[i] - '0'), 100000000L);
        if (negative) exponent = -exponent;
    }
    // Without a point find returns npos, and min then places the point behind the last digit.
    std::size_t point = std::min(mantissa.find('.'), mantissa.size());
    std::size_t first = mantissa.find_first_of("123456789");
    if (first == std::string_view::npos) return std::numeric_limits<long>::min();
    // The digit just before the point has order 0, the one just after it -1. In "12.5e400" point
    // is 2 and first is 0, which gives 1 + 400 = 401.
    long order = first < point ? long(point - first) - 1 : long(point) - long(first);
    return order + exponent;
}

}  // namespace

double NumberText::parse(std::string_view text) {
    std::string_view s = trim(text);
    if (s.empty()) return 0.0;
    // A sign before "0x" does not match here and then fails the decimal grammar, so "-0x8" is NaN;
    // a bare "0x" ends the same way.
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) return parseHex(s.substr(2));
    // from_chars would also take words such as "inf" and "nan"; the grammar check keeps them out.
    if (!isDecimal(s)) return std::numeric_limits<double>::quiet_NaN();
    bool negative = s[0] == '-';
    // from_chars rejects a leading plus and decimalOrder expects unsigned text, so the sign comes
    // off here and is put back at the end.
    if (s[0] == '+' || s[0] == '-') s.remove_prefix(1);
    double v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec == std::errc::result_out_of_range) {
        // Too large gives an infinity, too small a zero, as a 64-bit real would.
        v = decimalOrder(s) > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (ec != std::errc() || p != s.data() + s.size()) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    return negative ? -v : v;
}

double NumberText::parseLeadingInteger(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && isSpace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int base = 10;
    // Here the prefix may follow a sign, so "-0x1Fz" reads as -31 where parse gives NaN.
    if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    double v = 0;
    std::size_t digits = 0;
    for (; i < text.size(); ++i, ++digits) {
        char c = text[i];
        int d;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
        else break;
        v = v * base + d;
    }
    if (digits == 0) return std::numeric_limits<double>::quiet_NaN();
    return negative ? -v : v;
}

// Blank text counts as numeric, since parse reads it as 0.
bool NumberText::isNumeric(std::string_view text) { return !std::isnan(parse(text)); }

// The bit pattern is kept: 4294967295 becomes -1.
std::int32_t NumberText::toInt32(double value) { return static_cast<std::int32_t>(toUInt32(value)); }

std::uint32_t NumberText::toUInt32(double value) {
    if (!std::isfinite(value)) return 0;
    double t = std::trunc(value);
    double m = std::fmod(t, 4294967296.0);
    // fmod keeps the sign of its first argument, so -1 stays -1 and is lifted to 4294967295;
    // casting a negative whole number to unsigned would be undefined.
    if (m < 0) m += 4294967296.0;
    return static_cast<std::uint32_t>(m);
}

std::string NumberText::format(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    // Negative zero also equals 0 and loses its sign here.
    if (value == 0) return "0";
    std::string out;
    if (value < 0) {
        out = "-";
        value = -value;
    }
    // Shortest round-trip digits, then laid out the way script texts expect.
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    std::string sci(buf, res.ptr);
    auto e = sci.find('e');
    std::string digits;
    for (std::size_t i = 0; i < e; ++i)
        if (sci[i] != '.') digits += sci[i];
    int exp10 = std::stoi(sci.substr(e + 1));
    int k = int(digits.size());
    int n = exp10 + 1;  // position of the decimal point relative to the digits
    // 1500 has the digits "15" and n = 4, so two zeros are appended. From 1e21 on, n exceeds 21
    // and the exponent form is used.
    if (k <= n && n <= 21) {
        out += digits + std::string(std::size_t(n - k), '0');
    } else if (0 < n && n <= 21) {
        out += digits.substr(0, std::size_t(n)) + "." + digits.substr(std::size_t(n));
    } else if (-6 < n && n <= 0) {
        out += "0." + std::string(std::size_t(-n), '0') + digits;
    } else {
        out += digits.substr(0, 1);
        if (k > 1) out += "." + digits.substr(1);
        out += (n - 1 >= 0 ? "e+" : "e-") + std::to_string(std::abs(n - 1));
    }
    return out;
}

}  // namespace qx
