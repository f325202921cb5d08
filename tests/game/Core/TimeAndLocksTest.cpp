/*
 * Checks the millisecond clock in its real and fixed-step modes, and the counted, timed,
 * per-object and hard locks of Locker. These keep process-wide state, so the fixtures reset the
 * lock counters around each test and the clock tests set the fixed-step mode themselves. The
 * timed-lock tests put a clock of their own into EngineVars::interfaceJuggler; Locker hangs its
 * releases on that clock, so time passes for them only when a test calls advanceTime.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "Core/EngineVars.h"
#include "Core/Locker.h"
#include "Core/Time.h"
#include "platform/anim/AnimationClock.h"
#include "platform/display/Quad.h"
#include "platform/anim/Timer.h"
#include "platform/util/RealTime.h"

namespace {

class Locks : public ::testing::Test {
protected:
    void SetUp() override {
        Locker::resetActionLocks();
        Locker::resetTouchLocks();
    }
    // The counters outlive a test, so a lock left held would reach the next one.
    void TearDown() override { SetUp(); }
};

}  // namespace

TEST(Time, CountsMillisecondsFromTheFirstUse) {
    // An application opened earlier in the same process with a fixed step leaves it on.
    platform::RealTime::useFixedStep(false);
    Time& t = Time::instance();
    EXPECT_EQ(&t, &Time::instance());
    // A fixed-step run earlier in the process may have taken the start ahead of the real
    // clock; start again as a fresh process would.
    t.resetForTests();
    double a = t.getMilliseconds();
    EXPECT_GE(a, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    double b = t.getMilliseconds();
    // One millisecond of slack is left for the 20 ms sleep, since the readings are whole
    // milliseconds.
    EXPECT_GE(b - a, 19);
    EXPECT_EQ(b, std::floor(b));
}

TEST(Time, AFixedStepRunFollowsTheFrameSteps) {
    const double before = Time::instance().getMilliseconds();
    platform::RealTime::useFixedStep(true);
    platform::RealTimer timer(1000, 0);
    int ticks = 0;
    timer.addEventListener(platform::Timer::TIMER, [&](platform::Event&) { ++ticks; });
    timer.start();
    const double start = Time::instance().getMilliseconds();
    EXPECT_GE(start, before);
    // Real time must not count in this mode: these 20 ms would lift the total from 990 to about
    // 1010, outside the tolerance of 1.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    for (int frame = 0; frame < 60; ++frame) {
        platform::RealTime::advanceFixedStep(16.5);
        timer.poll();
    }
    EXPECT_EQ(ticks, 0);
    EXPECT_NEAR(Time::instance().getMilliseconds() - start, 990, 1);
    // 60 steps of 16.5 give 990 ms, short of the 1000 ms delay; the 61st makes 1006.5 and the
    // timer fires once.
    platform::RealTime::advanceFixedStep(16.5);
    timer.poll();
    EXPECT_EQ(ticks, 1);
    platform::RealTime::useFixedStep(false);
}

TEST_F(Locks, CountersNeverGoBelowZero) {
    // An unlock with nothing held must leave the counter at 0. At -1, the next lockTouch would
    // only bring it back to 0 and touch would stay open.
    Locker::unlockTouch();
    EXPECT_FALSE(Locker::touchLocked());
    Locker::lockTouch();
    EXPECT_TRUE(Locker::touchLocked());

    Locker::lockActions();
    Locker::lockActions();
    Locker::unlockActions();
    EXPECT_TRUE(Locker::actionsLocked());
    Locker::unlockActions();
    EXPECT_FALSE(Locker::actionsLocked());
    Locker::unlockActions();
    Locker::lockActions();
    EXPECT_TRUE(Locker::actionsLocked());
}

TEST_F(Locks, ResetsClearEachCounterOnItsOwn) {
    Locker::lockTouch();
    Locker::lockTouch();
    Locker::lockActions();
    Locker::resetTouchLocks();
    EXPECT_FALSE(Locker::touchLocked());
    EXPECT_TRUE(Locker::actionsLocked());
    Locker::resetActionLocks();
    EXPECT_FALSE(Locker::actionsLocked());
}

namespace {

// Timed locks on a fresh interface clock that the test advances itself.
class TimedLocks : public Locks {
protected:
    void SetUp() override {
        Locks::SetUp();
        saved_ = EngineVars::interfaceJuggler;
        EngineVars::interfaceJuggler = clock;
    }
    void TearDown() override {
        // Pending releases are dropped before the saved clock returns, so none of this test's can
        // run later.
        clock->purge();
        EngineVars::interfaceJuggler = saved_;
        Locks::TearDown();
    }
    std::shared_ptr<platform::AnimationClock> clock = std::make_shared<platform::AnimationClock>();

private:
    std::shared_ptr<platform::AnimationClock> saved_;
};

}  // namespace

TEST_F(TimedLocks, ReleaseComesAfterItsTimeOnTheInterfaceClock) {
    Locker::lockTouchForTime(0.2);
    Locker::lockActionsForTime(0.5);
    EXPECT_TRUE(Locker::touchLocked());
    EXPECT_TRUE(Locker::actionsLocked());
    // Clock times run 0.15, 0.25, 0.55: touch is freed once 0.2 has passed, actions only after
    // 0.5.
    clock->advanceTime(0.15);
    EXPECT_TRUE(Locker::touchLocked());
    clock->advanceTime(0.1);
    EXPECT_FALSE(Locker::touchLocked());
    EXPECT_TRUE(Locker::actionsLocked());
    clock->advanceTime(0.3);
    EXPECT_FALSE(Locker::actionsLocked());
}

TEST_F(TimedLocks, ReleasesTakeOneAwayEachAndHaveNoOwner) {
    Locker::lockTouch();
    Locker::lockTouchForTime(1);
    // The count was 2; the timed release lowers it to 1 without asking which lock it came from.
    clock->advanceTime(1);
    EXPECT_TRUE(Locker::touchLocked());  // the plain lock still holds
    Locker::unlockTouch();
    EXPECT_FALSE(Locker::touchLocked());
}

TEST_F(TimedLocks, APendingReleaseNeverFreesALockTakenAfterAReset) {
    struct Case {
        const char* what;
        void (*timed)(double);
        void (*reset)();
        void (*lock)();
        bool (*locked)();
    } cases[] = {
        {"touch", Locker::lockTouchForTime, Locker::resetTouchLocks, Locker::lockTouch, Locker::touchLocked},
        {"actions", Locker::lockActionsForTime, Locker::resetActionLocks, Locker::lockActions,
         Locker::actionsLocked},
    };
    for (const auto& c : cases) {
        c.timed(2);
        // The release due at 2 s is still pending when the counter is cleared. If it ran against
        // the new lock, the count would be back at 0 by 2.5 s.
        c.reset();
        c.lock();
        clock->advanceTime(2.5);
        EXPECT_TRUE(c.locked()) << c.what;
        // A timed lock taken after the reset still releases itself.
        c.reset();
        c.timed(1);
        clock->advanceTime(1);
        EXPECT_FALSE(c.locked()) << c.what;
    }
}

TEST_F(TimedLocks, APurgedClockDropsThePendingRelease) {
    Locker::lockTouchForTime(0.5);
    clock->purge();
    Locker::resetTouchLocks();
    Locker::lockTouch();
    clock->advanceTime(1);
    EXPECT_TRUE(Locker::touchLocked());
}

TEST_F(TimedLocks, ObjectLockIsNotCountedAndTheFirstDelayToPassFreesIt) {
    auto object = std::make_shared<platform::Quad>(10, 10);
    Locker::lockTouchForObjectForTime(object, 1);
    EXPECT_FALSE(object->touchable());
    EXPECT_FALSE(Locker::touchLocked());
    clock->advanceTime(0.5);
    // The first delay ends at 1.0 and this one at 1.5. The object is free again at 1.0, as the
    // first release does not wait for the second.
    Locker::lockTouchForObjectForTime(object, 1);
    clock->advanceTime(0.5);
    EXPECT_TRUE(object->touchable());
    // An object that is gone by then is simply forgotten.
    Locker::lockTouchForObjectForTime(object, 1);
    object.reset();
    clock->advanceTime(2);
}

TEST_F(TimedLocks, HardLockRestartsWithTheNewDelay) {
    Locker::hardLockCafeForTime(500);
    EXPECT_TRUE(Locker::hardLocked());
    clock->advanceTime(0.3);
    // At 300 ms the release moves from 500 to 1300 ms. The checks then fall at 600, 1250 and 1310
    // ms, so the lock holds twice and is gone at the last.
    Locker::hardLockCafeForTime(1000);
    clock->advanceTime(0.3);  // 600 ms after the first call
    EXPECT_TRUE(Locker::hardLocked());
    clock->advanceTime(0.65);
    EXPECT_TRUE(Locker::hardLocked());
    clock->advanceTime(0.06);  // 1010 ms after the second call
    EXPECT_FALSE(Locker::hardLocked());
    // The timer is reused and still works after its clock was purged.
    Locker::hardLockCafeForTime(100);
    clock->purge();
    Locker::hardLockCafeForTime(100);
    clock->advanceTime(0.11);
    EXPECT_FALSE(Locker::hardLocked());
}

TEST_F(TimedLocks, AHardLockEndsWithTheClockThatWouldHaveReleasedIt) {
    auto other = std::make_shared<platform::AnimationClock>();
    auto saved = EngineVars::interfaceJuggler;
    EngineVars::interfaceJuggler = other;
    Locker::hardLockCafeForTime(100000);
    EXPECT_TRUE(Locker::hardLocked());
    // The clock is replaced and freed before its timer ran out: nothing can end the
    // lock any more, so it must not keep the stage untouchable for good.
    EngineVars::interfaceJuggler = saved;
    // other is the last reference the test holds to the replaced clock, as interfaceJuggler
    // already points elsewhere.
    other.reset();
    EXPECT_FALSE(Locker::hardLocked());
}

TEST_F(Locks, WithoutAnInterfaceClockTimedLocksAreNotTaken) {
    auto saved = EngineVars::interfaceJuggler;
    EngineVars::interfaceJuggler.reset();
    Locker::lockTouchForTime(1);
    Locker::lockActionsForTime(1);
    EXPECT_FALSE(Locker::touchLocked());
    EXPECT_FALSE(Locker::actionsLocked());
    // Locks, unlike TimedLocks, does not put the clock back, so the test does it itself.
    EngineVars::interfaceJuggler = saved;
}
