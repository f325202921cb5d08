// The speech bubble, the top message panel, the hint popup, the alert and the dialogue
// screen, built from the demo interface library, on stepped clocks and game time.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Core/Citate.h"
#include "Core/Dialog.h"
#include "Core/EngineVars.h"
#include "Core/EventManager.h"
#include "Core/Scene.h"
#include "Core/SceneItemCharacter.h"
#include "Core/Time.h"
#include "Interactive/InteractiveAbstractClass.h"
#include "TextFieldQB.h"
#include "Tracer.h"
#include "UI/IfcTextInformer.h"
#include "UI/UIAlert.h"
#include "UI/UIDialog.h"
#include "UI/UIDialogCitate.h"
#include "UI/UIDialogueBubble.h"
#include "UI/UIHintInformer.h"
#include "platform/anim/Library.h"
#include "platform/display/Stage.h"
#include "platform/input/TouchEvent.h"
#include "platform/text/TextField.h"
#include "platform/util/RealTime.h"
#include "utils/LibraryParser.h"
#include "game/InterfaceFixture.h"
#include "support/Touches.h"

using namespace platform;

namespace {

// Tests the speaking parts of the interface at their limits: how long a bubble resists hiding,
// when a panel leaves, how far a tap may slip and which answer gets which button. The base class
// here supplies time and touches: run() moves two clocks and the game time in equal steps, and
// press() sends a begin and an end. Derived fixtures add one piece ready for use, a top panel, a
// layer for alerts or a dialogue screen. The dialogue fixture also listens to the global event
// manager, so picks can be recorded and answered as the game would.
class SpeechScreens : public InterfaceFixture {
protected:
    void SetUp() override {
        InterfaceFixture::SetUp();
        InteractiveAbstractClass::mainJuggler = stage->clock();
        // The first call creates the game clock, and this must happen before the fixed step takes
        // over, or its start would lie on the wrong time base.
        Time::instance();
        RealTime::useFixedStep(true);
        RealTime::advanceFixedStep(10000);
        // logged() searches the whole trace buffer, so lines of earlier tests must not be in it.
        Tracer::resetForTests();
    }
    void TearDown() override {
        RealTime::useFixedStep(false);
        InteractiveAbstractClass::mainJuggler.reset();
        // The manager outlives the fixture, and the dialogue fixture's listener holds a pointer to
        // it; left in place, it would be called on a dead object.
        EventManager::instance().removeEventListeners(EventManager::ON_EVENT);
        InterfaceFixture::TearDown();
    }
    // Frames on both clocks and on game time.
    void run(double seconds) {
        // Steps of 16 ms, with a margin against rounding: run(0.4) is exactly 25 steps and 400 ms
        // of game time, while run(0.3) needs 19 and overshoots to 304 ms.
        for (double t = 0; t < seconds - 1e-9; t += 0.016) {
            clock->advanceTime(0.016);
            stage->advanceTime(0.016);
            RealTime::advanceFixedStep(16);
        }
    }
    static Point centre(const std::shared_ptr<DisplayObject>& o) {
        // In stage space, so the object must be on a stage when this is called.
        Rect b = o->getBounds(o->stage());
        return {b.x + b.width / 2, b.y + b.height / 2};
    }
    static void touch(DisplayObject& at, TouchPhase phase, Point p, const std::shared_ptr<DisplayObject>& target) {
        qftest::dispatchTouch(at, phase, p, target);
    }
    // A press at one point released at another, both on the target.
    static void press(DisplayObject& at, Point from, Point to, const std::shared_ptr<DisplayObject>& target) {
        touch(at, TouchPhase::BEGAN, from, target);
        touch(at, TouchPhase::ENDED, to, target);
    }
    static bool logged(const std::string& text) { return Tracer::buffer().find(text) != std::string::npos; }

};

// ---------------------------------------------------------------------------
// Bubble

TEST_F(SpeechScreens, EveryAnchorBuildsItsOwnBubbleAndOnlyOneTwoAndSevenAreTested) {
    auto bubble = std::make_shared<UIDialogueBubble>();
    stage->addChild(bubble);
    // The anchor before any setClip() call.
    EXPECT_EQ(bubble->anchor(), "7");
    bubble->hideClip();  // nothing built yet: nothing happens
    // Four anchors have a meaning. Anything else, be it an empty string, a 2 or a word, gets the
    // symbol of 9.
    const std::pair<const char*, const char*> cases[] = {
        {"1", "ui_dialogue_bubble_container_dl"}, {"3", "ui_dialogue_bubble_container_dr"},
        {"7", "ui_dialogue_bubble_container_ul"}, {"9", "ui_dialogue_bubble_container_ur"},
        {"", "ui_dialogue_bubble_container_ur"},  {"2", "ui_dialogue_bubble_container_ur"},
        {"dl", "ui_dialogue_bubble_container_ur"}};
    std::shared_ptr<DisplayObjectContainer> before;
    // The loop reuses one bubble, so each round also checks that the former tree, its text
    // included, is gone.
    for (auto [anchor, symbol] : cases) {
        // In the first round there is no clip yet, so setText() must cope with having no field.
        bubble->setText("old");
        bubble->setClip(anchor);
        ASSERT_TRUE(bubble->clip()) << anchor;
        EXPECT_EQ(bubble->clip()->name(), symbol) << anchor;
        EXPECT_EQ(bubble->anchor(), anchor);
        EXPECT_NE(bubble->clip(), before) << "always a new tree";
        EXPECT_EQ(bubble->numChildren(), 1) << "the old tree went";
        EXPECT_FALSE(bubble->clip()->visible());
        EXPECT_FALSE(bubble->clip()->touchable());
        EXPECT_FALSE(bubble->touchable());
        ASSERT_TRUE(bubble->tf()) << anchor;
        EXPECT_EQ(bubble->tf()->text(), "");
        before = bubble->clip();
    }
    // The bar is kept as a plain character.
    bubble->setText("Meow|!");
    EXPECT_EQ(bubble->tf()->text(), "Meow|!") << "unchanged";
    // The switch reaches the clip alone; the bubble itself stays out of the way of touches.
    bubble->enableDisableMouse(true);
    EXPECT_TRUE(bubble->clip()->touchable());
    EXPECT_FALSE(bubble->touchable());
}

TEST_F(SpeechScreens, AHideWithinThreeSecondsOfShowingIsDroppedNotPostponed) {
    auto bubble = std::make_shared<UIDialogueBubble>();
    stage->addChild(bubble);
    bubble->setClip("1");
    bubble->showClip();
    EXPECT_TRUE(bubble->clip()->visible());
    run(0.4);
    EXPECT_FLOAT_EQ(bubble->clip()->alpha(), 1) << "popped in";
    EXPECT_FLOAT_EQ(bubble->clip()->scaleX(), 1);
    // run(0.4) has already used 400 ms of game time, so this brings the bubble to 2999 ms after
    // its show.
    RealTime::advanceFixedStep(2999 - 400);
    bubble->hideClip();
    EXPECT_TRUE(bubble->clip()->visible()) << "at 2999 ms";
    // With 5000 ms more the guard is long over; a hide that had been remembered would have acted
    // by now.
    RealTime::advanceFixedStep(5000);
    EXPECT_TRUE(bubble->clip()->visible()) << "dropped, not postponed";
    // A new show starts the three seconds again, and at exactly 3000 ms the hide is accepted.
    bubble->showClip();
    RealTime::advanceFixedStep(3000);
    bubble->hideClip();
    EXPECT_FALSE(bubble->clip()->visible()) << "at 3000 ms";
    // A new line within the three seconds replaces the bubble at once.
    bubble->showClip();
    RealTime::advanceFixedStep(1000);
    auto first = bubble->clip();
    // setClip() does not ask the guard: after 1000 ms a hide would be dropped, yet the old tree
    // goes.
    bubble->setClip("3");
    EXPECT_NE(bubble->clip(), first);
    EXPECT_FALSE(first->parent());
}

// ---------------------------------------------------------------------------
// Top panel

class TopPanel : public SpeechScreens {
protected:
    // The asserts stop this function early if the symbol lacks a part, before a test can use a
    // null panel or face.
    void SetUp() override {
        SpeechScreens::SetUp();
        informer = std::make_shared<IfcTextInformer>();
        informer->initialize(LibraryParser::parseGraphicsMovie(library, nullptr, clock, "text_informer"));
        stage->addChild(informer);
        panel = informer->container();
        ASSERT_TRUE(panel);
        face = panel->getChildByName("i_mc_skinnable_top_message");
        ASSERT_TRUE(face);
    }
    std::shared_ptr<IfcTextInformer> informer;
    std::shared_ptr<DisplayObjectContainer> panel;
    std::shared_ptr<DisplayObject> face;
};

TEST_F(TopPanel, ATouchInsideTheGuardLeavesThePanelUpAndItLeavesAfterItsLastShow) {
    // Before the first text the panel rests at -100 with its decoration hidden, and touches pass
    // through it.
    EXPECT_FLOAT_EQ(panel->y(), -100);
    EXPECT_FALSE(face->visible());
    EXPECT_FALSE(panel->touchable());
    ASSERT_TRUE(informer->txt());
    informer->showText("Hello");
    EXPECT_EQ(informer->txt()->text(), "Hello");
    // The text starts transparent and fades in; the check after 0.32 s finds it complete.
    EXPECT_FLOAT_EQ(informer->txt()->alpha(), 0);
    EXPECT_TRUE(face->visible());
    // A tap that causes a text may also reach the panel's own hide, so a hide in the very frame of
    // the show is ignored.
    informer->hide();  // the touch that ends in the same frame
    run(0.016);
    EXPECT_TRUE(informer->onScreen()) << "the guard has passed";
    run(0.3);
    EXPECT_FLOAT_EQ(informer->txt()->alpha(), 1);
    run(0.3);
    EXPECT_FLOAT_EQ(panel->y(), 0);
    // A second text at 5 s restarts the 7500 ms.
    run(5 - 0.616);
    informer->showText("Again");
    // Counted from the second text, this is 7.408 s, and the next run ends at 7.616 s. Had the
    // first timer stayed alive, the panel would have gone about 2.5 s after the second text.
    run(7.4);
    EXPECT_TRUE(informer->onScreen());
    run(0.2);
    EXPECT_FALSE(informer->onScreen()) << "7500 ms after the last show";
    // The decoration stays through the slide out and is hidden at its end; without it the panel
    // would vanish before it had moved.
    EXPECT_TRUE(face->visible());
    run(0.6);
    EXPECT_FLOAT_EQ(panel->y(), -100);
    EXPECT_FALSE(face->visible());
    informer->hide();  // not on screen: nothing
    EXPECT_FLOAT_EQ(panel->y(), -100);
}

TEST_F(TopPanel, AShowDuringTheSlideOutKeepsTheDecorationsAndAPurgeOfTheInterfaceClockLeavesItWorking) {
    informer->showText("One");
    run(1);
    informer->hide();
    EXPECT_FALSE(informer->onScreen());
    // Less than the full slide, so the panel is caught on its way out with the hiding of its
    // decoration still to come.
    run(0.3);
    EXPECT_LT(panel->y(), 0);
    informer->showText("Two");
    run(0.5);
    EXPECT_TRUE(face->visible()) << "the pending decoration hide was cancelled";
    EXPECT_FLOAT_EQ(panel->y(), 0);
    // The main menu purges the interface clock; the panel's timers are not on it.
    clock->purge();
    // Together with the half second before, more than 8 s since the second text, so the panel
    // leaves only if its timer survived the purge.
    run(7.6);
    EXPECT_FALSE(informer->onScreen());
    run(0.6);
    EXPECT_FLOAT_EQ(panel->y(), -100);
    EXPECT_FALSE(face->visible());
}

// ---------------------------------------------------------------------------
// Hint popup, and pieces without their named children

TEST_F(SpeechScreens, TheHintPopupStaysUntilHiddenAndASecondShowOnlyReplacesItsText) {
    UIHintInformer popup;
    popup.hide();  // no popup yet: nothing
    EXPECT_FALSE(popup.visible());
    auto movie = LibraryParser::parseGraphicsMovie(library, nullptr, clock, "i_hint_msg_mc");
    // init() takes the movie without showing it.
    popup.init(movie);
    popup.hide();
    EXPECT_EQ(popup.movie(), movie);
    popup.show("Nothing to show");
    EXPECT_TRUE(popup.visible());
    // The field is fetched once and checked again after the second show, which proves that the
    // same field gets the new text.
    auto tf = LibraryParser::getTextField(movie.get(), "i_txt_hint_popup_message");
    ASSERT_TRUE(tf);
    EXPECT_EQ(tf->text(), "Nothing to show");
    // Longer than the top panel's 7500 ms: this popup has no timer of its own.
    run(10);
    popup.show("Other");
    EXPECT_TRUE(popup.visible());
    EXPECT_EQ(tf->text(), "Other");
    popup.hide();
    EXPECT_FALSE(popup.visible());
}

TEST_F(SpeechScreens, APieceWhoseSymbolLacksANamedChildSaysSoOnceAndWorksWithoutIt) {
    // Symbols of the library that lack the children these pieces look for.
    auto informer = std::make_shared<IfcTextInformer>();
    // The loading screen's symbol is a real movie of the library, so parsing succeeds and it is
    // the lookup of the named parts that comes back empty.
    informer->initialize(LibraryParser::parseGraphicsMovie(library, nullptr, clock, "mc_loading_scr"));
    stage->addChild(informer);
    informer->showText("x");
    run(0.1);
    informer->hide();
    // The trace names both the symbol and the missing part.
    EXPECT_TRUE(logged("mc_loading_scr has no i_container"));
    EXPECT_TRUE(logged("mc_loading_scr has no text field i_txt_top_message_popup"));

    UIHintInformer popup;
    popup.init(LibraryParser::parseGraphicsMovie(library, nullptr, clock, "text_informer"));
    popup.show("x");
    EXPECT_TRUE(logged("text_informer has no text field i_txt_hint_popup_message"));

    auto alert = std::make_shared<UIAlert>("mc_loading_scr");
    stage->addChild(alert);
    // The alert goes through show, press and hide with no message field; none of the calls may
    // depend on it.
    alert->show(stage, "x", 0.7);
    press(*alert, {683, 384}, {683, 384}, alert);
    alert->hide();
    EXPECT_TRUE(logged("mc_loading_scr has no text field i_txt_unversal_alert_msg"));

    auto dialog = std::make_shared<UIDialog>();
    dialog->initialize(LibraryParser::parseGraphicsMovie(library, nullptr, clock, "mc_loading_scr"));
    auto d = std::make_shared<Dialog>();
    auto c = std::make_shared<Citate>("c");
    // Disabled answers get no button, so without this the dialogue would not try to fill one.
    c->enabled = true;
    c->short_txt = "LABEL";
    d->addCitate(c);
    dialog->start(d, "", nullptr);
    EXPECT_TRUE(logged("mc_loading_scr has no i_dialogue_ui_buttons_container"));
    // The slots exist even without their buttons, so code that walks them must check button() for
    // null.
    for (const auto& b : dialog->buttons()) EXPECT_FALSE(b->button());
}

// ---------------------------------------------------------------------------
// Alert

class Alerts : public SpeechScreens {
protected:
    void SetUp() override {
        SpeechScreens::SetUp();
        stage->addChild(layer);
        // Hidden on purpose, to show that an alert makes its parent visible.
        layer->setVisible(false);
    }
    std::shared_ptr<DisplayObjectContainer> layer = std::make_shared<DisplayObjectContainer>();
};

TEST_F(Alerts, ATapEndsLessThanTwentyUnitsFromItsStartAndOkIsTestedBeforeCancel) {
    auto alert = std::make_shared<UIAlert>("mc_universal_alert");
    std::vector<std::string> calls;
    auto show = [&] {
        alert->show(layer, "Quit?", 1, [&] { calls.push_back("ok"); }, [&] { calls.push_back("cancel"); });
        run(0.5);
    };
    show();
    // Taken once the opening has had half a second to settle, and reused for later shows of the
    // same alert.
    const Point ok = centre(alert->btnOk()), cancel = centre(alert->btnCancel());
    struct Case {
        Point from, to;
        const char* expected;
    } cases[] = {
        {ok, {ok.x + 19, ok.y}, "ok"},
        {ok, {ok.x + 20, ok.y}, ""},
        {ok, {ok.x + 12, ok.y + 16}, ""},  // 20 units away on a slant
        {cancel, {cancel.x, cancel.y - 19}, "cancel"},
        {{683, 300}, {683, 300}, ""},  // the window, outside both buttons
    };
    for (const auto& c : cases) {
        calls.clear();
        // A case that hit a button has closed the alert and needs a new show; one that hit nothing
        // has left it open for the next.
        if (!alert->isVisible()) show();
        // The target is OK in all cases, even for the press on Cancel, so the button must be found
        // from the touch's position and not from its target.
        press(*alert, c.from, c.to, alert->btnOk());
        // An empty list reads as "", the value the missed taps expect.
        EXPECT_EQ(calls.empty() ? "" : calls.front(), std::string(c.expected)) << c.to.x << "," << c.to.y;
        EXPECT_LE(calls.size(), 1u);
        // Enough for a close to finish, so that isVisible() is reliable at the next round.
        run(0.3);
    }
    // Moves and hovers are no taps; only the first touch of an event counts.
    show();
    calls.clear();
    touch(*alert, TouchPhase::BEGAN, ok, alert->btnOk());
    touch(*alert, TouchPhase::MOVED, ok, alert->btnOk());
    touch(*alert, TouchPhase::HOVER, ok, alert->btnOk());
    EXPECT_TRUE(calls.empty());
    // The press on OK above is still open, so the second touch would complete a tap if it were
    // looked at. The first is just a move, and the event has no effect.
    Touch first, second;
    first.phase = TouchPhase::MOVED;
    second.phase = TouchPhase::ENDED;
    second.globalX = ok.x;
    second.globalY = ok.y;
    TouchEvent both({first, second});
    alert->dispatchEvent(both);
    EXPECT_TRUE(calls.empty());
}

TEST_F(Alerts, TheActionRunsBeforeTheCloseWhichKeepsItVisibleAndLeavesTheParentUp) {
    auto alert = std::make_shared<UIAlert>("mc_universal_alert");
    // Already a child of the layer and covered by a sibling, so show() has to move it up and not
    // merely add it.
    layer->addChild(alert);
    layer->addChild(std::make_shared<DisplayObjectContainer>());  // added later, above it
    std::vector<std::string> seen;
    alert->show(layer, "Sure?", 0.7, [&] {
        // The scale is cut to three characters: 0.7 prints as 0.700000 and is kept as 0.7. It
        // shows that the action runs before the close has reset it.
        seen.push_back(std::string(alert->isVisible() ? "visible" : "hidden") + " scale " +
                       std::to_string(alert->message()->scaleX()).substr(0, 3));
    });
    EXPECT_TRUE(layer->visible());
    // Index -1 counts from the end and means the last child.
    EXPECT_EQ(layer->getChildAt(-1), alert) << "on top of the parent's children";
    EXPECT_EQ(alert->message()->text(), "Sure?");
    EXPECT_FLOAT_EQ(alert->message()->scaleX(), 0.7f);
    EXPECT_FLOAT_EQ(alert->message()->scaleY(), 0.7f);
    run(0.5);
    press(*alert, centre(alert->btnOk()), centre(alert->btnOk()), alert->btnOk());
    EXPECT_EQ(seen, std::vector<std::string>{"visible scale 0.7"});
    EXPECT_FLOAT_EQ(alert->message()->scaleX(), 1) << "the close resets the scale";
    // 0.112 s after the press the alert still counts as visible; 10 more steps bring it to 0.272
    // s, and by then it is gone.
    run(0.1);
    EXPECT_TRUE(alert->isVisible()) << "still closing";
    run(0.15);
    EXPECT_FALSE(alert->isVisible());
    EXPECT_TRUE(layer->visible()) << "the parent stays";
    // Shown again it is whole again, at scale 1 for 0.
    alert->show(layer, "Again", 0);
    run(0.5);
    EXPECT_TRUE(alert->isVisible());
    EXPECT_TRUE(alert->movie()->visible());
    EXPECT_FLOAT_EQ(alert->movie()->alpha(), 1);
    EXPECT_FLOAT_EQ(alert->message()->scaleX(), 1);
    EXPECT_TRUE(alert->movie()->getChildAt(0)->visible()) << "the backdrop";
}

TEST_F(Alerts, AnOkThatOpensTheSameAlertIsClosedByTheHideThatFollowsAndASymbolWithoutCancelOnlyClosesOnOk) {
    auto alert = std::make_shared<UIAlert>("mc_universal_alert");
    int oks = 0;
    // The action opens the alert it belongs to, while the press that called it is still being
    // handled.
    std::function<void()> reopen = [&] {
        ++oks;
        alert->show(layer, "Once more", 1, reopen);
    };
    alert->show(layer, "First", 1, reopen);
    run(0.5);
    press(*alert, centre(alert->btnOk()), centre(alert->btnOk()), alert->btnOk());
    EXPECT_EQ(oks, 1);
    // The hide comes after the action and closes what the action has just opened, so an action
    // that wants a follow-up question needs another alert.
    run(0.3);
    EXPECT_FALSE(alert->isVisible());

    auto box = std::make_shared<UIAlert>("ui_message");
    // A symbol with no Cancel gives a null button, and the press handling must allow for that.
    EXPECT_FALSE(box->btnCancel());
    box->show(layer, "Note", 1);
    run(0.5);
    press(*box, {853, 542}, {853, 542}, box);  // where Cancel would be
    run(0.3);
    EXPECT_TRUE(box->isVisible());
    press(*box, centre(box->btnOk()), centre(box->btnOk()), box->btnOk());  // no action: only closes
    run(0.3);
    EXPECT_FALSE(box->isVisible());
}

// ---------------------------------------------------------------------------
// Dialogue screen

class DialogueScreen : public SpeechScreens {
protected:
    void SetUp() override {
        SpeechScreens::SetUp();
        screen = std::make_shared<UIDialog>();
        // The movie goes in first, because the second call with an empty container has to leave it
        // alone.
        screen->initialize(LibraryParser::parseGraphicsMovie(library, std::make_shared<DisplayObjectContainer>(), clock,
                                                             "mc_dialogue_ui"));
        screen->initialize(std::make_shared<DisplayObjectContainer>());  // later calls do nothing
        stage->addChild(screen);
        // Tests that expect start() to show the screen need it hidden beforehand.
        screen->hide();
        EventManager::instance().addEventListener(EventManager::ON_EVENT, [this](Event& e) {
            auto* ev = e.as<EventEx>();
            // Events of another class may arrive under the same type and are passed over.
            if (!ev) return;
            fired.push_back(ev->eventId());
            // Runs inside the dispatch, after the id is noted, so a test can reply to a pick or
            // start another dialogue while the screen is still handling it.
            if (onFire) onFire(ev->sender.as<Citate>());
        });
    }
    static std::shared_ptr<Citate> answer(const std::string& id, int index, bool enabled = true) {
        auto c = std::make_shared<Citate>(id);
        // An index from 1 to 4 asks for that button; 0 leaves the place to the screen.
        c->index = index;
        c->enabled = enabled;
        c->short_txt = id;  // no locale entry: the id is the label
        // Both texts are made from the id, so "a" carries TXT_a and NPC_a and a test can tell
        // whose text ended up where.
        c->txt = "TXT_" + id;
        c->npc_txt = "NPC_" + id;
        return c;
    }
    // The character "cat" is in no scene unless a test puts it there, so the bubble normally takes
    // its default place.
    static std::shared_ptr<Dialog> dialogue(std::vector<std::shared_ptr<Citate>> answers) {
        auto d = std::make_shared<Dialog>();
        d->id = "d";
        d->character = "cat";
        d->npc_start = "HELLO";
        for (auto& a : answers) d->addCitate(a);
        return d;
    }
    std::vector<std::string> labels() const {
        std::vector<std::string> out;
        for (const auto& b : screen->buttons()) {
            // A dash stands for a slot the player cannot use, whether its button is missing,
            // hidden or closed to touches.
            const bool shown = b->button() && b->button()->visible() && b->button()->touchable();
            out.push_back(shown ? b->text() : "-");
        }
        return out;
    }
    // Buttons are counted from 1 here, as in their instance names, while the vector starts at 0.
    void pick(int n) {
        auto button = screen->buttons()[std::size_t(n - 1)]->button();
        // Any touch that ends on the button: far from where it began, too.
        touch(*button, TouchPhase::BEGAN, {0, 0}, button);
        touch(*button, TouchPhase::ENDED, {500, 500}, button);
    }
    std::shared_ptr<UIDialog> screen;
    std::vector<std::string> fired;
    std::function<void(const std::shared_ptr<Citate>&)> onFire;
};

// An answer with an index from 1 to 4 takes that button, and those with 0 fill the free ones from
// the left. In the first case b takes 2, so a and c go to 1 and 3. With equal indices the later
// answer wins and the earlier is dropped, as is whatever finds no free button or asks for one
// beyond 4. Disabled answers take no place, but an enabled one with an empty label keeps its slot
// and stays hidden.
TEST_F(DialogueScreen, TheSlotRulePlacesTheEnabledAnswersOnTheFourButtons) {
    using V = std::vector<std::string>;
    struct Case {
        const char* name;
        std::vector<std::shared_ptr<Citate>> answers;
        V expected;
    } cases[] = {
        {"0, 2, 0", {answer("a", 0), answer("b", 2), answer("c", 0)}, V{"a", "b", "c", "-"}},
        {"3 then 0", {answer("a", 3), answer("b", 0)}, V{"b", "-", "a", "-"}},
        {"equal indices", {answer("a", 2), answer("b", 2), answer("c", 0)}, V{"c", "b", "-", "-"}},
        {"five without index", {answer("a", 0), answer("b", 0), answer("c", 0), answer("d", 0), answer("e", 0)},
         V{"a", "b", "c", "d"}},
        {"a disabled 1", {answer("a", 1, false), answer("b", 0), answer("c", 3)}, V{"b", "-", "c", "-"}},
        {"index 5 and beyond", {answer("a", 5), answer("b", 0), answer("c", 4)}, V{"b", "-", "-", "c"}},
        {"an empty label", {answer("", 0), answer("b", 2)}, V{"-", "b", "-", "-"}},
    };
    for (auto& c : cases) {
        // One screen serves all the cases, so buttons filled by the case before must be emptied
        // again.
        screen->start(dialogue(c.answers), "", nullptr);
        EXPECT_EQ(labels(), c.expected) << c.name;
        for (const auto& b : screen->buttons())
            if (b->citate()) EXPECT_FLOAT_EQ(b->button()->alpha(), 1) << c.name;
    }
    // A label is the button's own field and the answer keeps its id in short_txt.
    auto a = answer("LBL", 0);
    screen->start(dialogue({a}), "", nullptr);
    EXPECT_EQ(LibraryParser::getTextField(screen->buttons()[0]->button().get(), "i_txt_dialogue_button_1")->text(),
              "LBL");
    EXPECT_EQ(a->short_txt, "LBL");
}

TEST_F(DialogueScreen, APickCountsFiveHundredMillisecondsAfterTheLastAndASaidAnswerIgnoresTaps) {
    auto a = answer("a", 0), b = answer("b", 0);
    auto d = dialogue({a, b});
    screen->start(d, "", nullptr);
    EXPECT_TRUE(screen->visible());
    EXPECT_TRUE(screen->bubble()->clip()->visible()) << "the opening line";
    EXPECT_EQ(screen->bubble()->tf()->text(), "HELLO");
    // The first pick needs no wait. It marks the answer as said and copies its two texts to the
    // dialogue.
    pick(1);
    EXPECT_EQ(fired, std::vector<std::string>{"a"});
    EXPECT_TRUE(a->sayed);
    EXPECT_EQ(d->userCitate, "TXT_a");
    EXPECT_EQ(d->npcCitate, "NPC_a");
    EXPECT_EQ(labels(), (std::vector<std::string>{"a", "b", "-", "-"})) << "a said answer keeps its button";
    // One millisecond short of the limit: the tap is lost, and the answer is neither fired nor
    // marked.
    RealTime::advanceFixedStep(499);
    pick(2);
    EXPECT_EQ(fired.size(), 1u) << "499 ms";
    EXPECT_FALSE(b->sayed) << "still pickable";
    RealTime::advanceFixedStep(1);
    // The tap on a said answer does not restart the wait, because the pick of b at the same moment
    // still counts.
    pick(1);
    EXPECT_EQ(fired.size(), 1u) << "said already";
    pick(2);
    EXPECT_EQ(fired, (std::vector<std::string>{"a", "b"})) << "500 ms";
    // A hidden button takes nothing.
    RealTime::advanceFixedStep(1000);
    auto c = answer("c", 0);
    screen->start(dialogue({c}), "", nullptr);
    screen->buttons()[0]->button()->setVisible(false);
    pick(1);
    EXPECT_FALSE(c->sayed);
}

TEST_F(DialogueScreen, TheReplyShowsForThePickedAnswerAndAnEarlyHideLeavesTheOpeningLine) {
    auto a = answer("a", 0), silent = answer("s", 0);
    // An answer with no reply text is the case under test; the other replies with NPC_a.
    silent->npc_txt = "";
    a->character = "cat";
    // The reply is requested from the event, in the middle of the pick.
    onFire = [this](const std::shared_ptr<Citate>& c) { screen->showNPCText(c); };
    screen->start(dialogue({a, silent}), "", nullptr);
    // Comparing the clip pointers tells whether the bubble was rebuilt, since setClip() makes a
    // new tree each time.
    auto opening = screen->bubble()->clip();
    RealTime::advanceFixedStep(1000);
    pick(2);  // no reply: the opening line stays, its early hide dropped
    EXPECT_EQ(screen->bubble()->clip(), opening);
    EXPECT_TRUE(opening->visible());
    // More than the 500 ms between picks, but only 1600 ms after the opening line. The reply still
    // appears, because a new tree replaces the old one without waiting for the three seconds.
    RealTime::advanceFixedStep(600);
    pick(1);
    EXPECT_NE(screen->bubble()->clip(), opening) << "the reply replaced it";
    EXPECT_EQ(screen->bubble()->tf()->text(), "NPC_a");
    EXPECT_TRUE(screen->bubble()->clip()->visible());
    screen->hide();
    EXPECT_FALSE(screen->visible());
}

TEST_F(DialogueScreen, ASpeakerOfTheSceneGivesItsAnchorAndPlaceAndAnyOtherTheDefault) {
    auto scene = std::make_shared<Scene>();
    auto cat = std::make_shared<SceneItemCharacter>();
    // The speaker is found by comparing this id with the dialogue's character.
    cat->setId("cat");
    cat->anchor = "3";
    cat->x = 1065;
    cat->y = 552;
    scene->items.add(cat);
    auto d = dialogue({answer("a", 0)});
    screen->start(d, "", scene);
    EXPECT_EQ(screen->bubble()->anchor(), "3");
    EXPECT_FLOAT_EQ(screen->bubble()->x(), 1065);
    EXPECT_FLOAT_EQ(screen->bubble()->y(), 552);
    EXPECT_FALSE(screen->bubble()->clip()->touchable());
    struct Case {
        const char* speaker;
        ScenePtr scene;
    } others[] = {{"nobody", scene}, {"cat", nullptr}};
    for (const auto& c : others) {
        d->character = c.speaker;
        screen->hide();
        screen->start(d, "", c.scene);
        EXPECT_EQ(screen->bubble()->anchor(), "1") << c.speaker;
        EXPECT_FLOAT_EQ(screen->bubble()->x(), 700);
        EXPECT_FLOAT_EQ(screen->bubble()->y(), 380);
    }
    // An empty opening line leaves the bubble as it was.
    auto shown = screen->bubble()->clip();
    d->npc_start = "";
    screen->start(d, "", scene);
    EXPECT_EQ(screen->bubble()->clip(), shown);
}

TEST_F(DialogueScreen, AnAnswerThatStartsAnotherDialogueLeavesTheNewOneItsOwnTexts) {
    auto second = dialogue({answer("x", 0)});
    second->id = "d2";
    // Set to empty explicitly, so a text that leaks from the first dialogue is easy to see.
    second->userCitate = "";
    second->npcCitate = "";
    auto a = answer("a", 0);
    auto first = dialogue({a});
    // The screen's current dialogue changes in the middle of the pick, so the picked answer's
    // texts must go to the dialogue it came from and not to whichever is current at the end.
    onFire = [&](const std::shared_ptr<Citate>&) { screen->start(second, "", nullptr); };
    screen->start(first, "", nullptr);
    pick(1);
    EXPECT_EQ(first->userCitate, "TXT_a");
    EXPECT_EQ(first->npcCitate, "NPC_a");
    EXPECT_EQ(second->userCitate, "") << "the old answer stayed out of the new dialogue";
    EXPECT_EQ(second->npcCitate, "");
    EXPECT_EQ(screen->dialog(), second);
    // The buttons belong to the new dialogue too: the rest of the old pick has not put its answer
    // back.
    EXPECT_EQ(labels(), (std::vector<std::string>{"x", "-", "-", "-"}));
}

}  // namespace
