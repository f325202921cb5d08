#pragma once
// Numbered developer lines. They go to the trace output and stay in a buffer for the
// developer console, which shows them once a developer installs it with setStage
// (the game itself never does).
//
// The game's one idiom for bad data or a refused operation: say what was refused and
// why in one Tracer::show line, then return the failure value and let the game go on.
// (_trace keeps the progress lines of the start-up, Log::write the shell's plain lines.)
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "qx/TextOf.h"

namespace platform {
class DisplayObject;
class DisplayObjectContainer;
class EventDispatcher;
}  // namespace platform
class TracerWindow;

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

    // The console's command history lives in the save folder under this store name and key.
    static inline const std::string STORE_NAME = "Brackwyn_cosole";
    static inline const std::string STORE_KEY = "inputs";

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

    // The developer console. `container` must be on the stage; `enableMouse` has no effect.
    static void setStage(const std::shared_ptr<platform::DisplayObjectContainer>& container, float width = 1024,
                         float height = 500, bool enableMouse = false);
    static void setVisible(bool visible);
    static void toggleVisibility();
    static void setPosition(float x, float y);
    static void enableMouse(bool enabled);
    static bool isVisible() { return visible_; }
    static const std::shared_ptr<TracerWindow>& window() { return window_; }
    // Command events (TracerEvent::ON_CONSOLE_COMMAND) are sent here; null until setStage.
    static inline std::shared_ptr<platform::EventDispatcher> _dispatcher;
    static const std::vector<std::string>& history() { return history_; }

    // The console's input line asks for these (see TracerWindow).
    static void historyPrevious();
    static void historyNext();
    static void runInput();

private:
    static void emit(const std::string& line);
    static void flushToWindow();
    static void writeHelp();
    static void loadHistory();
    static void storeHistory();
    static void uninstall();

    static inline std::uint32_t counter_ = 0;
    static inline std::string buffer_;
    static inline bool capped_ = false;
    static inline std::uint32_t capLeft_ = 0;
    static inline std::uint64_t dropped_ = 0;

    static inline std::shared_ptr<TracerWindow> window_;
    static inline std::weak_ptr<platform::DisplayObjectContainer> container_;
    static inline std::weak_ptr<platform::DisplayObject> keySource_;
    static inline std::uint64_t keyDownId_ = 0, keyUpId_ = 0, textId_ = 0;
    static inline bool visible_ = false;
    static inline std::vector<std::string> history_;
    static inline std::size_t historyIndex_ = 0;
    static inline std::map<std::string, std::string> shortcuts_;
};
