#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "Core/Locker.h"
#include "Core/Time.h"

namespace {

class Locks : public ::testing::Test {
protected:
    void SetUp() override {
        Locker::resetActionLocks();
        Locker::resetTouchLocks();
    }
    void TearDown() override { SetUp(); }
};

}  // namespace

TEST(Time, CountsMillisecondsFromTheFirstUse) {
    Time& t = Time::instance();
    EXPECT_EQ(&t, &Time::instance());
    double a = t.getMilliseconds();
    EXPECT_GE(a, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    double b = t.getMilliseconds();
    EXPECT_GE(b - a, 19);
    EXPECT_EQ(b, std::floor(b));
}

TEST_F(Locks, CountersNeverGoBelowZero) {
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
