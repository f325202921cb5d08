#pragma once
// Converts a log argument to text the way the script and the logs write values:
// numbers in their shortest form, flags as "true"/"false", absent objects as "null".
#include <concepts>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>

#include "qx/NumberText.h"

namespace qx {

inline std::string textOf(const std::string& s) { return s; }
inline std::string textOf(std::string_view s) { return std::string(s); }
inline std::string textOf(const char* s) { return s ? std::string(s) : std::string("null"); }
inline std::string textOf(char c) { return std::string(1, c); }
inline std::string textOf(bool b) { return b ? "true" : "false"; }
inline std::string textOf(std::nullptr_t) { return "null"; }

template <typename T>
    requires(std::is_arithmetic_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char>)
std::string textOf(T v) {
    if constexpr (std::is_integral_v<T>) return std::to_string(v);
    else return NumberText::format(static_cast<double>(v));
}

template <typename T>
    requires requires(const T& t) { { t.toString() } -> std::convertible_to<std::string>; }
std::string textOf(const T& v) {
    return v.toString();
}

template <typename T>
std::string textOf(const std::shared_ptr<T>& p) {
    if (!p) return "null";
    if constexpr (requires { textOf(*p); }) return textOf(*p);
    else return "[object]";
}

template <typename T>
    requires std::is_enum_v<T>
std::string textOf(T v) {
    return std::to_string(static_cast<std::underlying_type_t<T>>(v));
}

// Arguments joined by `sep` (a blank for log lines).
template <typename... Args>
std::string joinText(std::string_view sep, const Args&... args) {
    std::string out;
    bool first = true;
    ((out += (first ? std::string() : std::string(sep)) + textOf(args), first = false), ...);
    return out;
}

}  // namespace qx
