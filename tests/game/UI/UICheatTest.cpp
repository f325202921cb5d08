// The developer cheat panel: its layout in columns, its buttons and what their presses do
// through the controller, with the demo interface library and two of fixed button sizes.
#include <gtest/gtest.h>

#include "Constants.h"
#include "Core/Inventory.h"
#include "UI/UICheat.h"
#include "game/ControllerFixture.h"
#include "game/Core/BusRecorder.h"
#include "platform/anim/Library.h"
#include "support/LogCapture.h"

namespace {

// Exercises the controller's own cheat panel: SetUp loads the interface library, initializes
// mc->uiCheats and puts the static opener on place. Tests send TRIGGERED straight to a button
// instead of touching it, then look at the actions, the log and the controller's state. The base
// SetUp runs first because it supplies mc and place; the static opener and library are released
// before the base TearDown, as they would outlive the fixture. Layout and initialization are
// checked on separate panels.
class Cheat : public ControllerFixture {
protected:
    static std::shared_ptr<platform::anim::Library> load(const std::string& path) {
        std::string error;
        auto library = platform::anim::Library::loadNow(path, 1, error);
        EXPECT_TRUE(library) << error;
        return library;
    }
    void SetUp() override {
        ControllerFixture::SetUp();
        EngineVars::interfaceLibrary = load(std::string(QF_BUILD_DIR) + "/assets_external/ui_ingame.zip");
        panel = mc->uiCheats;
        panel->init();
        ASSERT_TRUE(UICheat::btnShow);
        place->addChild(UICheat::btnShow);
    }
    void TearDown() override {
        UICheat::btnShow.reset();
        EngineVars::interfaceLibrary.reset();
        ControllerFixture::TearDown();
    }
    // The first match wins, and null means no such button. Opening a chapter replaces the dynamic
    // buttons, so look one up again rather than keep the pointer.
    std::shared_ptr<UICheatButton> button(const std::string& id) const {
        for (const auto& b : panel->buttons())
            if (b->id() == id) return b;
        return nullptr;
    }
    // What a release on the button sends.
    static void trigger(platform::DisplayObject& b) { b.dispatchEventWith(platform::Event::TRIGGERED, true); }
    // Opens the panel first, since the previous press closed it. A missing id fails the test but
    // returns from this helper alone; the calling test goes on.
    void press(const std::string& id) {
        auto b = button(id);
        ASSERT_TRUE(b) << id;
        trigger(*UICheat::btnShow);
        trigger(*b);
    }
    std::vector<std::string> ids() const {
        std::vector<std::string> out;
        for (const auto& b : panel->buttons()) out.push_back(b->id());
        return out;
    }

    std::shared_ptr<UICheat> panel;
};

// The order counts: tests compare the whole list with ids() and append the dynamic ids after it.
const std::vector<std::string> FIXED = {"QUICK HINT",      "CHAPTER BEGIN",  "CHAPTER ISLANDS", "CHAPTER ROOMS",
                                        "CHAPTER SCULPTOR", "CHAPTER GREEN",  "CHAPTER DOC",     "CHAPTER GALLERY",
                                        "CHAPTER CORRIDOR", "CHAPTER FINAL"};

}  // namespace

// The stage holds 768 / 96 = 8 tall buttons, so an exact fit counts and 22 buttons split into 8, 8
// and 6. At 800 high not even one fits, and one per column is the minimum.
TEST_F(Cheat, ButtonsFillColumnsOfAsManyAsTheStageHeightHoldsAndTheHolderIsCentred) {
    struct Case {
        const char* library;
        float width, height;
        std::vector<int> columns;
    } cases[] = {
        {"cheat_tall", 160, 96, {8, 8, 6}},
        // Taller than the stage: still one button per column.
        {"cheat_huge", 40, 800, std::vector<int>(22, 1)},
    };
    for (const auto& c : cases) {
        EngineVars::interfaceLibrary = load(qftest::binaryDir() + "/fixtures/libraries/" + c.library + ".zip");
        auto own = std::make_shared<UICheat>();
        own->init();
        own->init();  // once only
        for (int i = 0; i < 12; ++i) own->addButton("dynamic " + std::to_string(i), "show_interface");
        // Ten fixed buttons and twelve added ones; a second init that built them again would raise
        // the count.
        ASSERT_EQ(own->buttons().size(), 22u) << c.library;
        const int perColumn = c.columns.front();
        std::vector<int> columns;
        for (std::size_t i = 0; i < own->buttons().size(); ++i) {
            const auto& b = own->buttons()[i];
            const int column = int(i) / perColumn;
            // A column is filled downwards before the next begins: with 8 per column, button 10 is
            // in column 1, row 2, at x = 160 and y = 192.
            EXPECT_FLOAT_EQ(b->x(), column * c.width) << c.library << " " << i;
            EXPECT_FLOAT_EQ(b->y(), (int(i) % perColumn) * c.height) << c.library << " " << i;
            if (int(columns.size()) <= column) columns.push_back(0);
            ++columns[std::size_t(column)];
        }
        EXPECT_EQ(columns, c.columns) << c.library;
        // Three columns of 160 make 480, so the holder starts at (1366 - 480) / 2 = 443; 22
        // columns of 40 make 880 and start it at 243.
        const float width = float(c.columns.size()) * c.width;
        EXPECT_FLOAT_EQ(own->container()->x(), (1366 - width) / 2) << c.library;
        EXPECT_FLOAT_EQ(own->container()->y(), 0) << c.library;
        // The close button at the bottom centre, above the buttons.
        EXPECT_FLOAT_EQ(own->closeButton()->x(), 683);
        EXPECT_FLOAT_EQ(own->closeButton()->y(), 768 - 32);
        EXPECT_EQ(own->getChildIndex(own->closeButton().get()), own->numChildren() - 1);
    }
}

// The first piece becomes the action's type and the others its parameters, in order. Empty pieces
// are kept, even at the end: a;b; has type a and two parameters, b and an empty one. An empty text
// gives null instead of an action.
TEST_F(Cheat, ActionTextsSplitAtEverySemicolon) {
    struct Case {
        const char* text;
        std::vector<std::string> pieces;
    } cases[] = {{"a;b;c", {"a", "b", "c"}},
                 {"set_hint_timeout;500", {"set_hint_timeout", "500"}},
                 {"a;;c", {"a", "", "c"}},
                 {"a;b;", {"a", "b", ""}},
                 {"show_interface", {"show_interface"}}};
    for (const auto& c : cases) {
        auto a = UICheat::parseAction(c.text);
        ASSERT_TRUE(a) << c.text;
        std::vector<std::string> pieces{a->type};
        for (int i = 0; i < a->paramCount(); ++i) pieces.push_back(a->getParameter(i));
        EXPECT_EQ(pieces, c.pieces) << c.text;
    }
    EXPECT_FALSE(UICheat::parseAction(""));
    EXPECT_EQ(ids(), FIXED);
    EXPECT_EQ(button("CHAPTER FINAL")->action->getParameter(0), "chapter_final");
    EXPECT_FALSE(button("QUICK HINT")->isDynamic);
    // A button's caption is its id.
    auto b = button("QUICK HINT");
    b->setId("FASTER HINT");
    EXPECT_EQ(b->text(), "FASTER HINT");
    EXPECT_EQ(b->textField()->color(), 0xFFFFFFu);
    EXPECT_FLOAT_EQ(b->textField()->fontSize(), 36);
}

// The action fires within the press, while the callback waits for time to run: the hint time is
// 700 at once, but calls reaches 1 only after run(0.05).
TEST_F(Cheat, APressLogsFiresTheSameActionRunsTheCallbackLaterAndCloses) {
    qftest::LogCapture capture;
    BusRecorder bus;
    int calls = 0;
    auto action = std::make_shared<Action>("set_hint_timeout");
    action->addParameter("700");
    panel->addButton("BOTH", action, [&] { ++calls; });
    panel->addButton("NOTHING");
    trigger(*UICheat::btnShow);
    EXPECT_TRUE(panel->visible());
    // The open panel is the stage's last child, so it is drawn over the others.
    EXPECT_EQ(stage->getChildAt(stage->numChildren() - 1).get(), panel.get());

    trigger(*button("BOTH"));
    EXPECT_DOUBLE_EQ(EngineVars::HINT_TIME, 700);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(panel->visible());
    EXPECT_FALSE(panel->parent());
    run(0.05);
    EXPECT_EQ(calls, 1);
    press("BOTH");
    ASSERT_EQ(bus.actions.size(), 2u);
    // These compare pointers: both presses send the very object given to addButton, so a handler
    // that altered it would affect later presses.
    EXPECT_EQ(bus.actions[0], action);
    EXPECT_EQ(bus.actions[1], action);
    // The logged action has the form parseAction reads, the type and the parameters joined by
    // semicolons.
    EXPECT_EQ(capture.count("[CHEAT] BOTH set_hint_timeout;700"), 2);

    // Neither action nor callback: it still closes.
    press("NOTHING");
    EXPECT_FALSE(panel->visible());
    EXPECT_EQ(bus.actions.size(), 2u);
    EXPECT_EQ(capture.count("[CHEAT] NOTHING"), 1);
    trigger(*UICheat::btnShow);
    trigger(*panel->closeButton());
    EXPECT_FALSE(panel->visible());
}

// Without the library init leaves the panel empty and uninitialized, so a later call can still
// build the same object in full.
TEST_F(Cheat, ThePanelIsBuiltOnceTheInterfaceLibraryIsThere) {
    auto library = EngineVars::interfaceLibrary;
    EngineVars::interfaceLibrary.reset();
    auto own = std::make_shared<UICheat>();
    own->init();
    EXPECT_FALSE(own->initialized());
    EXPECT_EQ(own->numChildren(), 0);
    EXPECT_FALSE(own->visible());
    EngineVars::interfaceLibrary = library;
    own->init();
    EXPECT_TRUE(own->initialized());
    EXPECT_EQ(own->buttons().size(), FIXED.size());
    // The backdrop, the holder and the close button, bottom up.
    ASSERT_EQ(own->numChildren(), 3);
    EXPECT_FLOAT_EQ(own->getChildAt(0)->width(), 1366);
    EXPECT_FLOAT_EQ(own->getChildAt(0)->height(), 768);
    EXPECT_EQ(own->getChildAt(1), own->container());
}

// The switch decides on Android; the other four platforms show the opener even with it off.
TEST_F(Cheat, TheOpenerShowsEverywhereButOnAndroidWithoutTheSwitch) {
    struct Case {
        const char* platform;
        bool cheats, shown;
    } cases[] = {{"Linux", false, true},   {"Windows", false, true}, {"iOS", false, true},
                 {"Mac OS X", false, true}, {"Android", false, false}, {"Android", true, true}};
    for (const auto& c : cases) EXPECT_EQ(UICheat::openerShown(c.platform, c.cheats), c.shown) << c.platform;
    EXPECT_EQ(UICheat::btnShow->text(), "CHEAT!");
    EXPECT_FLOAT_EQ(UICheat::btnShow->textField()->fontSize(), 36);
}

// After the fixed buttons come the chapter's scenes without its subscenes, the separator, complete
// HO, the minigames of both chapters and show interface. That makes 10 + 2 + 5 = 17 buttons for
// ch_a and 16 for ch_b.
TEST_F(Cheat, EachChapterOpeningReplacesTheDynamicButtonsWhichOutliveTheGame) {
    useScript(R"(<xml>
      <chapter id="ch_a">
        <minigame id="mg_rings" instructions="I_RINGS"/>
        <scene type="quest" id="sc_a1" name="SC_A1"/>
        <scene type="subscene" id="ss_a2" name="SS_A2"/>
        <scene type="hiddenobject" id="sc_a3" name="SC_A3"/>
      </chapter>
      <chapter id="ch_b">
        <minigame id="mg_well" instructions="I_WELL"/>
        <scene type="quest" id="sc_b1" name="SC_B1"/>
      </chapter>
    </xml>)");
    mc->gameCore = std::make_shared<GameCore>();
    const std::string separator(23, '_');
    mc->openChapter("ch_a", "", false);
    auto expected = FIXED;
    for (const char* id : {"SC_A1", "SC_A3"}) expected.push_back(id);
    for (const std::string id : {separator, std::string("complete HO"), std::string("mg_rings"), std::string("mg_well"),
                                 std::string("show interface")})
        expected.push_back(id);
    EXPECT_EQ(ids(), expected);
    EXPECT_EQ(button("SC_A3")->action->type, "load_scene");
    // The caption is the scene's name, but the action carries its id.
    EXPECT_EQ(button("SC_A3")->action->getParameter(0), "sc_a3");
    EXPECT_EQ(button(separator)->action->getParameter(1), "0.7");

    mc->openChapter("ch_b", "", false);
    expected = FIXED;
    for (const std::string id : {std::string("SC_B1"), separator, std::string("complete HO"), std::string("mg_rings"),
                                 std::string("mg_well"), std::string("show interface")})
        expected.push_back(id);
    EXPECT_EQ(ids(), expected);
    // The holder must match the list: buttons left over from ch_a would raise this above 16.
    EXPECT_EQ(panel->container()->numChildren(), int(expected.size()));

    // Back in the main menu the last chapter's buttons stay.
    mc->showMainMenu();
    run(0.3);
    EXPECT_EQ(ids(), expected);
}

TEST_F(Cheat, JumpsNeedARunningGameAndAPlaceTheScriptHas) {
    qftest::LogCapture capture;
    auto view = showScene("sc_hall");
    // The item serves as a marker: a refused jump that started a fresh inventory would change the
    // count checked below.
    mc->gameCore->inventory->putItem(item("lamp"));
    panel->addButton("NOWHERE", "load_scene;sc_nowhere");
    panel->addButton("HALL", "load_scene;sc_hall");
    // Drops whatever was logged while the scene was set up, so the later search for Scroller
    // covers the presses alone.
    log.calls.clear();
    // Chapters and scenes the script lacks: logged, and the game stays as it was.
    press("CHAPTER BEGIN");
    press("NOWHERE");
    EXPECT_EQ(capture.count("no chapter chapter_begin"), 1);
    EXPECT_EQ(capture.count("no scene sc_nowhere"), 1);
    EXPECT_EQ(mc->gameCore->inventory->itemsCount(), 1);
    EXPECT_EQ(mc->currentChapter, chapter);
    EXPECT_EQ(mc->currentSceneMovie(), view);
    EXPECT_EQ(log.joined().find("Scroller"), std::string::npos) << log.joined();

    // From the main menu, with no game: logged and ignored.
    mc->setCurrentSceneMovie(nullptr);
    mc->gameCore.reset();
    mc->currentChapter.reset();
    press("CHAPTER ISLANDS");
    press("HALL");
    EXPECT_EQ(capture.count("load_chapter : no game is running"), 1);
    EXPECT_EQ(capture.count("load_scene : no game is running"), 1);
    EXPECT_FALSE(mc->currentChapter);
    EXPECT_FALSE(mc->currentSceneMovie());
    // A refused jump must not leave the lock set, or later actions would find themselves blocked.
    EXPECT_FALSE(Locker::actionsLocked());
}
