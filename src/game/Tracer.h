#pragma once
// Numbered developer lines. They go to the trace output and stay in a buffer for
// the developer console, which this game never installs.
//
// The game's one idiom for bad data or a refused operation: say what was refused and
// why in one Tracer::show line, then return the failure value and let the game go on.
// (_trace keeps the progress lines of the start-up, Log::write the shell's plain lines.)
#include <cstdint>
#include <string>

#include "qx/TextOf.h"

class Tracer {
public:
    Tracer();  // throws: Tracer is static

    static inline bool linesProduced = true;
    static inline bool traceOutput = true;

    template <typename... Args>
    static void show(const Args&... args) {
        if (!linesProduced) return;
        std::string line = std::to_string(counter_) + "  ";
        ((line += qx::textOf(args) + " "), ...);
        emit(line);
    }

    static std::uint32_t counter() { return counter_; }
    static const std::string& buffer() { return buffer_; }
    static void resetForTests();

private:
    static void emit(const std::string& line);
    static inline std::uint32_t counter_ = 0;
    static inline std::string buffer_;
};
