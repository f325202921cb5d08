/*
 * Shows a movable slice of the console's lines and edits its input line. Tracer passes text to
 * appendOutput, which splits it into lines_; redrawOutput then puts visibleLines_ of them,
 * starting at firstLine_, into the output field. Keys and text come from the listeners Tracer
 * installs, and the handlers call back into Tracer for visibility, history and running a command.
 */
#include "TracerWindow.h"

#include <algorithm>
#include <array>

#include "Tracer.h"
#include "platform/display/Quad.h"
#include "platform/input/KeyboardEvent.h"
#include "platform/input/WheelEvent.h"
#include "platform/text/BitmapFont.h"
#include "platform/text/TextField.h"

using platform::Keyboard;

TracerWindow::TracerWindow(float width, float height) {
    setName("TracerWindow");
    auto back = std::make_shared<platform::Quad>(width, height, 0xffffff);
    back->setAlpha(0.5f);
    addChild(back);
    // A thin black outline.
    for (auto [x, y, w, h] : {std::array<float, 4>{0, 0, width, 1}, {0, height - 1, width, 1}, {0, 0, 1, height},
                              {width - 1, 0, 1, height}}) {
        auto edge = std::make_shared<platform::Quad>(w, h, 0x000000);
        edge->setPosition(x, y);
        addChild(edge);
    }
    outputField_ = std::make_shared<platform::TextField>(width, std::max(0.0f, height - 50), "",
                                                         platform::FontRegistry::MINI, -1, 0x000000);
    outputField_->setHAlign(platform::HAlign::Left);
    outputField_->setVAlign(platform::VAlign::Top);
    addChild(outputField_);
    inputField_ = std::make_shared<platform::TextField>(std::max(0.0f, width - 20), 30, "", platform::FontRegistry::MINI,
                                                        18, 0x000000);
    inputField_->setHAlign(platform::HAlign::Left);
    inputField_->setPosition(10, height - 35);
    addChild(inputField_);
    float lineHeight = 0;
    if (const auto& font = outputField_->font()) lineHeight = font->lineHeight();
    // The bottom 50 units are left to the input line. A height of 500 with a line height of 15
    // gives 450 / 15 = 30 lines; without a usable font height 20 is assumed.
    visibleLines_ = lineHeight > 0 ? std::max(1, int((height - 50) / lineHeight)) : 20;
    // One line per notch; the window is touchable only while it shows.
    addEventListener(platform::WheelEvent::MOUSE_WHEEL, [this](platform::Event& e) {
        if (auto* w = e.as<platform::WheelEvent>(); w && w->delta() != 0) scrollLines(w->delta() > 0 ? -1 : 1);
    });
}

void TracerWindow::handleKeyDown(platform::KeyboardEvent& e) {
    // Tested before visibility, because a hidden console could not be opened otherwise.
    if (e.keyCode() == Keyboard::BACKQUOTE || e.keyCode() == Keyboard::ESCAPE) {
        Tracer::toggleVisibility();
        return;
    }
    if (!Tracer::isVisible() || e.keyCode() != Keyboard::BACKSPACE) return;
    std::string text = inputField_->text();
    if (text.empty()) return;
    // A whole UTF-8 character goes.
    std::size_t at = text.size() - 1;
    while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) --at;
    // For "é", bytes C3 A9, the loop steps back from the continuation byte A9 to C3, so both bytes
    // go and the text stays valid UTF-8.
    text.erase(at);
    inputField_->setText(text);
}

void TracerWindow::handleText(const std::string& text) {
    if (!Tracer::isVisible()) return;
    inputField_->setText(inputField_->text() + text);
}

void TracerWindow::handleKeyUp(platform::KeyboardEvent& e) {
    // The backquote that opens the console can also arrive as typed text once the window shows. It
    // is removed only when it stands alone, so one inside a longer command stays.
    if (inputField_->text() == "`") inputField_->setText("");
    switch (e.keyCode()) {
    case Keyboard::UP: Tracer::historyPrevious(); break;
    case Keyboard::DOWN: Tracer::historyNext(); break;
    case Keyboard::ENTER: Tracer::runInput(); break;
    default: break;
    }
}

void TracerWindow::appendOutput(const std::string& text) {
    output_ += text;
    std::size_t start = 0;
    // A final line break adds no empty line: "a\nb\n" gives "a" and "b", then start equals the
    // size. Text without one still ends its line here, and the next call begins a new one.
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines_.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    redrawOutput();
}

void TracerWindow::scrollLines(int lines) {
    // With 100 lines and 30 visible, firstLine_ stays within 0 to 70; when all lines fit, it can
    // only be 0.
    firstLine_ = std::clamp(firstLine_ + lines, 0, std::max(0, int(lines_.size()) - visibleLines_));
    redrawOutput();
}

void TracerWindow::scrollToEnd() {
    firstLine_ = std::max(0, int(lines_.size()) - visibleLines_);
    redrawOutput();
}

const std::string& TracerWindow::input() const { return inputField_->text(); }
void TracerWindow::setInput(const std::string& text) { inputField_->setText(text); }

void TracerWindow::redrawOutput() {
    std::string shown;
    int last = std::min(int(lines_.size()), firstLine_ + visibleLines_);
    for (int i = firstLine_; i < last; ++i) shown += (i > firstLine_ ? "\n" : "") + lines_[std::size_t(i)];
    outputField_->setText(shown);
}
