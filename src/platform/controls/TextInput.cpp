/*
 * Edits one line of text and draws it with a caret. The characters in chars_ are what gets edited;
 * text_ is their UTF-8 form and is encoded again after each edit, and caret_ is an index into
 * chars_. Focus connects the input to the stage: attach() listens there for text and keys, which
 * reach typeText() and pressKey(), and detach() undoes it. Edits from the user end in redraw()
 * followed by a CHANGE event, so listeners find text and picture up to date.
 */
#include "platform/controls/TextInput.h"

#include <SDL.h>

#include <algorithm>

#include "platform/display/Stage.h"
#include "platform/input/KeyboardEvent.h"
#include "platform/input/TextInputEvent.h"
#include "platform/text/Utf8.h"

namespace platform {
namespace {

// The one input that has the focus, or null. It owns nothing, so clearFocus() and the destructor
// must reset it before the object goes away.
TextInput* focusedInput = nullptr;

// The system's text entry: the on-screen keyboard on touch devices, the IME's candidate
// window next to the field elsewhere. Desktop SDL keeps text input on from the start, and
// other listeners (the developer console) rely on that, so only a screen keyboard is put away.
void startSystemTextInput(const Rect& stageRect, const Stage* stage) {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    SDL_Rect r{int(stageRect.x), int(stageRect.y), int(stageRect.width), int(stageRect.height)};
    if (stage) {
        const StageFit& fit = stage->fit();
        // Both corners are converted, so the size follows the stage's scaling as well as its
        // offset. Without a stage the rectangle is passed on unconverted.
        const Point a = fit.stageToScreen({stageRect.x, stageRect.y});
        const Point b = fit.stageToScreen({stageRect.x + stageRect.width, stageRect.y + stageRect.height});
        r = SDL_Rect{int(a.x), int(a.y), int(b.x - a.x), int(b.y - a.y)};
    }
    SDL_SetTextInputRect(&r);
    SDL_StartTextInput();
}

void stopSystemTextInput() {
    if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_HasScreenKeyboardSupport()) SDL_StopTextInput();
}

bool isLineBreak(char32_t c) { return c == U'\n' || c == U'\r' || c == 0x2028 || c == 0x2029; }

}  // namespace

TextInput::TextInput(float width, float height) : width_(width), height_(height) {
    field_ = std::make_shared<TextField>(width, height, "");
    field_->setTouchable(false);
    addChild(field_);
    caretMark_ = std::make_shared<Quad>(2, height * 0.7f, 0xffffff);
    caretMark_->setTouchable(false);
    caretMark_->setVisible(false);
    addChild(caretMark_);
    // Focus may be set before the input is on a stage. attach() does nothing then, and this
    // listener makes up for it once a stage is there.
    addedId_ = addEventListener(Event::ADDED_TO_STAGE, [this](Event&) {
        if (focused_) attach();
    });
    removedId_ = addEventListener(Event::REMOVED_FROM_STAGE, [this](Event&) { detach(); });
    redraw();
}

TextInput::~TextInput() {
    if (focusedInput == this) focusedInput = nullptr;
    detach();
}

void TextInput::dispose() {
    // Gives up the focus first, so FOCUS_OUT goes out before the base class disposes of the
    // object.
    clearFocus();
    detach();
    DisplayObjectContainer::dispose();
}

TextInput* TextInput::focused() { return focusedInput; }

void TextInput::setText(const std::string& text) {
    chars_ = utf8::decode(text);
    if (maxChars_ > 0 && int(chars_.size()) > maxChars_) chars_.resize(std::size_t(maxChars_));
    // Encoded from the cut characters, not copied from the argument, so text_ and chars_ agree. No
    // CHANGE event is sent for text set from code.
    text_ = utf8::encode(chars_);
    caret_ = int(chars_.size());
    redraw();
}

void TextInput::setMaxChars(int count) {
    maxChars_ = count < 0 ? 0 : count;
    // Passing the current text through setText() cuts it to the new limit, which also moves the
    // caret to the end. Text within the limit keeps its caret.
    if (maxChars_ > 0 && int(chars_.size()) > maxChars_) setText(text_);
}

void TextInput::setHintStyle(const TextInputStyle& style) {
    hintStyle_ = style;
    redraw();
}

void TextInput::setEditingStyle(const TextInputStyle& style) {
    editingStyle_ = style;
    redraw();
}

void TextInput::setSize(float width, float height) {
    width_ = width;
    height_ = height;
    field_->setFieldSize(width, height);
    caretMark_->setQuadSize(2, height * 0.7f);
    redraw();
}

void TextInput::setCaretIndex(int index) {
    // The clamp lets pressKey() ask for one step beyond either end: Left at 0 asks for -1 and
    // stays at 0.
    caret_ = std::clamp(index, 0, int(chars_.size()));
    redraw();
}

void TextInput::setFocus() {
    // The former holder lets go first, so its FOCUS_OUT precedes this input's FOCUS_IN and its
    // stopSystemTextInput() cannot close the keyboard opened below.
    if (focusedInput && focusedInput != this) focusedInput->clearFocus();
    focusedInput = this;
    if (focused_) return;
    focused_ = true;
    attach();
    startSystemTextInput(getBounds(stage()), stage());
    redraw();
    Event e(FOCUS_IN);
    dispatchEvent(e);
}

void TextInput::clearFocus() {
    // The shared pointer and the flag are both cleared before FOCUS_OUT is sent, so a listener
    // that moves the focus elsewhere does not come back through here.
    if (focusedInput == this) focusedInput = nullptr;
    if (!focused_) return;
    focused_ = false;
    detach();
    stopSystemTextInput();
    redraw();
    Event e(FOCUS_OUT);
    dispatchEvent(e);
}

void TextInput::attach() {
    Stage* s = stage();
    if (!s) return;
    // Already listening to this stage: adding the listeners again would enter each character
    // twice.
    if (auto current = listening_.lock(); current.get() == s) return;
    detach();
    // A weak pointer, so the input does not keep its stage alive; detach() uses it to tell whether
    // there is still a stage to remove the listeners from.
    listening_ = s->weak_from_this();
    textId_ = s->addEventListener(TextInputEvent::TEXT_INPUT, [this](Event& e) {
        if (auto* t = e.as<TextInputEvent>()) typeText(t->text());
    });
    keyId_ = s->addEventListener(KeyboardEvent::KEY_DOWN, [this](Event& e) {
        if (auto* k = e.as<KeyboardEvent>()) pressKey(k->keyName());
    });
}

void TextInput::detach() {
    // A stage that has gone away took its listeners with it.
    if (auto s = listening_.lock()) {
        s->removeEventListener(TextInputEvent::TEXT_INPUT, textId_);
        s->removeEventListener(KeyboardEvent::KEY_DOWN, keyId_);
    }
    listening_.reset();
}

void TextInput::insertAtCaret(const std::vector<char32_t>& chars) {
    std::vector<char32_t> fit;
    for (char32_t c : chars) {
        // One line: a pasted or scripted line break ends nothing and enters nothing.
        if (isLineBreak(c)) continue;
        // Keeps what fits and drops the rest: with a limit of 5 and 4 characters present,
        // inserting "abc" adds only "a". When nothing fits, no CHANGE is sent.
        if (maxChars_ > 0 && int(chars_.size() + fit.size()) >= maxChars_) break;
        fit.push_back(c);
    }
    if (fit.empty()) return;
    chars_.insert(chars_.begin() + caret_, fit.begin(), fit.end());
    caret_ += int(fit.size());
    text_ = utf8::encode(chars_);
    redraw();
    Event e(CHANGE);
    dispatchEvent(e);
}

void TextInput::typeText(const std::string& utf8) {
    if (!focused_) return;
    insertAtCaret(utf8::decode(utf8));
}

void TextInput::pressKey(const std::string& keyName) {
    if (!focused_) return;
    if (keyName == "Backspace") {
        // With nothing before the caret, the key has no effect and sends no CHANGE.
        if (caret_ == 0) return;
        chars_.erase(chars_.begin() + (caret_ - 1));
        --caret_;
        text_ = utf8::encode(chars_);
        redraw();
        Event e(CHANGE);
        dispatchEvent(e);
    } else if (keyName == "Left") {
        setCaretIndex(caret_ - 1);
    } else if (keyName == "Right") {
        setCaretIndex(caret_ + 1);
    } else if (keyName == "Enter") {
        Event e(ENTER);
        dispatchEvent(e);
    }
}

void TextInput::redraw() {
    const TextInputStyle& s = focused_ ? editingStyle_ : hintStyle_;
    field_->setFontName(s.fontName);
    field_->setFontSize(s.size);
    field_->setColor(s.color);
    field_->setHAlign(s.hAlign);
    field_->setText(text_);
    caretMark_->setVisible(focused_);
    if (!focused_) return;
    caretMark_->setColor(s.color);
    // The caret stands after the text up to it, measured in the same style.
    TextField measure(width_, height_, utf8::encode(std::vector<char32_t>(chars_.begin(), chars_.begin() + caret_)),
                      s.fontName, s.size, s.color);
    measure.setHAlign(HAlign::Left);
    // The field's bounds hold the real alignment, while the two helper fields are left-aligned.
    // The difference between the full texts is the shift to add. For a centred 60-wide text in a
    // 200-wide field, whole.x is 70 and the left-aligned x is 0; if the part before the caret is
    // 25 wide, the caret lands at 95.
    const Rect whole = field_->textBounds();
    TextField full(width_, height_, text_, s.fontName, s.size, s.color);
    full.setHAlign(HAlign::Left);
    const float shift = whole.x - full.textBounds().x;  // where the alignment put the text
    const Rect before = measure.textBounds();
    // Empty text has no extent to measure, so the caret goes where the first character would be
    // aligned: 0, 100 or 200 for left, centre or right at width 200. At index 0 of existing text
    // it stands at the text's left edge.
    float x = caret_ == 0 ? (chars_.empty() ? (s.hAlign == HAlign::Center ? width_ / 2 : s.hAlign == HAlign::Right ? width_ : 0)
                                            : whole.x)
                          : before.x + before.width + shift;
    caretMark_->setPosition(x, (height_ - caretMark_->quadHeight()) / 2);
}

}  // namespace platform
