#pragma once
// Text typed on the keyboard (after the layout and the shift keys), as the stage's notice;
// it follows the key-down of the key that typed it.
#include <string>

#include "platform/events/Event.h"

namespace platform {

class TextInputEvent : public Event {
public:
    static constexpr const char* TEXT_INPUT = "textInput";

    explicit TextInputEvent(std::string text) : Event(TEXT_INPUT), text_(std::move(text)) {}

    // UTF-8.
    const std::string& text() const { return text_; }

private:
    std::string text_;
};

}  // namespace platform
