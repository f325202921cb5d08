#pragma once
// Raw input as the shell delivers it, in stage coordinates. The touch layer turns
// these into touches with phases; keys carry the shell's own key names.
#include <string>

namespace platform {

struct InputEvent {
    enum class Type { PointerDown, PointerMove, PointerUp, Hover, KeyDown, KeyUp, Text, Wheel, Quit };
    Type type = Type::PointerMove;
    int finger = 0;      // 0 is the mouse / first finger
    float x = 0;         // stage units
    float y = 0;
    int wheel = 0;       // Wheel: notches, positive away from the user (at x, y)
    std::string key;     // KeyDown/KeyUp: "A".."Z", "0".."9", "Space", "Escape", "Enter",
                         // "Left", "Right", "Up", "Down", "Backquote", "Back", "F1".."F12"
    std::string text;    // Text: what a key typed (UTF-8)
};

}  // namespace platform
