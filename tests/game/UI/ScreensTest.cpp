// The screens the controller drives, built from the demo interface library.
#include <gtest/gtest.h>

#include "Core/Time.h"

#include "Core/EngineVars.h"
#include "Core/EventManager.h"
#include "Core/Locker.h"
#include "Core/SubTitleSet.h"
#include "Core/SubtitleItem.h"
#include "Core/Utils.h"
#include "TextFieldQB.h"
#include "Interactive/InteractiveAbstractClass.h"
#include "UI/IfcTextInformer.h"
#include "UI/UIAlert.h"
#include "UI/UIDialogueBubble.h"
#include "UI/UITutorial.h"
#include "UI/VideoPlayer.h"
#include "platform/anim/Library.h"
#include "platform/display/Stage.h"
#include "platform/util/MainThread.h"
#include "platform/util/RealTime.h"
#include "game/InterfaceFixture.h"
#include "support/Touches.h"
#include "support/TestPaths.h"
#include "utils/LibraryParser.h"

using namespace platform;

namespace {

// Drives interface pieces through show, wait and hide and checks their state at chosen moments.
// Time runs on three counters: the interface clock, the stage's clock and a fixed-step real time.
// run() moves them together, while a test that depends on real time alone steps just that one.
// tapAt() sends a press and a release straight to an object. SetUp and TearDown also clear the
// action locks and the shown texts, which outlive a single test.
class Screens : public InterfaceFixture {
protected:
    void SetUp() override {
        InterfaceFixture::SetUp();
        // The stage's clock serves as the main one, so run() reaches animations placed there by
        // stepping the stage.
        InteractiveAbstractClass::mainJuggler = stage->clock();
        // Left over from an earlier test, these could make a tutorial text count as shown already.
        EngineVars::shownTexts.clear();
        Locker::resetActionLocks();
        // The game clock starts on real time, so that it never reads below 0 after the fixed run.
        Time::instance();
        RealTime::useFixedStep(true);
        // Ten seconds, more than the bubble's 3000 ms and the top message's 7500 ms.
        RealTime::advanceFixedStep(10000);
    }
    void TearDown() override {
        RealTime::useFixedStep(false);
        // Let go before the base class tears down, since this clock is the stage's.
        InteractiveAbstractClass::mainJuggler.reset();
        EngineVars::shownTexts.clear();
        Locker::resetActionLocks();
        InterfaceFixture::TearDown();
    }
    void run(double seconds) {
        // Whole steps of 16 ms, so a run may overshoot: run(0.3) makes 19 steps, 0.304 s. The
        // small margin stops rounding errors in t from adding a step when the time divides evenly,
        // as 6.4 s does into 400.
        for (double t = 0; t < seconds - 1e-9; t += 0.016) {
            clock->advanceTime(0.016);
            stage->advanceTime(0.016);
            RealTime::advanceFixedStep(16);
        }
    }
    void tapAt(DisplayObject& target, const std::shared_ptr<DisplayObject>& what) {
        // The bounds are taken in stage space, and press and release share their centre, so the
        // touch has no travel that could disqualify it as a tap.
        Rect b = what->getBounds(stage.get());
        for (TouchPhase phase : {TouchPhase::BEGAN, TouchPhase::ENDED})
            qftest::dispatchTouch(target, phase, {b.x + b.width / 2, b.y + b.height / 2}, what);
    }
};

}  // namespace

TEST_F(Screens, AnAlertCountsAsVisibleThroughItsClosingAndRunsItsActionFirst) {
    auto layer = std::make_shared<DisplayObjectContainer>();
    stage->addChild(layer);
    auto alert = std::make_shared<UIAlert>("mc_universal_alert");
    EXPECT_FALSE(alert->isVisible());
    std::vector<std::string> calls;
    // The action notes whether the alert is still up when it runs; the vector also shows that it
    // ran once.
    alert->show(layer, "Quit?", 0, [&] { calls.push_back(alert->isVisible() ? "ok while up" : "ok"); });
    run(0.3);
    EXPECT_FLOAT_EQ(alert->message()->scaleX(), 1);  // 0 counts as 1
    tapAt(*alert, Utils::findByName(alert.get(), "i_btn_ok"));
    EXPECT_EQ(calls, std::vector<std::string>{"ok while up"});
    // This makes 7 steps, 0.112 s, and the next run 13 more. The close must therefore last beyond
    // 0.112 s and be over by 0.320 s.
    run(0.1);
    EXPECT_TRUE(alert->isVisible());
    run(0.2);
    EXPECT_FALSE(alert->isVisible());
}

TEST_F(Screens, ABubbleRefusesToHideWithinThreeSecondsOfShowing) {
    auto bubble = std::make_shared<UIDialogueBubble>();
    struct Case {
        const char* anchor;
        const char* symbol;
    } cases[] = {{"1", "ui_dialogue_bubble_container_dl"}, {"3", "ui_dialogue_bubble_container_dr"},
                 {"7", "ui_dialogue_bubble_container_ul"}, {"9", "ui_dialogue_bubble_container_ur"},
                 {"", "ui_dialogue_bubble_container_ur"}};
    // An empty anchor falls back to the same symbol as 9.
    for (const auto& c : cases) EXPECT_EQ(UIDialogueBubble::symbolFor(c.anchor), c.symbol);
    bubble->setClip("1");
    ASSERT_TRUE(bubble->clip());
    EXPECT_FALSE(bubble->clip()->visible());
    bubble->showClip();
    EXPECT_TRUE(bubble->clip()->visible());
    // At 2900 ms after the show the hide is dropped; 200 ms more make 3100 and the second call
    // works at once. No clock is stepped here, so the visible flag has to change without help from
    // an animation.
    RealTime::advanceFixedStep(2900);
    bubble->hideClip();
    EXPECT_TRUE(bubble->clip()->visible());
    RealTime::advanceFixedStep(200);
    bubble->hideClip();
    EXPECT_FALSE(bubble->clip()->visible());
}

TEST_F(Screens, TheTopMessageHidesItselfAfterSevenAndAHalfSeconds) {
    auto informer = std::make_shared<IfcTextInformer>();
    informer->initialize(LibraryParser::parseGraphicsMovie(library, nullptr, clock, "text_informer"));
    stage->addChild(informer);
    auto panel = informer->container();
    ASSERT_TRUE(panel);
    // The panel rests at -100 and is fully shown at 0.
    EXPECT_FLOAT_EQ(panel->y(), -100);
    informer->showText("Hello");
    run(1);
    EXPECT_FLOAT_EQ(panel->y(), 0);
    EXPECT_TRUE(panel->getChildByName("i_mc_skinnable_top_message")->visible());
    // 63 steps and these 400 make 7.408 s since showText(); the next 13 reach 7.616 s, so the
    // limit of 7.5 s falls between the two checks.
    run(6.4);
    EXPECT_TRUE(informer->onScreen());
    run(0.2);
    EXPECT_FALSE(informer->onScreen());
    // onScreen() turns false when the hide begins; the slide back and the hiding of the decoration
    // follow within this second.
    run(1);
    EXPECT_FLOAT_EQ(panel->y(), -100);
    EXPECT_FALSE(panel->getChildByName("i_mc_skinnable_top_message")->visible());
}

TEST_F(Screens, ATutorialTextShowsOnceAndEveryShownPageClosesOnce) {
    auto tutorial = std::make_shared<UITutorial>();
    stage->addChild(tutorial);
    int closes = 0;
    tutorial->addEventListener(UITutorial::ON_CLOSE, [&](Event&) { ++closes; });
    // The lock lasts through both pages and their closes; what releases it below is the refused
    // show.
    Locker::lockActions();
    tutorial->show("mc_universal_alert", "First");
    EXPECT_TRUE(tutorial->onStage());
    // A new page replaces the one that is up: the first still sends its close.
    tutorial->show("mc_universal_alert", "Second");
    EXPECT_EQ(closes, 1);
    tutorial->hide();
    EXPECT_EQ(closes, 2);
    // The close event comes with hide() itself, while the tutorial leaves the stage a little
    // later.
    run(0.3);
    EXPECT_FALSE(tutorial->onStage());
    // Shown before in this game: the lock taken for it goes, nothing shows, no close.
    EXPECT_TRUE(Locker::actionsLocked());
    tutorial->show("mc_universal_alert", "First");
    EXPECT_FALSE(Locker::actionsLocked());
    EXPECT_FALSE(tutorial->onStage());
    EXPECT_EQ(closes, 2);
}

TEST_F(Screens, TheSubtitleTickPicksTheFirstLineStrictlyAroundIt) {
    auto player = std::make_shared<VideoPlayer>();
    stage->addChild(player);
    auto set = std::make_shared<SubTitleSet>();
    auto line = [](const char* text, double from, double to) {
        auto l = std::make_shared<SubtitleItem>();
        l->text = text;
        l->startFrame = from;
        l->endFrame = to;
        return l;
    };
    // Both ends are exclusive and the earlier line wins. Tick 2 is still A, since B starts at 2;
    // tick 3 ends A and gives B; at 4 B hides C, which has not begun; at 5 both B and C are over.
    // C covers no whole tick and is not seen.
    set->params = {line("A", 0, 3), line("B", 2, 5), line("C", 4, 5)};
    // The clip need not exist, as the ticks are given by hand.
    player->playVideo("no_such_clip.flv", set, "mc_video_frame_default");
    const char* expected[] = {"A", "A", "B", "B", ""};
    for (int n = 1; n <= 5; ++n) {
        player->tick(n);
        EXPECT_EQ(player->subtitleText(), expected[n - 1]) << n;
    }
}

TEST_F(Screens, AMissingVideoEndsOnceAndNeverFromInsidePlayVideo) {
    auto player = std::make_shared<VideoPlayer>();
    stage->addChild(player);
    int ends = 0;
    player->addEventListener(VideoPlayer::ON_VIDEO_END, [&](Event&) { ++ends; });
    player->playVideo("no_such_clip.flv", nullptr, "mc_video_frame_default");
    // An end sent from inside playVideo() would reach listeners before the caller had got control
    // back, so it has to wait for the main thread's queue.
    EXPECT_EQ(ends, 0);
    // Waits up to 10 s, but returns as soon as the end has arrived.
    EXPECT_TRUE(MainThread::pumpUntil([&] { return ends > 0; }, std::chrono::milliseconds(10000)));
    // Ten more drains give a wrongly repeated end the chance to show up.
    for (int i = 0; i < 10; ++i) MainThread::drain();
    EXPECT_EQ(ends, 1);
    // The player takes itself off the stage when it ends.
    EXPECT_FALSE(player->parent());
}
