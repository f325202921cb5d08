/*
 * Checks how events travel: the order of listeners on one dispatcher, nested dispatch, bubbling up
 * the display tree, and the notices a stage sends when objects join it, leave it or a frame
 * passes. Listeners append to a log captured by reference, and each test compares that log with
 * the exact expected sequence. Where a test has several rounds, the log is cleared between them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Quad.h"
#include "platform/display/Stage.h"

using namespace platform;

TEST(EventDispatcher, ListenersRunInOrderAndChangesDuringDeliveryApplyAfterIt) {
    EventDispatcher d;
    std::vector<std::string> log;
    // Declared ahead of the first listener, which captures it by reference. The real id is stored
    // once the second listener is added, still before the first dispatch.
    ListenerId second = 0;
    d.addEventListener("ping", [&](Event& e) {
        log.push_back("first:" + std::any_cast<std::string>(e.data()));
        // Added now: heard only from the next delivery on.
        d.addEventListener("ping", [&](Event&) { log.push_back("late"); });
        // Removed now: still heard in this delivery.
        d.removeEventListener("ping", second);
    });
    second = d.addEventListener("ping", [&](Event&) { log.push_back("second"); });
    // The payload is an explicit std::string because any_cast needs the exact stored type and
    // would throw on a const char*.
    d.dispatchEventWith("ping", false, std::string("1"));
    EXPECT_EQ(log, (std::vector<std::string>{"first:1", "second"}));
    log.clear();
    d.dispatchEventWith("ping", false, std::string("2"));
    // This delivery adds another "late" listener as well. It is not in the log, as it has to wait
    // for a third delivery.
    EXPECT_EQ(log, (std::vector<std::string>{"first:2", "late"}));
    EXPECT_TRUE(d.hasEventListener("ping"));
    EXPECT_FALSE(d.hasEventListener("pong"));
}

TEST(EventDispatcher, ReentrantDispatchFinishesInnerDeliveryFirst) {
    EventDispatcher d;
    std::vector<std::string> log;
    int depth = 0;
    d.addEventListener("fire", [&](Event& e) {
        int n = std::any_cast<int>(e.data());
        log.push_back("a" + std::to_string(n));
        // Depth goes 1, 2, 3, so two nested dispatches run and the third call stops the recursion.
        // Each inner delivery finishes its "b" before the outer one goes on to its own.
        if (++depth < 3) d.dispatchEventWith("fire", false, n + 1);
    });
    d.addEventListener("fire", [&](Event& e) { log.push_back("b" + std::to_string(std::any_cast<int>(e.data()))); });
    d.dispatchEventWith("fire", false, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "a2", "a3", "b3", "b2", "b1"}));
}

TEST(EventDispatcher, BubblingReachesAncestorsUntilStopped) {
    auto root = std::make_shared<Sprite>();
    auto mid = std::make_shared<Sprite>();
    auto leaf = std::make_shared<Quad>(1, 1);
    root->addChild(mid);
    mid->addChild(leaf);
    std::vector<std::string> log;
    // The casts give the three pairs one common type, which the braced list needs for deduction.
    for (auto [node, name] : {std::pair{static_cast<DisplayObject*>(leaf.get()), "leaf"},
                              std::pair{static_cast<DisplayObject*>(mid.get()), "mid"},
                              std::pair{static_cast<DisplayObject*>(root.get()), "root"}}) {
        node->addEventListener("tap", [&log, name = std::string(name)](Event& e) {
            log.push_back(name);
            // The event's data decides whether mid stops it. Mid has logged itself by then, so
            // stopping cuts off root alone.
            if (name == "mid" && std::any_cast<bool>(e.data())) e.stopPropagation();
        });
    }
    leaf->dispatchEventWith("tap", true, false);
    EXPECT_EQ(log, (std::vector<std::string>{"leaf", "mid", "root"}));
    log.clear();
    leaf->dispatchEventWith("tap", true, true);
    EXPECT_EQ(log, (std::vector<std::string>{"leaf", "mid"}));
    log.clear();
    // Without bubbling the event stays at the object that dispatched it.
    leaf->dispatchEventWith("tap", false, false);
    EXPECT_EQ(log, (std::vector<std::string>{"leaf"}));
}

TEST(EventDispatcher, ListenerMayDropTheLastOwnerOfTheNode) {
    auto holder = std::make_shared<Sprite>();
    holder->addChild(std::make_shared<Quad>(1, 1));
    // Held weakly so that the test itself does not own the quad; the holder does.
    std::weak_ptr<DisplayObject> watch = holder->getChildAt(0);
    int heard = 0;
    watch.lock()->addEventListener("x", [&](Event&) { holder->removeChildren(); });
    watch.lock()->addEventListener("x", [&](Event&) { ++heard; });
    // The temporary from lock() lives to the end of the statement, so the quad can go only after
    // delivery returns. The second listener is still heard after the first has emptied the holder.
    watch.lock()->dispatchEventWith("x");
    EXPECT_EQ(heard, 1);
    EXPECT_TRUE(watch.expired());
}

TEST(StageNotices, AddedAndRemovedReachTheWholeSubtreeOnlyOnStage) {
    auto stage = std::make_shared<Stage>();
    auto branch = std::make_shared<Sprite>();
    auto leaf = std::make_shared<Quad>(1, 1);
    branch->addChild(leaf);
    std::vector<std::string> log;
    // The name is captured by value because the listeners outlive this call. The object is
    // captured by reference and is kept alive by the test's own pointers.
    auto listen = [&](DisplayObject& o, std::string name) {
        o.addEventListener(Event::ADDED_TO_STAGE, [&log, name](Event&) { log.push_back("+" + name); });
        o.addEventListener(Event::REMOVED_FROM_STAGE, [&log, name, &o](Event&) {
            // Still on the stage while the notice goes out.
            log.push_back(std::string("-") + name + (o.stage() ? "@stage" : ""));
        });
    };
    listen(*branch, "branch");
    listen(*leaf, "leaf");
    auto offStage = std::make_shared<Sprite>();
    // Gaining a parent is not enough: with no stage at the top, nothing is sent.
    offStage->addChild(branch);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(leaf->stage(), nullptr);
    // The branch moves straight over from its old parent. It was not on a stage before, so no
    // removal is logged, and the parent hears before its child.
    stage->addChild(branch);
    EXPECT_EQ(log, (std::vector<std::string>{"+branch", "+leaf"}));
    EXPECT_EQ(leaf->stage(), stage.get());
    log.clear();
    // The removal notice goes out before the link is cut, so listeners can still reach the stage;
    // afterwards stage() is null.
    branch->removeFromParent();
    EXPECT_EQ(log, (std::vector<std::string>{"-branch@stage", "-leaf@stage"}));
    EXPECT_EQ(leaf->stage(), nullptr);
}

TEST(StageNotices, EnterFrameCarriesThePassedTimeToListenersOnStage) {
    auto stage = std::make_shared<Stage>();
    auto on = std::make_shared<Sprite>();
    auto off = std::make_shared<Sprite>();
    stage->addChild(on);
    double seen = 0;
    int offCount = 0;
    on->addEventListener(Event::ENTER_FRAME, [&](Event& e) { seen += e.as<EnterFrameEvent>()->passedTime(); });
    off->addEventListener(Event::ENTER_FRAME, [&](Event&) { ++offCount; });
    // The two steps add up to 0.75 for the sprite on the stage, while the one that was never added
    // counts nothing.
    stage->advanceTime(0.25);
    stage->advanceTime(0.5);
    EXPECT_DOUBLE_EQ(seen, 0.75);
    EXPECT_EQ(offCount, 0);
}
