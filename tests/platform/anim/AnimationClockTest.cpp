#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/anim/AnimationClock.h"
#include "platform/display/Quad.h"

using namespace platform;

namespace {
struct Recorder : Animatable {
    std::vector<std::string>* log;
    std::string name;
    Recorder(std::vector<std::string>* l, std::string n) : log(l), name(std::move(n)) {}
    void advanceTime(double) override { log->push_back(name); }
};
}  // namespace

TEST(AnimationClock, AdvancesInOrderAndAddsDuringAnAdvanceWaitForTheNext) {
    std::vector<std::string> log;
    auto clock = std::make_shared<AnimationClock>();
    auto a = std::make_shared<Recorder>(&log, "a");
    auto b = std::make_shared<Recorder>(&log, "b");
    auto c = std::make_shared<Recorder>(&log, "c");
    clock->add(a);
    clock->add(b);
    clock->delayedCall([&] {
        log.push_back("call");
        clock->add(c);
        clock->remove(b.get());
    }, 0);
    clock->advanceTime(0.1);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "call"}));
    log.clear();
    clock->advanceTime(0.1);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "c"}));
    EXPECT_TRUE(clock->contains(c.get()));
    EXPECT_FALSE(clock->contains(b.get()));
}

TEST(AnimationClock, TweenMovesAndEndsExactlyOnTarget) {
    auto clock = std::make_shared<AnimationClock>();
    auto q = std::make_shared<Quad>(10, 10);
    int completes = 0;
    auto t = clock->tween(q, 1.0, Transitions::easeOutBack);
    t->moveTo(100, 50).fadeTo(0.25);
    t->onComplete = [&] { ++completes; };
    clock->advanceTime(0.5);
    EXPECT_GT(q->x(), 50);  // past halfway on an ease-out
    for (int i = 0; i < 7; ++i) clock->advanceTime(0.1);
    EXPECT_EQ(q->x(), 100.0f);
    EXPECT_EQ(q->y(), 50.0f);
    EXPECT_EQ(q->alpha(), 0.25f);
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(clock->contains(t.get()));
}
