/*
 * Feeds clock advances to a Timer by hand, in seconds while delays are in milliseconds, and polls
 * a RealTimer against a time source that the test owns. Listeners count the TIMER and
 * TIMER_COMPLETE events, and the expectations tie those counts to elapsed time, to the running
 * state and to whether the clock still holds the timer. No test waits for real time, so the counts
 * are exact.
 */
#include <gtest/gtest.h>

#include "platform/anim/Timer.h"

#include <functional>
#include <vector>

using namespace platform;

TEST(Timer, TicksByClockTimeAndCompletesAfterItsRepeats) {
    auto clock = std::make_shared<AnimationClock>();
    auto timer = std::make_shared<Timer>(clock, 30, 4);
    std::vector<int> ticks;
    int completes = 0;
    // The count is already raised when the event is dispatched, so the first tick records 1, not
    // 0.
    timer->addEventListener(Timer::TIMER, [&](Event&) { ticks.push_back(timer->currentCount()); });
    timer->addEventListener(Timer::TIMER_COMPLETE, [&](Event&) { ++completes; });
    clock->advanceTime(0.1);  // not started
    EXPECT_TRUE(ticks.empty());
    timer->start();
    clock->advanceTime(0.016);
    clock->advanceTime(0.016);
    EXPECT_EQ(ticks, (std::vector<int>{1}));
    clock->advanceTime(0.065);  // several periods in one advance: every tick due
    // The 100 ms before the start do not count: the timer has run 32 + 65 = 97 ms, past 60 and 90
    // but short of 120.
    EXPECT_EQ(ticks, (std::vector<int>{1, 2, 3}));
    // A full second spans over thirty periods, but one of the four repeats is left, so one tick
    // comes and the timer leaves the clock.
    clock->advanceTime(1);
    EXPECT_EQ(ticks, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(timer->running());
    EXPECT_FALSE(clock->contains(timer.get()));
}

TEST(Timer, StopResetAndDelayChange) {
    auto clock = std::make_shared<AnimationClock>();
    auto timer = std::make_shared<Timer>(clock, 100);
    int ticks = 0;
    timer->addEventListener(Timer::TIMER, [&](Event&) { ++ticks; });
    timer->start();
    clock->advanceTime(0.25);
    EXPECT_EQ(ticks, 2);
    timer->stop();
    clock->advanceTime(1);
    EXPECT_EQ(ticks, 2);
    timer->start();  // keeps the 50 ms already run into the period
    clock->advanceTime(0.05);
    EXPECT_EQ(ticks, 3);
    // This clears the timer's own count while the test's tally stays at 3, so three ticks in 30 ms
    // at the new 10 ms delay make 6.
    timer->reset();
    EXPECT_EQ(timer->currentCount(), 0);
    timer->setDelay(10);
    timer->start();
    clock->advanceTime(0.03);
    EXPECT_EQ(ticks, 6);
    // A purge drops the timer; starting again puts it back.
    clock->purge();
    timer->start();
    clock->advanceTime(0.01);
    EXPECT_EQ(ticks, 7);
}

// However the clock lets go of a started timer, the timer says it no longer runs and
// ticks no more until it is started again.
TEST(Timer, DroppedByItsClockNoLongerRuns) {
    struct Case {
        const char* how;
        // Both pointers go by reference so that a case can null the loop's own clock pointer,
        // which is tested further down.
        std::function<void(std::shared_ptr<AnimationClock>&, std::shared_ptr<AnimationClock>&)> drop;
    };
    const std::vector<Case> cases = {
        {"its clock purged", [](auto&, auto& clock) { clock->purge(); }},
        {"the clock it is nested in purged", [](auto& outer, auto&) { outer->purge(); }},
        {"its clock gone", [](auto& outer, auto& clock) {
             outer->remove(clock.get());
             clock.reset();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        auto outer = std::make_shared<AnimationClock>();
        auto clock = std::make_shared<AnimationClock>();
        outer->add(clock);
        auto timer = std::make_shared<Timer>(clock, 10);
        int ticks = 0;
        timer->addEventListener(Timer::TIMER, [&](Event&) { ++ticks; });
        timer->start();
        outer->advanceTime(0.01);
        ASSERT_EQ(ticks, 1);
        ASSERT_TRUE(timer->running());
        c.drop(outer, clock);
        EXPECT_FALSE(timer->running());
        outer->advanceTime(0.05);
        EXPECT_EQ(ticks, 1);
        if (!clock) continue;
        // After the first case the clock is still nested, so this adds it twice; a doubled advance
        // of 20 ms would give two ticks instead of one.
        outer->add(clock);
        timer->start();
        EXPECT_TRUE(timer->running());
        outer->advanceTime(0.01);
        EXPECT_EQ(ticks, 2);
    }
}

TEST(Timer, PurgeFromATickEndsTheTicksOfThatAdvance) {
    auto clock = std::make_shared<AnimationClock>();
    auto timer = std::make_shared<Timer>(clock, 10);
    int ticks = 0;
    timer->addEventListener(Timer::TIMER, [&](Event&) {
        ++ticks;
        clock->purge();
    });
    timer->start();
    clock->advanceTime(0.05);  // five periods due, but the first tick drops the timer
    EXPECT_EQ(ticks, 1);
    EXPECT_FALSE(timer->running());
}

TEST(RealTimer, FollowsItsTimeSource) {
    // The source starts at 1000 to show that time counts from start(): 1249 is 249 ms in, one
    // short of the delay.
    double now = 1000;
    RealTimer timer(250, 2, [&] { return now; });
    int ticks = 0, completes = 0;
    timer.addEventListener(Timer::TIMER, [&](Event&) { ++ticks; });
    timer.addEventListener(Timer::TIMER_COMPLETE, [&](Event&) { ++completes; });
    timer.start();
    now += 249;
    timer.poll();
    EXPECT_EQ(ticks, 0);
    now += 1;
    timer.poll();
    EXPECT_EQ(ticks, 1);
    // Four more periods pass here, but the second repeat is the last, so one tick and one
    // completion follow.
    now += 1000;
    timer.poll();
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(timer.running());
}
