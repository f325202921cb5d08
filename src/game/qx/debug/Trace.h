#pragma once
// _trace, _traceExtended and _assert: prefixed developer lines to the log window
// and the trace output, and assertions that log in red and throw.
#include <cstdint>
#include <string>

#include "qx/TextOf.h"
#include "qx/debug/Debug.h"
#include "qx/debug/Error.h"

namespace qx::debug {

constexpr std::uint32_t ASSERT_COLOR = 16711680;  // red

// Writes one finished line (prefix and level applied here).
void traceLine(const std::string& joined);
void writeTraceOutput(const std::string& line);

template <typename... Args>
void _trace(const Args&... args) {
    if (!Debug::DEBUG) return;
    if (Debug::CONSOLE_TRACE_PRIORITY_LEVEL_SHOW_MAX < Debug::CONSOLE_TRACE_PRIORITY_LEVEL_CURRENT) return;
    traceLine(joinText(" ", args...));
}

template <typename... Args>
void _traceExtended(std::uint32_t color, int level, const Args&... args) {
    if (!Debug::DEBUG) return;
    auto oldColor = Debug::CONSOLE_TRACE_COLOR;
    auto oldLevel = Debug::CONSOLE_TRACE_PRIORITY_LEVEL_CURRENT;
    Debug::CONSOLE_TRACE_COLOR = color;
    Debug::CONSOLE_TRACE_PRIORITY_LEVEL_CURRENT = level;
    _trace(args...);
    Debug::CONSOLE_TRACE_COLOR = oldColor;
    Debug::CONSOLE_TRACE_PRIORITY_LEVEL_CURRENT = oldLevel;
}

template <typename... Args>
void _assert(bool condition, const Args&... args) {
    if (!Debug::DEBUG || condition) return;
    std::string message;
    if constexpr (sizeof...(Args) == 0) {
        message = "[ASSERT FAIL] SOME SHIT HAPPENED!";
        _traceExtended(ASSERT_COLOR, 0, message);
    } else {
        message = [](const auto& first, const auto&...) { return textOf(first); }(args...);
        _traceExtended(ASSERT_COLOR, 0, "[ASSERT FAIL]", args...);
    }
    throw Error(message);
}

}  // namespace qx::debug
