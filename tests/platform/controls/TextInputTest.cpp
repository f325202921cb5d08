/*
 * Sends text and key events to a stage and checks what a TextInput on it makes of them. Typing
 * holds the stage, one input limited to ten characters, and the notices that input sends, in
 * order. The events go to the stage, not to the input, so they take effect only while the input
 * has the focus and is on the stage.
 */
#include "platform/controls/TextInput.h"

#include <gtest/gtest.h>

#include "platform/display/Stage.h"
#include "platform/input/KeyboardEvent.h"
#include "platform/input/TextInputEvent.h"

using namespace platform;

namespace {

struct Typing {
    std::shared_ptr<Stage> stage = std::make_shared<Stage>();
    std::shared_ptr<TextInput> input = std::make_shared<TextInput>(300, 50);
    std::vector<std::string> notices;
    Typing() {
        input->setMaxChars(10);
        stage->addChild(input);
        // The loop variable is captured by value because the listeners outlive the loop, and each
        // has to record its own type.
        for (const char* type : {TextInput::ENTER, TextInput::FOCUS_IN, TextInput::FOCUS_OUT})
            input->addEventListener(type, [this, type](Event&) { notices.push_back(type); });
    }
    void type(const std::string& text) {
        TextInputEvent e(text);
        stage->dispatchEvent(e);
    }
    void key(const std::string& name) {
        KeyboardEvent e(KeyboardEvent::KEY_DOWN, Keyboard::codeOf(name), name);
        stage->dispatchEvent(e);
    }
};

}  // namespace

TEST(TextInput, TakesCharactersUpToItsLimitInAnyScript) {
    struct Case {
        std::vector<std::string> typed;
        std::string text;
    } cases[] = {
        {{"Anna"}, "Anna"},
        {{"Ёжик", " ", "Ґ"}, "Ёжик Ґ"},
        {{"한글", "ㅎ"}, "한글ㅎ"},
        {{"ABCDEFGHIJK"}, "ABCDEFGHIJ"},   // the eleventh is refused
        {{"ЖЖЖЖЖЖЖЖЖ", "ЯЯ"}, "ЖЖЖЖЖЖЖЖЖЯ"},  // characters, not bytes
        {{"one\ntwo"}, "onetwo"},          // a single line
    };
    for (const auto& c : cases) {
        Typing t;
        t.input->setFocus();
        for (const auto& s : c.typed) t.type(s);
        EXPECT_EQ(t.input->text(), c.text);
        // Caret and length are both counted in characters, so they agree in Cyrillic and Korean
        // too, where a character takes several bytes.
        EXPECT_EQ(t.input->caretIndex(), t.input->length());
    }
}

TEST(TextInput, BackspaceTakesOneCharacterBeforeTheCaret) {
    Typing t;
    // The last character takes three bytes in UTF-8 and the others two, so removing a single byte
    // would leave broken text.
    t.input->setText("Ёлка한");
    t.input->setFocus();
    t.key("Backspace");
    EXPECT_EQ(t.input->text(), "Ёлка");
    t.input->setCaretIndex(1);
    t.key("Backspace");
    EXPECT_EQ(t.input->text(), "лка");
    EXPECT_EQ(t.input->caretIndex(), 0);
    t.key("Backspace");
    // The caret is at 0 with nothing before it, so the key changes nothing; it does not delete
    // forwards.
    EXPECT_EQ(t.input->text(), "лка");
    t.type("Ё");
    // The caret is still at the front, so the typed letter goes there and not to the end.
    EXPECT_EQ(t.input->text(), "Ёлка");
}

TEST(TextInput, OnlyTheFocusedInputTypesAndItSendsItsNotices) {
    Typing t;
    t.type("lost");
    t.key("Enter");
    EXPECT_EQ(t.input->text(), "");
    // Without the focus even Enter sends no notice.
    EXPECT_TRUE(t.notices.empty());

    t.input->setFocus();
    t.type("Ann");
    t.key("Enter");
    EXPECT_EQ(t.notices, (std::vector<std::string>{"focusIn", "enter"}));

    // Another input takes the focus away.
    auto other = std::make_shared<TextInput>(100, 40);
    t.stage->addChild(other);
    other->setFocus();
    t.type("x");
    EXPECT_EQ(t.input->text(), "Ann");
    EXPECT_EQ(other->text(), "x");
    EXPECT_FALSE(t.input->hasFocus());
    // Focus is shared by all inputs, so giving it to one takes it from the other, which is then
    // told by focusOut.
    EXPECT_EQ(TextInput::focused(), other.get());
    EXPECT_EQ(t.notices.back(), "focusOut");

    // Leaving the stage ends the typing; coming back with the focus resumes it.
    t.input->setFocus();
    // The input is taken off while it has the focus, so "y" is lost. It is put back without
    // another setFocus, and still "z" arrives behind "Ann".
    t.input->removeFromParent();
    t.type("y");
    t.stage->addChild(t.input);
    t.type("z");
    EXPECT_EQ(t.input->text(), "Annz");
}

TEST(TextInput, ASetTextIsCutToTheLimitAndTheCaretGoesToItsEnd) {
    Typing t;
    // Eleven characters, so the last one is dropped. The caret ends at 10, although the text is 20
    // bytes long.
    t.input->setText("ÄÖÜäöüßÀÁÂÃ");
    EXPECT_EQ(t.input->text(), "ÄÖÜäöüßÀÁÂ");
    EXPECT_EQ(t.input->caretIndex(), 10);
    t.input->setMaxChars(3);
    // Lowering the limit cuts the text already there at once, not only what is typed afterwards.
    EXPECT_EQ(t.input->text(), "ÄÖÜ");
}
