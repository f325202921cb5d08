#pragma once
// Numbered developer lines. They go to the trace output and stay in a buffer for
// the developer console, which this game never installs.
#include <cstdint>
#include <string>

#include "qx/TextOf.h"

class Tracer {
public:
    Tracer();  // throws: Tracer is static

    static inline bool linesProduced = true;
    static inline bool traceOutput = true;

    // While one lives, at most `lines` lines are written; the rest are only counted,
    // and one line says how many were left out. For work whose lines a damaged or
    // hostile file could repeat without end, such as loading a save.
    class Cap {
    public:
        explicit Cap(std::uint32_t lines);
        ~Cap();
        Cap(const Cap&) = delete;
        Cap& operator=(const Cap&) = delete;

    private:
        bool owner_;
    };

    template <typename... Args>
    static void show(const Args&... args) {
        if (!linesProduced) return;
        if (capped_ && capLeft_ == 0) {
            ++dropped_;
            return;
        }
        if (capped_) --capLeft_;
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
    static inline bool capped_ = false;
    static inline std::uint32_t capLeft_ = 0;
    static inline std::uint64_t dropped_ = 0;
};
