/*
 * Checks the timing rules of clocks, tweens, delayed calls and easing curves by stepping time by
 * hand and reading the targets, so no real time passes. A clock hands each step to what was added
 * to it, nested clocks included, in the order of adding. A tween first uses up its delay, then
 * reads its start values, moves its target, runs its callbacks and may bring in a chained tween.
 * Much of the checking is about changes made from inside a callback, while an advance is still
 * running.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/AnimationClock.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Image.h"
#include "platform/display/Quad.h"
#include "platform/render/Texture.h"

using namespace platform;

namespace {
// Writes its name at each advance, so the log shows both who ran and in what order. The log is a
// plain pointer and must outlive the recorder.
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
    // A delay of 0 still waits for an advance. Added last, the call runs after a and b.
    clock->delayedCall([&] {
        log.push_back("call");
        clock->add(c);
        clock->remove(b.get());
    }, 0);
    // b has had its turn before the call removes it, so it is in this log and missing from the
    // next one. c joins in the middle of the step and gets no part of it.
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
    // easeOutBack gives about 1.0877 at half time, so x is near 108.8 here, already beyond its
    // target of 100.
    clock->advanceTime(0.5);
    EXPECT_GT(q->x(), 50);  // past halfway on an ease-out
    // Seven more steps make 1.2 seconds in all, past the tween's end. The values must still stop
    // on the target, hence the exact comparisons below, and the extra steps must not complete it
    // again.
    for (int i = 0; i < 7; ++i) clock->advanceTime(0.1);
    EXPECT_EQ(q->x(), 100.0f);
    EXPECT_EQ(q->y(), 50.0f);
    EXPECT_EQ(q->alpha(), 0.25f);
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(clock->contains(t.get()));
}

TEST(AnimationClock, PurgeDropsEverythingWithoutCallbacksNestedClocksIncluded) {
    auto outer = std::make_shared<AnimationClock>();
    auto inner = std::make_shared<AnimationClock>();
    outer->add(inner);
    auto q = std::make_shared<Quad>(1, 1);
    int calls = 0;
    outer->delayedCall([&] { ++calls; }, 0.1);
    auto t = inner->tween(q, 0.1);
    t->animate("x", 10);
    t->onComplete = [&] { ++calls; };
    inner->delayedCall([&] { ++calls; }, 0.1);
    outer->purge();
    // The purge also took inner out of outer, so each clock is advanced on its own. One second is
    // well past every 0.1 delay, so anything left over would show in calls.
    outer->advanceTime(1);
    inner->advanceTime(1);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(q->x(), 0);
    EXPECT_EQ(outer->size(), 0u);
    EXPECT_EQ(inner->size(), 0u);

    // A purge from inside an advance stops that advance at once.
    std::vector<int> order;
    // Both calls are due in the same step, and the first one empties the clock before the second
    // has its turn.
    outer->delayedCall([&] { order.push_back(1); outer->purge(); }, 0);
    outer->delayedCall([&] { order.push_back(2); }, 0);
    outer->advanceTime(0.1);
    // The second advance shows that the other call was dropped and not just put off.
    outer->advanceTime(0.1);
    EXPECT_EQ(order, (std::vector<int>{1}));

    // Nor does a chained tween start after a purge by its predecessor's callback.
    auto first = outer->tween(q, 0.1);
    // next is not added to a clock here. Only the end of first could bring it in.
    auto next = std::make_shared<Tween>(q, 0.1);
    next->animate("x", 50);
    first->setNextTween(next);
    first->onComplete = [&] { outer->purge(); };
    // first ends in this step and its onComplete empties the clock. If next were added after that,
    // the following step would move x away from 0.
    outer->advanceTime(0.1);
    outer->advanceTime(0.1);
    EXPECT_FALSE(outer->contains(next.get()));
    EXPECT_EQ(q->x(), 0);
}

TEST(AnimationClock, NestedClocksAdvanceWithTheirParent) {
    auto outer = std::make_shared<AnimationClock>();
    auto inner = std::make_shared<AnimationClock>();
    outer->add(inner);
    double at = -1;
    // The call stores the clock's own time, which tells whether the clock counts a step before or
    // after running what is due in it.
    inner->delayedCall([&] { at = inner->elapsedTime(); }, 0.3);
    outer->advanceTime(0.2);
    EXPECT_EQ(at, -1);
    // The call is due at 0.3 but sees 0.4: the whole step is added to the elapsed time first.
    outer->advanceTime(0.2);
    EXPECT_NEAR(at, 0.4, 1e-9);
    // Taken out of its parent, inner stands still and keeps the time it had.
    outer->remove(inner.get());
    outer->advanceTime(1);
    EXPECT_NEAR(inner->elapsedTime(), 0.4, 1e-9);
}

TEST(AnimationClock, AClockNeverEndsUpInsideItself) {
    auto outer = std::make_shared<AnimationClock>();
    auto middle = std::make_shared<AnimationClock>();
    auto inner = std::make_shared<AnimationClock>();
    outer->add(middle);
    middle->add(inner);
    inner->add(outer);  // would loop: outer -> middle -> inner -> outer
    // The direct case: a clock added to itself is refused as well.
    middle->add(middle);
    EXPECT_FALSE(inner->contains(outer.get()));
    EXPECT_FALSE(middle->contains(middle.get()));
    // drives looks through nested clocks: outer reaches inner by way of middle.
    EXPECT_TRUE(outer->drives(inner.get()));
    // With a loop in place, outer would be advanced again from within its own advance. Here each
    // clock gets the 0.5 once.
    outer->advanceTime(0.5);
    EXPECT_NEAR(inner->elapsedTime(), 0.5, 1e-9);
    EXPECT_NEAR(outer->elapsedTime(), 0.5, 1e-9);
}

TEST(DelayedCall, RunsOnceWithArgumentsUnlessCancelled) {
    auto clock = std::make_shared<AnimationClock>();
    std::vector<std::string> log;
    // What follows the delay is passed to the function when it runs, giving "kept" + "1".
    auto keep = clock->delayedCall([&](const std::string& s, int n) { log.push_back(s + std::to_string(n)); }, 0.5,
                                   std::string("kept"), 1);
    auto drop = clock->delayedCall([&] { log.push_back("dropped"); }, 0.5);
    drop->cancel();
    clock->advanceTime(0.49);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(clock->contains(drop.get()));  // left on the advance after the cancel
    // This reaches 0.5 and runs the call. The further second would show a second run.
    clock->advanceTime(0.01);
    clock->advanceTime(1);
    EXPECT_EQ(log, (std::vector<std::string>{"kept1"}));
    EXPECT_FALSE(clock->contains(keep.get()));

    // Removed from its clock, a call never runs.
    auto removed = clock->delayedCall([&] { log.push_back("removed"); }, 0.1);
    clock->remove(removed.get());
    clock->advanceTime(1);
    EXPECT_EQ(log.size(), 1u);

    // Repeating calls come one delay apart.
    int ticks = 0;
    // Eight steps of 0.125 make one second, room for four calls at 0.25 apart, so the count of 3
    // is what stops it. Both numbers are exact in binary, so no rounding shifts a due time.
    auto rep = clock->delayedCall([&] { ++ticks; }, 0.25);
    rep->setRepeatCount(3);
    for (int i = 0; i < 8; ++i) clock->advanceTime(0.125);
    EXPECT_EQ(ticks, 3);
}

TEST(Tween, ChainedTweenReadsItsStartValuesWhenItStarts) {
    auto clock = std::make_shared<AnimationClock>();
    auto q = std::make_shared<Quad>(1, 1);
    auto first = clock->tween(q, 1.0);
    first->animate("x", 100);
    auto second = std::make_shared<Tween>(q, 1.0);
    second->animate("x", 200);
    first->setNextTween(second);
    std::vector<std::string> log;
    first->onComplete = [&] {
        log.push_back("first done");
        q->setX(150);  // moved between the two: the second starts from here
    };
    // onStart runs before the tween moves anything: it logs 150 in the very step that leaves x at
    // 175.
    second->onStart = [&] { log.push_back("second starts at " + std::to_string(int(q->x()))); };
    second->onComplete = [&] { log.push_back("second done"); };
    // The end of first puts second into the clock, but second neither starts nor logs until the
    // next advance.
    clock->advanceTime(1.0);
    EXPECT_EQ(log, (std::vector<std::string>{"first done"}));
    EXPECT_TRUE(clock->contains(second.get()));
    // Half way from the 150 set by the callback: 150 + (200 - 150) * 0.5 = 175. Starting from 100
    // would give 150.
    clock->advanceTime(0.5);
    EXPECT_FLOAT_EQ(q->x(), 175);
    clock->advanceTime(0.5);
    EXPECT_FLOAT_EQ(q->x(), 200);
    EXPECT_EQ(log, (std::vector<std::string>{"first done", "second starts at 150", "second done"}));
}

TEST(Tween, DelayRepeatAndCallbacks) {
    auto clock = std::make_shared<AnimationClock>();
    auto q = std::make_shared<Quad>(1, 1);
    // The two scales differ so that the test can tell which one "scale" starts from.
    q->setScaleX(2);
    q->setScaleY(5);
    int starts = 0, updates = 0, completes = 0;
    auto t = clock->tween(q, 1.0);
    // The delay comes once, before the first run: 0.5 + 2 * 1.0 = 2.5 seconds in all.
    t->scaleTo(4).setDelay(0.5).setRepeatCount(2);
    t->onStart = [&] { ++starts; };
    t->onUpdate = [&] { ++updates; };
    t->onComplete = [&] { ++completes; };
    // A step that just uses up the delay does not start the tween yet.
    clock->advanceTime(0.5);
    EXPECT_EQ(starts, 0);
    EXPECT_FLOAT_EQ(q->scaleY(), 5);
    clock->advanceTime(0.5);  // "scale" starts from scaleX and sets both
    EXPECT_FLOAT_EQ(q->scaleX(), 3);
    EXPECT_FLOAT_EQ(q->scaleY(), 3);
    clock->advanceTime(0.5);
    EXPECT_FLOAT_EQ(q->scaleX(), 4);
    EXPECT_EQ(completes, 0);
    clock->advanceTime(0.5);  // the repeat starts again from the first start values
    EXPECT_FLOAT_EQ(q->scaleX(), 3);
    clock->advanceTime(0.5);
    // The tween ended one step earlier, at 2.5 seconds. This step must add nothing, so updates
    // stays at 4: two for each run.
    clock->advanceTime(0.5);
    EXPECT_FLOAT_EQ(q->scaleX(), 4);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(updates, 4);
}

TEST(Tween, RemovedTweensNeverCompleteAndPlainDelaysDo) {
    auto clock = std::make_shared<AnimationClock>();
    auto q = std::make_shared<Quad>(1, 1);
    auto other = std::make_shared<Quad>(1, 1);
    int completes = 0;
    for (auto& [target, property] : {std::pair{q, "alpha"}, std::pair{q, "y"}, std::pair{other, "alpha"}}) {
        auto t = clock->tween(target, 1.0);
        t->animate(property, 0);
        t->onComplete = [&] { ++completes; };
    }
    clock->advanceTime(0.5);
    EXPECT_TRUE(clock->containsTweens(q.get()));
    // Both of q's tweens go, whatever property they move, and other's tween stays to complete
    // alone.
    clock->removeTweens(q.get());
    EXPECT_FALSE(clock->containsTweens(q.get()));
    clock->advanceTime(1);
    EXPECT_EQ(completes, 1);
    // A removed tween leaves its target where it was, here half way from 1 to 0.
    EXPECT_FLOAT_EQ(q->alpha(), 0.5);
    EXPECT_FLOAT_EQ(other->alpha(), 0);

    bool waited = false;
    // Without a target the tween moves nothing and serves as a pause: 0.2 is too short, 0.4 is
    // past its 0.3.
    auto pause = clock->tween(nullptr, 0.3);
    pause->onComplete = [&] { waited = true; };
    clock->advanceTime(0.2);
    EXPECT_FALSE(waited);
    clock->advanceTime(0.2);
    EXPECT_TRUE(waited);
}

TEST(Tween, LetGoInItsOwnLastStepItNeverCompletes) {
    // How the tween's own onUpdate lets go of it in the step that reaches the end.
    struct Case {
        const char* how;
        // A plain function pointer, so the lambdas below capture nothing and get the clock and
        // tween as arguments.
        void (*drop)(AnimationClock&, Tween&);
    } cases[] = {
        {"remove", [](AnimationClock& c, Tween& t) { c.remove(&t); }},
        {"removeTweens", [](AnimationClock& c, Tween& t) { c.removeTweens(t.target().get()); }},
        {"purge", [](AnimationClock& c, Tween&) { c.purge(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        auto clock = std::make_shared<AnimationClock>();
        auto q = std::make_shared<Quad>(1, 1);
        auto t = clock->tween(q, 1.0);
        t->animate("x", 10);
        auto next = std::make_shared<Tween>(q, 1.0);
        next->animate("y", 10);
        t->setNextTween(next);
        int completes = 0;
        Tween* raw = t.get();
        t->onUpdate = [&, raw] {
            // True only in the second step of 0.5, the one that reaches the end. The tween is let
            // go after its last move but before its completion.
            if (raw->currentTime() >= 1.0) c.drop(*clock, *raw);
        };
        t->onComplete = [&] { ++completes; };
        clock->advanceTime(0.5);
        clock->advanceTime(0.5);
        // Time enough for next to run to its end, had the chain been followed; y would then be 10.
        clock->advanceTime(1.0);
        EXPECT_EQ(completes, 0);
        EXPECT_FALSE(clock->contains(next.get()));
        EXPECT_FLOAT_EQ(q->y(), 0);
        // Added again, it runs and completes as any tween does.
        clock->add(t);
        // The tween keeps its time of 1.0, so the old onUpdate would let go of it again. For the
        // same reason a step of 0.1 is enough to complete it.
        t->onUpdate = nullptr;
        clock->advanceTime(0.1);
        EXPECT_EQ(completes, 1);
    }
}

TEST(AnimationClock, NoNumberOfSecondsIsNoTime) {
    auto clock = std::make_shared<AnimationClock>();
    auto q = std::make_shared<Quad>(1, 1);
    clock->tween(q, 1.0)->animate("x", 10);
    int calls = 0;
    clock->delayedCall([&] { ++calls; }, 0.5);
    // Held outside the clock and advanced by hand, so the tween's own handling of bad steps is
    // tested as well.
    auto tween = std::make_shared<Tween>(q, 1.0);
    tween->animate("y", 10);
    // NaN fails every comparison, so a plain test for "less than zero" lets it through, and once
    // added to a running time it stays there. Afterwards 0.5 seconds must give exactly half of 10.
    for (double bad : {-1.0, std::numeric_limits<double>::quiet_NaN()}) {
        clock->advanceTime(bad);
        tween->advanceTime(bad);
    }
    clock->advanceTime(0.5);
    tween->advanceTime(0.5);
    EXPECT_FLOAT_EQ(q->x(), 5);
    EXPECT_FLOAT_EQ(q->y(), 5);
    EXPECT_EQ(calls, 1);
}

TEST(Tween, AnimatesAnyValueThroughASetter) {
    auto clock = std::make_shared<AnimationClock>();
    double volume = 1.0;
    int owner = 0;
    auto t = clock->tween(nullptr, 2.0, Transitions::easeIn);
    // There is no target object to find the tween by, so setKey gives it an address that
    // removeTweens can match.
    t->animate([&] { return volume; }, [&](double v) { volume = v; }, 0.0).setKey(&owner);
    // easeIn gives 0.5 cubed = 0.125 at half time, so volume has gone an eighth of the way from 1
    // to 0.
    clock->advanceTime(1.0);
    EXPECT_DOUBLE_EQ(volume, 1.0 - 0.125);
    clock->removeTweens(&owner);
    clock->advanceTime(1.0);
    EXPECT_DOUBLE_EQ(volume, 0.875);
}

TEST(Transitions, CurvesAndNames) {
    // The middle values can be worked out by hand: easeIn is the cube, 0.75^3 = 0.421875, and
    // easeOut its mirror, 1 - 0.75^3 = 0.578125 at 0.25. The back and elastic curves go below 0 or
    // above 1 on the way, yet still begin at 0 and end at 1.
    struct Case {
        const char* name;
        double at025, at05, at075;
    } cases[] = {
        {"linear", 0.25, 0.5, 0.75},
        {"easeIn", 0.015625, 0.125, 0.421875},
        {"easeOut", 0.578125, 0.875, 0.984375},
        {"easeInOut", 0.0625, 0.5, 0.9375},
        {"easeInBack", -0.0641365625, -0.0876975, 0.1825903125},
        {"easeOutBack", 0.8174096875, 1.0876975, 1.0641365625},
        {"easeInOutBack", -0.0438487500, 0.5, 1.04384875},
        {"easeOutBounce", 0.47265625, 0.765625, 0.97265625},
        {"easeInOutBounce", 0.1171875, 0.5, 0.8828125},
        {"easeInElastic", -0.0055242717, -0.015625, 0.0883883476},
        {"easeOutElastic", 0.9116116524, 1.015625, 1.0055242717},
    };
    for (auto& c : cases) {
        Transition fn = Transitions::byName(c.name);
        ASSERT_NE(fn, nullptr) << c.name;
        EXPECT_NEAR(fn(0), 0, 1e-12) << c.name;
        EXPECT_NEAR(fn(1), 1, 1e-12) << c.name;
        EXPECT_NEAR(fn(0.25), c.at025, 1e-6) << c.name;
        EXPECT_NEAR(fn(0.5), c.at05, 1e-6) << c.name;
        EXPECT_NEAR(fn(0.75), c.at075, 1e-6) << c.name;
    }
    // An unknown name gives null, not some default curve, so callers have to check.
    EXPECT_EQ(Transitions::byName("easeSideways"), nullptr);
}

TEST(Tween, ADisposedScreenIsFreedThoughItsTweensRun) {
    auto clock = std::make_shared<AnimationClock>();
    auto stage = std::make_shared<DisplayObjectContainer>();
    // Weak pointers watch the objects without keeping them alive.
    std::weak_ptr<DisplayObject> screenLeft, imageLeft, quadLeft;
    std::weak_ptr<Texture> textureLeft;
    int completes = 0;
    {
        auto screen = std::make_shared<DisplayObjectContainer>();
        // 2 by 2 pixels of 4 bytes each: 16 bytes.
        auto texture = Texture::fromPixels(2, 2, std::vector<std::uint8_t>(16, 255));
        auto image = std::make_shared<Image>(texture, true);
        auto quad = std::make_shared<Quad>(4, 4);
        screen->addChild(image);
        screen->addChild(quad);
        stage->addChild(screen);
        // A glow that pulses for ever, and a chain of one child's tween into the other's.
        auto pulse = clock->tween(screen, 0.5);
        pulse->fadeTo(0.5).setRepeatCount(0);
        auto slide = clock->tween(image, 1.0);
        slide->moveTo(10, 0);
        auto next = std::make_shared<Tween>(quad, 1.0);
        next->fadeTo(0);
        slide->setNextTween(next);
        for (auto& t : {pulse, slide, next}) t->onComplete = [&] { ++completes; };
        // Lets the tweens start first, so that running tweens are tested and not only waiting
        // ones.
        clock->advanceTime(0.25);
        screenLeft = screen;
        imageLeft = image;
        quadLeft = quad;
        textureLeft = texture;
        // When the block ends the local pointers go too. The clock still holds pulse and slide, so
        // the checks below show that a tween does not keep its target alive.
        stage->removeChild(screen.get(), true);
    }
    EXPECT_TRUE(screenLeft.expired());
    EXPECT_TRUE(imageLeft.expired());
    EXPECT_TRUE(quadLeft.expired());
    EXPECT_TRUE(textureLeft.expired());
    // The orphaned tweens leave at the next advance, silently and without their chain.
    clock->advanceTime(2.0);
    EXPECT_EQ(clock->size(), 0u);
    EXPECT_EQ(completes, 0);
}
