// The controller's queue: taking the head takes every occurrence of that object.
#include <gtest/gtest.h>

#include "Core/ActionQueue.h"

TEST(ActionQueueTest, TheHeadLeavesWithEveryOccurrence) {
    ActionQueue q;
    auto x = std::make_shared<Action>("x"), y = std::make_shared<Action>("y"), z = std::make_shared<Action>("z");
    q.add(x);
    q.add(y);
    q.add(x);
    q.insertAtHead(z);
    q.add(z);
    ASSERT_EQ(q.count(), 5);
    q.removeHead();  // z, both of them
    EXPECT_EQ(q.count(), 3);
    EXPECT_EQ(q.head(), x);
    q.removeHead();  // x, both
    ASSERT_EQ(q.count(), 1);
    EXPECT_EQ(q.head(), y);
    // Queued again after leaving, it is one occurrence again.
    q.add(x);
    q.removeHead();
    q.removeHead();
    EXPECT_TRUE(q.empty());
    EXPECT_EQ(q.head(), nullptr);
}

TEST(ActionQueueTest, ACopyOfAQueuedActionIsNotInTheQueue) {
    ActionQueue q;
    auto x = std::make_shared<Action>("x");
    q.add(x);
    auto copy = std::make_shared<Action>(*x);
    q.add(copy);
    q.removeHead();
    ASSERT_EQ(q.count(), 1);
    EXPECT_EQ(q.head(), copy);
    q.removeObject(copy.get());
    EXPECT_TRUE(q.empty());
    {
        ActionQueue gone;
        gone.add(x);
    }
    q.add(x);
    q.add(std::make_shared<Action>("y"));
    q.removeHead();
    EXPECT_EQ(q.count(), 1) << "a queue that is gone left no count behind";
}
