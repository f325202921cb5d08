/*
 * Feeds pointer, wheel, key, text and frame input into a stage and checks what its listeners hear.
 * The Scene tests mostly call a TouchProcessor directly, while the StageDriver tests send shell
 * events through onInput and onFrame, which lead to touches, key events and clock time. A touch
 * passes through phases, and a notice lists the other active touches along with the one that
 * changed. Time moves only when a test advances it, so tap gaps, frames and timers are exact.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/display/Quad.h"
#include "platform/display/Stage.h"
#include "platform/input/StageDriver.h"
#include "platform/input/TextInputEvent.h"
#include "platform/input/TouchProcessor.h"
#include "platform/input/WheelEvent.h"

using namespace platform;

namespace {

// In stage units left covers x 100 to 200 and right covers x 300 to 400, both at y 100 to 200; the
// gap and everything outside belong to the stage. The processor takes a reference to the stage, so
// stage has to be declared before it.
struct Scene : ::testing::Test {
    std::shared_ptr<Stage> stage = std::make_shared<Stage>();
    std::shared_ptr<Sprite> panel = std::make_shared<Sprite>();
    std::shared_ptr<Quad> left = std::make_shared<Quad>(100, 100);
    std::shared_ptr<Quad> right = std::make_shared<Quad>(100, 100);
    TouchProcessor touches{*stage};
    std::vector<TouchEvent> stageSeen;

    void SetUp() override {
        panel->setName("panel");
        panel->setPosition(100, 100);
        left->setName("left");
        right->setName("right");
        right->setX(200);
        panel->addChild(left);
        panel->addChild(right);
        stage->addChild(panel);
        // Stores a copy of every notice, so tests can look at the touches after delivery has
        // ended.
        stage->addTouchListener([this](TouchEvent& e) { stageSeen.push_back(e); });
    }
    // "phase@target" of every touch of the last stage notice.
    std::string last() const {
        // An empty result means no notice has come yet. A touch on the stage itself shows nothing
        // after the "@", since the stage has no name here.
        if (stageSeen.empty()) return "";
        std::string s;
        for (auto& t : stageSeen.back().touches()) {
            if (!s.empty()) s += " ";
            s += std::string(touchPhaseName(t.phase)) + "@" + (t.target ? t.target->name() : "none");
        }
        return s;
    }
};

}  // namespace

TEST_F(Scene, PhasesFollowTheFingerAndTheTargetStaysFixed) {
    std::vector<std::string> onLeft;
    left->addEventListener(TouchEvent::TOUCH, [&](Event& e) {
        // The lookup cannot come back null here: the listener sits on the touch's own target.
        auto* t = e.as<TouchEvent>()->getTouch(left.get());
        onLeft.push_back(touchPhaseName(t->phase));
    });
    touches.pointerDown(0, 150, 150);
    EXPECT_EQ(last(), "began@left");
    touches.pointerMove(0, 450, 150);  // now over the right quad, still the left's touch
    EXPECT_EQ(last(), "moved@left");
    touches.pointerMove(0, 450, 150);  // no change, no notice
    touches.pointerUp(0, 460, 160);
    EXPECT_EQ(last(), "ended@left");
    EXPECT_EQ(onLeft, (std::vector<std::string>{"began", "moved", "ended"}));
    // Down, the first move and up make three; the repeated move adds none, and the release at a
    // new place does not send a separate move first.
    EXPECT_EQ(stageSeen.size(), 3u);

    const Touch& end = stageSeen.back().touches()[0];
    // A location can be asked for in the space of an object that is not the target: 460 - 100 -
    // 200 = 160 and 160 - 100 = 60.
    Point inRight = end.getLocation(right.get());
    EXPECT_FLOAT_EQ(inRight.x, 160);
    EXPECT_FLOAT_EQ(inRight.y, 60);
    // The previous place is that of the last move, (450, 150), less the panel's offset of 100 on
    // each axis.
    Point before = end.getPreviousLocation(panel.get());
    EXPECT_FLOAT_EQ(before.x, 350);
    EXPECT_FLOAT_EQ(before.y, 50);
    // Touching includes ancestors of the target, so the panel counts and the sibling does not.
    EXPECT_TRUE(end.isTouching(panel.get()));
    EXPECT_FALSE(end.isTouching(right.get()));
}

TEST_F(Scene, MouseHoversWithoutAButtonAndKeepsItsIdWhenPressed) {
    touches.hover(0, 150, 150);
    EXPECT_EQ(last(), "hover@left");
    int hoverId = stageSeen.back().touches()[0].id;
    // A hover looks for its target afresh on each move, unlike a pressed touch, which keeps the
    // one it began on.
    touches.pointerMove(0, 350, 150);  // the mouse moving without a button still hovers
    EXPECT_EQ(last(), "hover@right");
    touches.pointerDown(0, 350, 150);
    EXPECT_EQ(last(), "began@right");
    // The id carries over from hover to press, so a listener can follow one mouse through both.
    EXPECT_EQ(stageSeen.back().touches()[0].id, hoverId);
    // A hover after the release is the same mouse again.
    touches.pointerUp(0, 350, 150);
    touches.hover(0, 10, 10);
    EXPECT_EQ(last(), "hover@");
    EXPECT_EQ(stageSeen.back().touches()[0].target.get(), stage.get());
}

TEST_F(Scene, TwoFingersShareOneNoticeAndEachAncestorHearsItOnce) {
    int panelHeard = 0;
    panel->addEventListener(TouchEvent::TOUCH, [&](Event&) { ++panelHeard; });
    touches.pointerDown(1, 150, 150);
    touches.pointerDown(2, 350, 150);
    // A finger that did nothing is still listed, as stationary, so listeners see every finger that
    // is down.
    EXPECT_EQ(last(), "stationary@left began@right");
    touches.pointerMove(2, 360, 160);
    EXPECT_EQ(last(), "stationary@left moved@right");
    // This reference points into stageSeen and must not be used after the next pointer call,
    // because a new notice may reallocate the vector.
    const TouchEvent& e = stageSeen.back();
    // Asking by object counts touches on it and on its descendants: two for the panel, one for
    // left.
    EXPECT_EQ(e.getTouches(panel.get()).size(), 2u);
    EXPECT_EQ(e.getTouches(left.get()).size(), 1u);
    // A null object places no limit on the target and leaves only the phase to match.
    EXPECT_EQ(e.getTouch(nullptr, TouchPhase::MOVED)->target, right);
    EXPECT_EQ(e.firstTouch(TouchPhase::STATIONARY)->target, left);
    EXPECT_EQ(e.firstTouch(TouchPhase::ENDED), nullptr);
    EXPECT_EQ(panelHeard, 3);  // once per notice although both targets lie inside it
    touches.pointerUp(1, 150, 150);
    // An ended touch is listed one last time, then it is gone from the notice that follows.
    EXPECT_EQ(last(), "ended@left stationary@right");
    touches.pointerUp(2, 360, 160);
    EXPECT_EQ(last(), "ended@right");
    EXPECT_TRUE(touches.activeTouches().empty());
}

TEST_F(Scene, StageListenersHearTouchesWhoseBubblingWasStopped) {
    int panelHeard = 0;
    // Stopping at left keeps the event from the panel, but listeners added through
    // addTouchListener do not depend on bubbling and are still called, once each.
    left->addEventListener(TouchEvent::TOUCH, [](Event& e) { e.stopPropagation(); });
    panel->addEventListener(TouchEvent::TOUCH, [&](Event&) { ++panelHeard; });
    std::vector<int> order;
    stage->addTouchListener([&](TouchEvent&) { order.push_back(2); });
    touches.pointerDown(0, 150, 150);
    EXPECT_EQ(panelHeard, 0);
    EXPECT_EQ(stageSeen.size(), 1u);
    EXPECT_EQ(order, (std::vector<int>{2}));
}

TEST_F(Scene, UntouchableStageDeliversNothing) {
    stage->setTouchable(false);
    touches.pointerDown(0, 150, 150);
    stage->setTouchable(true);
    // The touch that began while the stage was untouchable stays unheard to its end.
    touches.pointerMove(0, 160, 150);
    touches.pointerUp(0, 160, 150);
    EXPECT_TRUE(stageSeen.empty());
    touches.pointerDown(0, 150, 150);
    stage->setTouchable(false);
    // The reverse case: the press was heard, but the release comes while the stage is untouchable,
    // so the count stays at one.
    touches.pointerUp(0, 150, 150);
    EXPECT_EQ(stageSeen.size(), 1u);
}

TEST_F(Scene, TapCountsByTimeAndDistance) {
    struct Case {
        double gap;      // seconds from the first release to the second press
        float distance;  // stage units between them
        int tapCount;
    } cases[] = {{0.1, 0, 2}, {0.3, 20, 2}, {0.35, 0, 1}, {0.1, 30, 1}};
    for (auto& c : cases) {
        touches.advanceTime(10);  // far from any earlier tap
        touches.pointerDown(0, 150, 150);
        touches.advanceTime(0.05);
        touches.pointerUp(0, 150, 150);
        EXPECT_EQ(stageSeen.back().touches()[0].tapCount, 1);
        touches.advanceTime(c.gap);
        touches.pointerDown(0, 150 + c.distance, 150);
        EXPECT_EQ(stageSeen.back().touches()[0].tapCount, c.tapCount) << c.gap << " s, " << c.distance;
        touches.pointerUp(0, 150 + c.distance, 150);
    }
    // A third quick tap counts three.
    touches.advanceTime(0.1);
    // The last case left taps at x 150 and x 180. This press is 30 units from the later one, too
    // far, but matches the earlier one, released 0.2 s ago, so it counts two and the next counts
    // three.
    touches.pointerDown(0, 150, 150);
    touches.pointerUp(0, 150, 150);
    touches.advanceTime(0.1);
    touches.pointerDown(0, 150, 150);
    EXPECT_EQ(stageSeen.back().touches()[0].tapCount, 3);
}

TEST(StageDriver, TurnsShellEventsIntoTouchesKeysAndFrames) {
    auto stage = std::make_shared<Stage>();
    StageDriver driver(stage);
    std::vector<std::string> log;
    stage->addTouchListener([&](TouchEvent& e) { log.push_back(touchPhaseName(e.touches()[0].phase)); });
    stage->addEventListener(KeyboardEvent::KEY_DOWN, [&](Event& e) {
        auto* k = e.as<KeyboardEvent>();
        log.push_back("key " + k->keyName() + " " + std::to_string(k->keyCode()));
        // Only Back is prevented, which keeps the handler given to setBackDefault from running.
        if (k->keyCode() == Keyboard::BACK) e.preventDefault();
    });
    int backDefaults = 0;
    driver.setBackDefault([&] { ++backDefaults; });
    double ticked = 0;
    stage->addEventListener(Event::ENTER_FRAME, [&](Event& e) { ticked += e.as<EnterFrameEvent>()->passedTime(); });
    bool clockRan = false;
    stage->clock()->delayedCall([&] { clockRan = true; }, 0.016);

    // No frame runs in this loop, so the held move goes out when the PointerUp arrives, ahead of
    // the end.
    for (auto [type, key] : {std::pair{InputEvent::Type::Hover, ""}, std::pair{InputEvent::Type::PointerDown, ""},
                             std::pair{InputEvent::Type::PointerMove, ""}, std::pair{InputEvent::Type::PointerUp, ""},
                             std::pair{InputEvent::Type::KeyDown, "S"}, std::pair{InputEvent::Type::KeyDown, "Escape"}}) {
        InputEvent e;
        e.type = type;
        e.key = key;
        // The move needs a different place from the press, as a move without change sends no
        // notice.
        e.x = type == InputEvent::Type::PointerMove ? 20.f : 10.f;
        e.y = 10;
        driver.onInput(e);
    }
    EXPECT_EQ(log, (std::vector<std::string>{"hover", "began", "moved", "ended", "key S 83",
                                             "key Back " + std::to_string(Keyboard::BACK)}));
    EXPECT_EQ(backDefaults, 0);  // prevented
    // Until this call Escape arrives as Back; from here on it keeps its own code.
    driver.setEscapeIsBack(false);
    InputEvent esc;
    esc.type = InputEvent::Type::KeyDown;
    esc.key = "Escape";
    driver.onInput(esc);
    EXPECT_EQ(log.back(), "key Escape 27");
    // What a key typed reaches the stage as text.
    stage->addEventListener(TextInputEvent::TEXT_INPUT,
                            [&](Event& e) { log.push_back("text " + e.as<TextInputEvent>()->text()); });
    InputEvent typed;
    typed.type = InputEvent::Type::Text;
    typed.text = "_";
    driver.onInput(typed);
    EXPECT_EQ(log.back(), "text _");

    // One frame drives both the enter-frame event and the stage clock, and its 0.016 s is just
    // enough for the delayed call to come due.
    driver.onFrame(0.016);
    EXPECT_DOUBLE_EQ(ticked, 0.016);
    EXPECT_TRUE(clockRan);
}

TEST_F(Scene, TheWheelReachesTheObjectUnderThePointerAndItsAncestors) {
    StageDriver driver(stage);
    std::vector<std::string> heard;
    for (auto* o : {static_cast<DisplayObject*>(right.get()), static_cast<DisplayObject*>(panel.get()),
                    static_cast<DisplayObject*>(stage.get())})
        o->addEventListener(WheelEvent::MOUSE_WHEEL, [&heard, o](Event& e) {
            heard.push_back(o->name() + " " + std::to_string(e.as<WheelEvent>()->delta()));
        });
    // Naming the stage after the listeners are added is fine, since they read the name when the
    // event comes.
    stage->setName("stage");
    auto wheel = [&](float x, float y, int delta) {
        InputEvent e;
        e.type = InputEvent::Type::Wheel;
        e.x = x;
        e.y = y;
        e.wheel = delta;
        driver.onInput(e);
    };
    wheel(350, 150, -2);
    wheel(50, 50, 1);  // over nothing: the stage alone
    right->setTouchable(false);
    // With right out of play the point hits nothing inside the panel. The panel's own empty area
    // is no target, so the stage alone hears it.
    wheel(350, 150, 1);
    right->setTouchable(true);
    driver.stop();
    // A stopped driver drops the wheel, so this call adds nothing to the list.
    wheel(350, 150, 1);
    EXPECT_EQ(heard, (std::vector<std::string>{"right -2", "panel -2", "stage -2", "stage 1", "stage 1"}));
}

TEST(StageDriver, StoppedDriverHoldsTheStageButRealTimersRun) {
    auto stage = std::make_shared<Stage>();
    StageDriver driver(stage);
    double now = 0;
    // The timer reads the time from the test's variable instead of adding up frames, so setting
    // now is what moves it on.
    auto oneShot = std::make_shared<RealTimer>(100, 1, [&] { return now; });
    int fired = 0, touchesSeen = 0;
    oneShot->addEventListener(Timer::TIMER, [&](Event&) { ++fired; });
    driver.addRealTimer(oneShot);
    oneShot->start();
    stage->addTouchListener([&](TouchEvent&) { ++touchesSeen; });
    // A finger down when the focus goes is lifted.
    InputEvent down;
    down.type = InputEvent::Type::PointerDown;
    driver.onInput(down);
    driver.onLifecycle(LifecycleEvent::Deactivate);
    // One notice for the press and one for the lift that losing the focus causes.
    EXPECT_EQ(touchesSeen, 2);
    EXPECT_TRUE(driver.touchProcessor().activeTouches().empty());

    driver.stop();
    // Input while stopped is dropped, which is why the count of touches is still two below.
    driver.onInput(down);
    now = 150;
    // The frame still polls the real timer, which is due as 150 is past its delay of 100, but the
    // stage clock stays at 0.
    driver.onFrame(0.15);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(stage->clock()->elapsedTime(), 0);
    EXPECT_EQ(touchesSeen, 2);
    driver.start();
    driver.onFrame(0.02);
    // Time that passed while stopped is not made up: the clock shows 0.02, not 0.17.
    EXPECT_DOUBLE_EQ(stage->clock()->elapsedTime(), 0.02);
}

TEST(Keyboard, CodesOfTheShellKeyNames) {
    // Letters and digits use their ASCII codes and the function keys run on from F1, so F12 is 112
    // + 11 = 123. Names outside the table's known keys, such as F13, give 0.
    struct Case {
        const char* name;
        int code;
    } cases[] = {{"A", 65},          {"Z", 90},          {"S", 83},       {"7", 55},   {"Space", 32},
                 {"Escape", 27},     {"Enter", 13},      {"Left", 37},    {"Up", 38},  {"Right", 39},
                 {"Down", 40},       {"Backquote", 192}, {"F1", 112},     {"F12", 123}, {"Back", Keyboard::BACK},
                 {"F13", 0},         {"Home", Keyboard::HOME}, {"Insert", 0}, {"", 0}};
    for (auto& c : cases) EXPECT_EQ(Keyboard::codeOf(c.name), c.code) << c.name;
}

TEST(StageDriver, FingersMovingInOneFrameMoveInOneNotice) {
    auto stage = std::make_shared<Stage>();
    StageDriver driver(stage);
    std::vector<std::vector<TouchPhase>> seen;
    stage->addTouchListener([&](TouchEvent& e) {
        std::vector<TouchPhase> phases;
        for (const auto& t : e.touches()) phases.push_back(t.phase);
        seen.push_back(phases);
    });
    auto input = [&](InputEvent::Type type, int finger, float x) {
        InputEvent e;
        e.type = type;
        e.finger = finger;
        e.x = x;
        e.y = 100;
        driver.onInput(e);
    };
    input(InputEvent::Type::PointerDown, 1, 100);
    input(InputEvent::Type::PointerDown, 2, 300);
    // Drops the two press notices, so that what follows counts moves alone.
    seen.clear();
    input(InputEvent::Type::PointerMove, 1, 90);
    input(InputEvent::Type::PointerMove, 2, 310);
    input(InputEvent::Type::PointerMove, 1, 80);  // the latest place of a finger counts
    EXPECT_TRUE(seen.empty()) << "held for the frame";
    driver.onFrame(0.016);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], (std::vector<TouchPhase>{TouchPhase::MOVED, TouchPhase::MOVED}));
    const auto active = driver.touchProcessor().activeTouches();
    // The held 90 leaves no trace: finger 1 goes from 100 straight to 80, and its previous place
    // is the one last delivered.
    EXPECT_FLOAT_EQ(active[0].globalX, 80);
    EXPECT_FLOAT_EQ(active[0].previousGlobalX, 100);

    // One finger alone, then a release: the move comes out before the end.
    seen.clear();
    input(InputEvent::Type::PointerMove, 2, 330);
    // The release cannot overtake the held move, or listeners would miss the finger's last step.
    // Finger 1 did not move, so it is stationary in the first of the two notices.
    input(InputEvent::Type::PointerUp, 2, 330);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], (std::vector<TouchPhase>{TouchPhase::STATIONARY, TouchPhase::MOVED}));
    EXPECT_EQ(seen[1][1], TouchPhase::ENDED);
}
