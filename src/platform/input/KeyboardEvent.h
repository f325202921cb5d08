#pragma once
// Key-down and key-up notices of the stage. preventDefault() stops the platform's
// own handling of the key (the Back key leaving the application, say).
#include <string>

#include "platform/events/Event.h"

namespace platform {

struct Keyboard {
    static constexpr int BACKSPACE = 8;
    static constexpr int TAB = 9;
    static constexpr int ENTER = 13;
    static constexpr int ESCAPE = 27;
    static constexpr int SPACE = 32;
    static constexpr int LEFT = 37;
    static constexpr int UP = 38;
    static constexpr int RIGHT = 39;
    static constexpr int DOWN = 40;
    static constexpr int NUMBER_0 = 48;  // .. 57
    static constexpr int A = 65;         // .. Z = 90
    static constexpr int F1 = 112;       // .. F12 = 123
    static constexpr int BACKQUOTE = 192;
    static constexpr int BACK = 0x01000016;
    static constexpr int HOME = 0x01000017;

    // The code of a shell key name ("A", "Space", "Escape", "F1"...); 0 when unknown.
    static int codeOf(const std::string& keyName);
};

class KeyboardEvent : public Event {
public:
    static constexpr const char* KEY_DOWN = "keyDown";
    static constexpr const char* KEY_UP = "keyUp";

    KeyboardEvent(const char* type, int keyCode, std::string keyName)
        : Event(type), keyCode_(keyCode), keyName_(std::move(keyName)) {}

    int keyCode() const { return keyCode_; }
    const std::string& keyName() const { return keyName_; }

private:
    int keyCode_;
    std::string keyName_;
};

}  // namespace platform
