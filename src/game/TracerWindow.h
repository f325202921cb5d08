#pragma once
// The developer console's window: an output field of numbered lines over an input line.
// Keys reach it from the stage; commands are carried out by Tracer.
#include <memory>
#include <string>
#include <vector>

#include "platform/display/DisplayObjectContainer.h"

namespace platform {
class KeyboardEvent;
class TextField;
}  // namespace platform

class TracerWindow : public platform::DisplayObjectContainer {
public:
    TracerWindow(float width, float height);

    // Backquote (192) and Escape (27) toggle the console; while it shows, Backspace
    // takes back the last character.
    void handleKeyDown(platform::KeyboardEvent& e);
    // Text typed while the console shows goes to the input line.
    void handleText(const std::string& text);
    // A key released in the input line: history, Enter and the lone backquote.
    void handleKeyUp(platform::KeyboardEvent& e);

    void appendOutput(const std::string& text);
    const std::string& outputText() const { return output_; }
    // The visible part of the output moves by whole lines; the end shows the last lines.
    void scrollLines(int lines);
    void scrollToEnd();
    // The first output line in view, from 0.
    int firstShownLine() const { return firstLine_; }

    const std::string& input() const;
    void setInput(const std::string& text);

private:
    void redrawOutput();

    std::shared_ptr<platform::TextField> outputField_;
    std::shared_ptr<platform::TextField> inputField_;
    std::string output_;
    std::vector<std::string> lines_;
    int firstLine_ = 0;
    int visibleLines_ = 1;
};
