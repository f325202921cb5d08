// The controller itself: its layers, its clocks and timers, the frame pump and the
// mirror of the scene view.
#include "game/ControllerFixture.h"
#include "platform/app/AppRuntime.h"
#include "support/LogCapture.h"

namespace {
class ControllerTest : public ControllerFixture {};
class UnconfiguredControllerTest : public ControllerFixture {
public:
    // googletest runs the constructor before SetUp, so the flag is already off when the fixture
    // sets the test up.
    UnconfiguredControllerTest() { configure = false; }
};
}  // namespace

TEST_F(ControllerTest, LayersStackBottomUp) {
    const std::vector<std::shared_ptr<platform::DisplayObjectContainer>> order = {
        mc->scenePlace,   mc->textInformerPlace, mc->hintInformerPlace, EngineVars::animationPlace,
        mc->dialogsPlace, mc->messagesPlace,     mc->interfacePlace,    mc->tutorialPlace,
        mc->diaryPlace,   mc->mainMenuPlace,     mc->optionsPlace,      mc->achievementsPlace,
        mc->shopPlace};
    // A wrong count ends the test here, before the loop asks for children that do not exist.
    ASSERT_EQ(place->numChildren(), int(order.size()));
    for (int i = 0; i < int(order.size()); ++i) EXPECT_EQ(place->getChildAt(i), order[std::size_t(i)]) << i;
    // Bubbles have no layer of their own: they belong to the scene and lie below all the other
    // layers.
    EXPECT_EQ(mc->bubblesPlace->parent(), mc->scenePlace.get());
    EXPECT_FALSE(mc->messagesPlace->visible());
    EXPECT_EQ(EngineVars::sceneJuggler, mc->sceneJuggler);
    EXPECT_EQ(EngineVars::interfaceJuggler, mc->interfaceJuggler);
}

TEST_F(UnconfiguredControllerTest, ClocksWaitForTheLayers) {
    bool called = false;
    EngineVars::interfaceJuggler->delayedCall([&] { called = true; }, 0.05);
    // A whole second goes by, twenty times the delay, and the call does not come: the juggler gets
    // no time before configurePlaces().
    run(1);
    EXPECT_FALSE(called);
    mc->configurePlaces();
    EXPECT_EQ(log.joined(), "Scroller.intialize");
    // If the first frame made up for the waiting second, the call would fire at once. It gets
    // 0.017 s instead, and the next 0.05 s brings the total to 0.067 s, past the delay.
    stage->advanceTime(1.0 / 60);
    EXPECT_FALSE(called) << "the first frame covers only its own time";
    run(0.05);
    EXPECT_TRUE(called);
}

TEST_F(ControllerTest, TheMainTimerTicksAbout33TimesASecond) {
    const int before = mc->mainTimer->currentCount();
    run(1);
    // Frames and ticks do not line up exactly, hence the tolerance of one.
    EXPECT_NEAR(mc->mainTimer->currentCount() - before, 33, 1);
    EXPECT_EQ(mc->glintTimer->delay(), 10000);
    EXPECT_EQ(mc->gcTimer->delay(), 300000);
}

TEST_F(ControllerTest, ALockReleasedDuringTheAdvanceFreesTheStageThatFrame) {
    Locker::lockTouchForTime(0.1);
    stage->advanceTime(0.06);
    EXPECT_FALSE(stage->touchable());
    // The total is now 0.12 s, past the lock's 0.1 s. The stage must be free after this same
    // advance, not one frame later.
    stage->advanceTime(0.06);
    EXPECT_TRUE(stage->touchable());
    // This lock of 100 is gone after 0.11 s of stage time, while the one above takes 0.1 for a
    // like span: the two calls use different units.
    Locker::hardLockCafeForTime(100);
    stage->advanceTime(0.01);
    EXPECT_FALSE(stage->touchable());
    // The hard lock ends on its own; no later test inherits it.
    stage->advanceTime(0.1);
    EXPECT_FALSE(Locker::hardLocked());
}

TEST_F(ControllerTest, TheFramePumpShowsTheHintControlAndTheGlintNeedsAScene) {
    Variables::hintButtonVisible = false;
    stage->advanceTime(0.01);
    EXPECT_FALSE(ingame->hint.shown);
    dispatch("show_hint_button");
    stage->advanceTime(0.01);
    EXPECT_TRUE(ingame->hint.shown);

    // The extra 0.05 s carries the clock past the 10 s glint delay. Each run of 10 s below then
    // holds one more tick: the second is held back by the dialog, the third gets through.
    run(10.05);
    EXPECT_EQ(log.joined(), "");
    showScene("sc_hall");
    dialogScreen->shown = true;
    run(10);
    EXPECT_EQ(log.joined(), "");
    dialogScreen->shown = false;
    run(10);
    EXPECT_EQ(log.joined(), "SceneMovie.doGlint");
}

TEST_F(ControllerTest, TheSceneViewIsMirrored) {
    auto view = showScene("sc_hall");
    EXPECT_EQ(EngineVars::currentSceneMovie, view);
    EXPECT_EQ(EngineVars::currentScene, chapter->getSceneById("sc_hall"));
    mc->setCurrentSceneMovie(nullptr);
    EXPECT_EQ(EngineVars::currentSceneMovie, nullptr);
    EXPECT_EQ(EngineVars::currentScene, nullptr);
}

TEST_F(ControllerTest, ABusActionRunsAtOncePastLocksAndFilters) {
    // The lock, the zero repeat count, the disabled flag and the delay would each hold an ordinary
    // action back. No frame is advanced before the check, so the action has to run inside
    // fireAction itself.
    Locker::lockActions();
    auto a = action("set_variable", {"VAR_LOG", "+bus"});
    a->repeatCount = 0;
    a->enabled = false;
    a->delay = 5000;
    EventManager::instance().fireAction(a);
    EXPECT_EQ(trail(), "log+bus");
    Locker::resetActionLocks();
}

TEST_F(ControllerTest, TheRuntimeIsHeardFromConstructionOn) {
    auto& runtime = platform::AppRuntime::instance();
    for (const char* type : {platform::AppRuntime::INVOKE, platform::AppRuntime::EXITING,
                             platform::AppRuntime::DEACTIVATE, platform::AppRuntime::ACTIVATE,
                             platform::KeyboardEvent::KEY_DOWN})
        EXPECT_TRUE(runtime.hasEventListener(type)) << type;
    // The runtime is a singleton and outlives the controller, so the listeners have to go with it.
    mc.reset();
    EXPECT_FALSE(runtime.hasEventListener(platform::AppRuntime::INVOKE));

    // A launch before the controller exists still reaches its log.
    runtime.invoke({"--seed", "3"});
    // The capture starts after invoke(), so the lines counted below can come only from the new
    // controller receiving the kept arguments.
    qftest::LogCapture trace;
    mc = std::make_unique<MainController>();
    EXPECT_EQ(trace.count(">>>>> event: --seed"), 1);
    EXPECT_EQ(trace.count(">>>>> event: 3"), 1);
    // Without this the next controller made in this process could receive the same launch.
    runtime.resetForTests();
}
