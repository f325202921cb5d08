#pragma once
// A command typed into the developer console.
#include <string>

#include "platform/events/Event.h"

class TracerEvent : public platform::Event {
public:
    static constexpr const char* ON_CONSOLE_COMMAND = "onConsoleCommand";

    TracerEvent(std::string type, std::string txt) : Event(std::move(type)), txt(std::move(txt)) {}

    // The n-th word (from 0) of the text split at single blanks; "" past the end.
    std::string getParam(int n) const;
    // The number of those words, at least 1: the empty text is one empty word.
    int paramCount() const;

    std::string txt;
};
