#pragma once
// A single-line text input drawn with the bitmap fonts. While it has the focus it takes
// the committed text of the keyboard, the on-screen keyboard or an IME (never the text
// still being composed), Backspace removes the character before the caret and Enter
// sends a notice. The limit counts characters, not bytes.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Quad.h"
#include "platform/text/TextField.h"

namespace platform {

struct TextInputStyle {
    std::string fontName = FontRegistry::MINI;
    float size = -1;
    std::uint32_t color = 0xffffff;
    HAlign hAlign = HAlign::Left;
};

class TextInput : public DisplayObjectContainer {
public:
    // Notices, sent by the input itself.
    static constexpr const char* ENTER = "enter";
    static constexpr const char* FOCUS_IN = "focusIn";
    static constexpr const char* FOCUS_OUT = "focusOut";
    static constexpr const char* CHANGE = "change";

    TextInput(float width, float height);
    ~TextInput() override;

    const std::string& text() const { return text_; }
    // Cut to the limit; the caret goes to the end.
    void setText(const std::string& text);
    int length() const { return int(chars_.size()); }
    // 0 means no limit.
    int maxChars() const { return maxChars_; }
    void setMaxChars(int count);

    // The hint style draws the text while the input has no focus; the editing style while it has.
    const TextInputStyle& hintStyle() const { return hintStyle_; }
    void setHintStyle(const TextInputStyle& style);
    const TextInputStyle& editingStyle() const { return editingStyle_; }
    void setEditingStyle(const TextInputStyle& style);
    void setSize(float width, float height);
    float inputWidth() const { return width_; }
    float inputHeight() const { return height_; }

    // In characters, 0 to length().
    int caretIndex() const { return caret_; }
    void setCaretIndex(int index);

    bool hasFocus() const { return focused_; }
    // One input holds the focus at a time: focusing one takes it from the other.
    void setFocus();
    void clearFocus();
    static TextInput* focused();

    // What the stage delivers while focused; public so that a caller can feed it directly.
    void typeText(const std::string& utf8);
    void pressKey(const std::string& keyName);

    void dispose() override;

private:
    void attach();
    void detach();
    void redraw();
    void insertAtCaret(const std::vector<char32_t>& chars);

    std::string text_;
    std::vector<char32_t> chars_;
    int maxChars_ = 0;
    int caret_ = 0;
    bool focused_ = false;
    float width_, height_;
    TextInputStyle hintStyle_, editingStyle_;
    std::shared_ptr<TextField> field_;
    std::shared_ptr<Quad> caretMark_;
    std::weak_ptr<DisplayObject> listening_;  // the stage whose text and keys it takes
    ListenerId textId_ = 0, keyId_ = 0, addedId_ = 0, removedId_ = 0;
};

}  // namespace platform
