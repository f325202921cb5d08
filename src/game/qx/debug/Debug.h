#pragma once
// The hidden developer log window: every _trace line, kept in order with its colour.
// Nothing draws it yet; a developer overlay can show `lines()`.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qx::debug {

class Debug {
public:
    struct Line {
        std::string text;
        std::uint32_t color = 0;
    };

    static inline bool DEBUG = true;
    static inline std::string CONSOLE_TRACE_PREFIX = ".[QX] ";
    static inline std::string CONSOLE_TRACE_PRIORITY_LEVEL_SHIFT_PREFIX = " . ";
    static inline int CONSOLE_TRACE_PRIORITY_LEVEL_CURRENT = 0;
    static inline int CONSOLE_TRACE_PRIORITY_LEVEL_SHOW_MAX = 999;
    static inline std::uint32_t CONSOLE_TRACE_COLOR = 0;
    static inline bool IDE_TRACE_ENABLED = true;
    static inline double CONSOLE_WINDOW_BORDER = 10;

    // Creates the single log window on the given stage (any non-null handle of the
    // native layer). Returns false while DEBUG is off.
    static bool initialize(const void* stage, bool visibleWindow = true);
    // Adds a line in the current colour. Lines logged before initialize are kept and
    // handed to the window when it is created, so early logging never fails.
    static void log(const std::string& text);

    static Debug* instance() { return instance_.get(); }
    const std::vector<Line>& lines() const { return lines_; }
    // The window's text: each line preceded by its number (from 1) and a blank.
    const std::string& windowText() const { return windowText_; }
    bool windowOpen() const { return open_; }
    bool windowVisible() const { return visible_; }
    void setWindowVisible(bool v) { visible_ = v; }
    // A click on the panel slides it open or closed.
    void toggle() { open_ = !open_; }

    // Test support: forget the window and the early buffer.
    static void resetForTests();

private:
    explicit Debug(bool visible);
    void append(const std::string& text, std::uint32_t color);

    static inline std::unique_ptr<Debug> instance_;
    static inline bool constructing_ = false;
    static std::vector<Line>& earlyLines();

    std::vector<Line> lines_;
    std::string windowText_;
    bool visible_ = false;
    bool open_ = false;
};

}  // namespace qx::debug
