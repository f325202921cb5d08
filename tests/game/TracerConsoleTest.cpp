// The developer console: key handling, commands with shortcuts, help, history kept in
// the save folder. Nothing in the game installs it; these tests do.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <pugixml.hpp>

#include "Core/ExternalUtils.h"
#include "Tracer.h"
#include "TracerEvent.h"
#include "TracerWindow.h"
#include "platform/display/Stage.h"
#include "platform/events/EventDispatcher.h"
#include "platform/input/KeyboardEvent.h"
#include "platform/input/StageDriver.h"
#include "platform/input/TextInputEvent.h"
#include "support/TestPaths.h"

using namespace platform;

namespace {

// Gives each test its own stage, layer and save folder. Tracer's state is static, so it is reset
// both before and after.
class TracerConsole : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's stored
        // history.
        folder = qftest::binaryDir() + "/console_" + std::to_string(getpid()) + "/Quenfell";
        std::filesystem::remove_all(folder);
        ExternalUtils::setSaveFolder(folder);
        Tracer::resetForTests();
        Tracer::traceOutput = false;
        // The console is installed on the layer while keys are dispatched on the stage, so the two
        // are joined first.
        stage->addChild(layer);
    }
    void TearDown() override {
        Tracer::resetForTests();
        ExternalUtils::resetForTests();
        // Removes the parent as well, because the folder named after the process lies one level
        // above the save folder.
        std::filesystem::remove_all(std::filesystem::path(folder).parent_path());
    }
    // Not part of SetUp, so a test can trace lines before the console exists, or install it again
    // to have the stored history read back. The listener holds this, so it must not be called once
    // the fixture is gone.
    void install() {
        Tracer::setStage(layer);
        commands.clear();
        Tracer::_dispatcher->addEventListener(TracerEvent::ON_CONSOLE_COMMAND, [this](Event& e) {
            commands.push_back(e.as<TracerEvent>()->txt);
        });
    }
    void key(const char* type, const std::string& name) {
        KeyboardEvent e(type, Keyboard::codeOf(name), name);
        stage->dispatchEvent(e);
    }
    // Sends the two key events without any text, so pressing "Backquote" this way puts no
    // character into the input.
    void press(const std::string& name) {
        key(KeyboardEvent::KEY_DOWN, name);
        key(KeyboardEvent::KEY_UP, name);
    }
    // As the shell types: a key goes down, its text follows, the key comes up.
    void type(const std::string& text) {
        // The key is named by the upper-case letter while the text event carries the original
        // character: "i" goes down as "I" and types "i". A blank has the key name "Space".
        for (char c : text) {
            std::string name = c == ' ' ? std::string("Space") : std::string(1, char(std::toupper(c)));
            key(KeyboardEvent::KEY_DOWN, name);
            TextInputEvent typed(std::string(1, c));
            stage->dispatchEvent(typed);
            key(KeyboardEvent::KEY_UP, name);
        }
    }
    // Reads the file itself and not Tracer's memory. A missing file fails the test, so an empty
    // result counts as an empty history only when the file is there.
    std::vector<std::string> stored() {
        pugi::xml_document doc;
        EXPECT_TRUE(doc.load_file((folder + "/" + Tracer::STORE_NAME).c_str()));
        std::vector<std::string> out;
        for (auto v : doc.child("store").child(Tracer::STORE_KEY.c_str()).children("value")) out.push_back(v.text().as_string());
        return out;
    }

    std::string folder;
    std::shared_ptr<Stage> stage = std::make_shared<Stage>();
    std::shared_ptr<DisplayObjectContainer> layer = std::make_shared<DisplayObjectContainer>();
    std::vector<std::string> commands;
};

}  // namespace

TEST_F(TracerConsole, BackquoteAndEscapeToggleTheWindowWhichShowsTheBufferedLines) {
    Tracer::show("before the console");
    install();
    auto window = Tracer::window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->parent(), layer.get());
    EXPECT_FLOAT_EQ(window->x(), 171);
    EXPECT_FALSE(Tracer::isVisible());
    EXPECT_FALSE(window->visible());
    // setStage empties the buffer.
    Tracer::show("hidden line");
    EXPECT_EQ(window->outputText(), "");

    // Covers the window, so that the check after opening shows that it is brought back to the top.
    layer->addChild(std::make_shared<DisplayObjectContainer>());  // something above the window
    press("Backquote");
    EXPECT_TRUE(Tracer::isVisible());
    EXPECT_EQ(layer->getChildAt(layer->numChildren() - 1).get(), window.get());
    EXPECT_NE(window->outputText().find("hidden line"), std::string::npos);
    EXPECT_EQ(Tracer::buffer(), "");
    Tracer::show("while shown");
    EXPECT_NE(window->outputText().find("while shown"), std::string::npos);
    // Only the key down is sent: Escape closes the window without waiting for the release.
    key(KeyboardEvent::KEY_DOWN, "Escape");
    EXPECT_FALSE(Tracer::isVisible());
    // Typing does nothing while hidden.
    type("ls");
    press("Backquote");
    EXPECT_EQ(window->input(), "");
    // The backquote that opens the console types itself, and its release takes it away.
    press("Backquote");
    ASSERT_FALSE(Tracer::isVisible());
    // Sent step by step instead of with press(), because the state between the key down and its
    // release is what matters here.
    key(KeyboardEvent::KEY_DOWN, "Backquote");
    TextInputEvent typed("`");
    stage->dispatchEvent(typed);
    EXPECT_EQ(window->input(), "`");
    key(KeyboardEvent::KEY_UP, "Backquote");
    EXPECT_TRUE(Tracer::isVisible());
    EXPECT_EQ(window->input(), "");
}

TEST_F(TracerConsole, TheWheelOverTheShownWindowScrollsTheOutputByALine) {
    install();
    StageDriver driver(stage);
    // Goes through the stage driver with a position, (500, 100), that lies over the window.
    auto wheel = [&](int delta) {
        InputEvent e;
        e.type = InputEvent::Type::Wheel;
        e.x = 500;
        e.y = 100;
        e.wheel = delta;
        driver.onInput(e);
    };
    // 200 lines are more than the window shows at once, so there is something to scroll.
    for (int i = 0; i < 200; ++i) Tracer::show("line", i);
    press("Backquote");
    auto window = Tracer::window();
    const int end = window->firstShownLine();
    // Makes sure that there is room to scroll up from the bottom before the wheel is tried.
    ASSERT_GT(end, 2);
    // A delta of 3 still moves a single line: the direction counts, not the amount.
    wheel(3);
    EXPECT_EQ(window->firstShownLine(), end - 1);
    wheel(-1);
    EXPECT_EQ(window->firstShownLine(), end);
    wheel(-1);
    EXPECT_EQ(window->firstShownLine(), end) << "the last lines stay at the bottom";
    // Hidden, the console lets the wheel go by.
    press("Backquote");
    // An upward turn would give end - 1 if the hidden window took it.
    wheel(1);
    EXPECT_EQ(window->firstShownLine(), end);
}

TEST_F(TracerConsole, CommandsExpandShortcutsAndHelpSendsNothing) {
    install();
    press("Backquote");
    struct Case {
        std::string input;
        std::vector<std::string> sent;
    } cases[] = {
        {"ls 12", {"load_scene 12"}},
        {"c3", {"chapter_3"}},
        {"lc c0", {"load_chapter chapter_farm"}},
        {"omg mg 7", {"open_minigame mg 7"}},
        {"  help ", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        commands.clear();
        Tracer::window()->setInput(c.input);
        press("Enter");
        EXPECT_EQ(commands, c.sent) << "'" << c.input << "'";
    }
    // The help names the command form and the shortcuts between two rules, and leaves a blank.
    const std::string& out = Tracer::window()->outputText();
    EXPECT_NE(out.find(std::string(80, '=')), std::string::npos);
    EXPECT_NE(out.find("load_scene"), std::string::npos);
    // The echo shows the expanded command and not the "ls 12" that was entered.
    EXPECT_NE(out.find("Console CMD: load_scene 12"), std::string::npos);
    EXPECT_EQ(Tracer::window()->input(), " ");

    // Typed text builds the input line, underscores and question marks too.
    Tracer::window()->setInput("");
    // Backspace takes off the question mark, leaving "inv i_key", whose first word then expands.
    type("inv i_key?");
    press("Backspace");
    press("Enter");
    EXPECT_EQ(commands, (std::vector<std::string>{"put_item_to_inventory i_key"}));
    commands.clear();
    // Typed without clearing the input first, so the result is right only if the previous Enter
    // emptied the line.
    type("ht 5");
    press("Enter");
    EXPECT_EQ(commands, (std::vector<std::string>{"set_hint_timeout 5"}));
    EXPECT_EQ(Tracer::window()->input(), "");
}

TEST_F(TracerConsole, HistoryIsKeptWithoutDuplicatesWalkedWithTheArrowsAndStored) {
    install();
    press("Backquote");
    // Entering "ls 1" again moves it to the end instead of adding it twice. The history holds the
    // lines as entered, not their expanded form.
    for (const char* in : {"ls 1", "ls 2", "ls 1"}) {
        Tracer::window()->setInput(in);
        press("Enter");
    }
    EXPECT_EQ(Tracer::history(), (std::vector<std::string>{"ls 2", "ls 1"}));
    EXPECT_EQ(stored(), (std::vector<std::string>{"ls 2", "ls 1"}));

    // The walk starts from the newest entry and goes back to the oldest.
    press("Up");
    EXPECT_EQ(Tracer::window()->input(), "ls 1");
    press("Up");
    EXPECT_EQ(Tracer::window()->input(), "ls 2");
    press("Up");  // stays on the first
    EXPECT_EQ(Tracer::window()->input(), "ls 2");
    press("Down");
    EXPECT_EQ(Tracer::window()->input(), "ls 1");
    press("Down");  // past the last: emptied
    EXPECT_EQ(Tracer::window()->input(), "");

    // A new console reads the stored history back.
    install();
    EXPECT_EQ(Tracer::history(), (std::vector<std::string>{"ls 2", "ls 1"}));
    press("Backquote");
    EXPECT_NE(Tracer::window()->outputText().find("inputs loaded:2"), std::string::npos);
    // "clr" empties both the list and the file, leaves no entry of its own and sends no command.
    Tracer::window()->setInput("clr");
    press("Enter");
    EXPECT_TRUE(Tracer::history().empty());
    EXPECT_TRUE(stored().empty());
    EXPECT_TRUE(commands.empty());
}

// Two blanks in a row enclose an empty word, so "a  b" has three parameters, and an empty text
// still has one.
TEST(TracerEvent, ParamsAreTheWordsAtSingleBlanks) {
    struct Case {
        std::string txt;
        int count;
        std::vector<std::string> params;
    } cases[] = {
        {"", 1, {""}},
        {"load_scene 12", 2, {"load_scene", "12"}},
        {"a  b", 3, {"a", "", "b"}},
    };
    for (const auto& c : cases) {
        TracerEvent e(TracerEvent::ON_CONSOLE_COMMAND, c.txt);
        EXPECT_EQ(e.type(), "onConsoleCommand");
        EXPECT_EQ(e.paramCount(), c.count) << c.txt;
        for (int i = 0; i < c.count; ++i) EXPECT_EQ(e.getParam(i), c.params[std::size_t(i)]) << c.txt;
        // An index just past the end gives an empty string instead of failing.
        EXPECT_EQ(e.getParam(c.count), "") << c.txt;
    }
}
