// Background animation: loops with random pauses on the scene clock, play-once runs.
#include "UI/Animation.h"

#include <gtest/gtest.h>

#include <cmath>

#include "Core/EngineVars.h"
#include "platform/anim/Library.h"
#include "support/LibraryFixtures.h"

using platform::anim::Movie;

namespace {
// Each test gets a fresh clock and installs it as the scene's clock in EngineVars. Movies are
// added to the same clock, so one advanceTime call moves both the frames and the pauses an
// Animation waits out.
class AnimationTest : public ::testing::Test {
protected:
    // The library is loaded once for the suite and shared; the tests differ only in the movies
    // they create from it.
    static void SetUpTestSuite() {
        library = qftest::loadLibraryFixture("sceneview");
        ASSERT_TRUE(library);
    }
    static void TearDownTestSuite() { library.reset(); }
    void SetUp() override { EngineVars::sceneJuggler = clock; }
    // The global pointer outlives the test, so the clock is emptied before it is let go; otherwise
    // a pause still pending could carry over.
    void TearDown() override {
        clock->purge();
        EngineVars::sceneJuggler.reset();
    }
    std::shared_ptr<Movie> movie(const std::string& symbol) {
        auto m = library->createMovie(symbol);
        m->addToClock(clock);
        return m;
    }
    void step(double seconds, double frame = 0.01) {
        // Rounding guards the step count: 0.15 / 0.01 may come out just below 15, and plain
        // truncation would then lose a step.
        for (int n = int(std::lround(seconds / frame)); n > 0; --n) clock->advanceTime(frame);
    }
    static inline std::shared_ptr<platform::anim::Library> library;
    std::shared_ptr<platform::AnimationClock> clock = std::make_shared<platform::AnimationClock>();
};
}  // namespace

TEST_F(AnimationTest, WithoutPausesTheLoopStartsAgainOnTheNextStep) {
    auto m = movie("mc_anim5");  // 5 frames at 30 per second
    EXPECT_EQ(m->frameRate(), 30) << "a rate of 0 keeps the library's";
    // After the movie come the frame rate, the number of runs (-1 loops without end) and the two
    // pause bounds.
    auto a = std::make_shared<Animation>(m, 0, -1, 0, 0);
    a->play();
    int restarts = 0, last = 0;
    for (int i = 0; i < 100; ++i) {
        clock->advanceTime(1.0 / 30);
        // A frame number lower than the previous one can only mean a new run. With last at 0, the
        // first step cannot count as one.
        if (m->currentFrame() < last) ++restarts;
        last = m->currentFrame();
    }
    // 100 steps of one frame each hold about 20 runs of 5 frames, or 16 if a restart costs a step
    // of its own.
    EXPECT_GE(restarts, 15);
    EXPECT_TRUE(m->visible());
}

TEST_F(AnimationTest, PausesAreDrawnBetweenTheBoundsGivenInEitherOrder) {
    auto m = movie("mc_anim5");
    auto a = std::make_shared<Animation>(m, 50, -1, 5, 2);  // 0.1 s a run
    a->play();
    double lastEnd = -1, now = 0, minPause = 1e9, maxPause = 0;
    int runs = 0;
    bool pausing = false;
    for (int i = 0; i < 6000; ++i) {
        clock->advanceTime(0.01);
        now += 0.01;
        // Only the changes of isPausing are timed: lastEnd marks the step where a run ended, and
        // the next change back closes the pause.
        if (a->isPausing() && !pausing) lastEnd = now;
        if (!a->isPausing() && pausing && lastEnd >= 0) {
            minPause = std::min(minPause, now - lastEnd);
            maxPause = std::max(maxPause, now - lastEnd);
            ++runs;
        }
        if (a->isPausing()) {
            EXPECT_EQ(m->currentFrame(), m->numFrames() - 1) << "the last frame stays during a pause";
        }
        pausing = a->isPausing();
    }
    // 6000 steps are 60 s. Even if each pause took the full 5 s, a cycle of 5.1 s would fit 11
    // times.
    EXPECT_GE(runs, 5);
    // Both ends of a pause are seen only at whole steps of 0.01 s, hence the tolerance of two
    // steps.
    EXPECT_GE(minPause, 2 - 0.02);
    EXPECT_LE(maxPause, 5 + 0.02);
}

TEST_F(AnimationTest, ASingleFrameMovieLoopsWithoutChange) {
    auto m = movie("mc_item");
    auto a = std::make_shared<Animation>(m, 30, -1, 0.1, 0.1);
    a->play();
    // Frame 0 is also the last frame, so play() enters the pause before the clock has moved.
    EXPECT_TRUE(a->isPausing()) << "on its last frame at once";
    // Equal bounds fix the pause at 0.1 s. At 0.15 s the first pause is over and the second, which
    // lasts until about 0.2 s, is running.
    step(0.15);
    EXPECT_TRUE(a->isPausing()) << "played again, and at its end again";
    EXPECT_TRUE(m->visible());
}

TEST_F(AnimationTest, PlayOnceEndsHiddenAndAnnouncesItOnce) {
    auto m = movie("mc_anim5");
    auto a = std::make_shared<Animation>(m, 30, 1);
    int ends = 0;
    a->addEventListener(Animation::EVENT_ANIMATION_COMPLETE, [&](platform::Event&) { ++ends; });
    a->play();
    // A run takes 5 / 30 = 0.17 s, so 0.5 s leaves room for a second run or a second event to show
    // up.
    step(0.5);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(m->visible());
    EXPECT_FALSE(m->isPlaying());
    // One long step past the end still ends the run.
    m->setVisible(true);
    a->play();
    clock->advanceTime(0.2);
    EXPECT_EQ(ends, 2);
    EXPECT_FALSE(m->visible());
}

TEST_F(AnimationTest, StopCancelsThePendingRunAndFramesPastTheEndMeanZero) {
    auto m = movie("mc_anim5");
    auto a = std::make_shared<Animation>(m, 30, -1, 1, 1);
    a->play();
    // The run ends at about 0.17 s, so the stop below falls into the pause of 1 s.
    step(0.2);
    ASSERT_TRUE(a->isPausing());
    a->stop();
    EXPECT_FALSE(a->isPausing());
    // Twice the pause, long enough for a run that stop() failed to cancel.
    step(2);
    EXPECT_FALSE(m->isPlaying()) << "no delayed run after stop";
    EXPECT_EQ(m->currentFrame(), 4);
    // A frame number beyond the 5 frames is not clamped to the last one, 4, but starts again from
    // 0.
    a->goToAndPlay(99);
    EXPECT_EQ(m->currentFrame(), 0);
    EXPECT_TRUE(m->isPlaying());
    a->goToAndStop(2);
    EXPECT_EQ(a->currentFrame(), 2);
    EXPECT_FALSE(m->isPlaying());
    // Negative bounds count as 0.
    Animation b(m, 0, -1, -3, -1);
    EXPECT_EQ(b.delayMin(), 0);
    EXPECT_EQ(b.delayMax(), 0);
}
