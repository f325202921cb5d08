#pragma once
// The controller's queue of actions waiting to run, head first. It holds the
// script's own action objects, so one object may stand in it more than once;
// taking the head off removes every occurrence. The head is taken in constant
// time: each action counts its own occurrences, and only an object queued more
// than once costs a pass over the queue.
#include <deque>
#include <memory>

#include "Core/Action.h"

class ActionQueue {
public:
    using ActionPtr = std::shared_ptr<Action>;

    ActionQueue() = default;
    ~ActionQueue() { clear(); }
    ActionQueue(const ActionQueue&) = delete;
    ActionQueue& operator=(const ActionQueue&) = delete;

    void add(ActionPtr action);
    // At the head; the rest moves back.
    void insertAtHead(ActionPtr action);
    // Null when empty.
    const ActionPtr& head() const;
    // Removes the head and every other occurrence of that object.
    void removeHead();
    // Every occurrence; nothing when absent.
    void removeObject(Action* action);

    int count() const { return int(items_.size()); }
    bool empty() const { return items_.empty(); }
    // Null past the end.
    ActionPtr getItem(int index) const;
    int getItemIndex(const Action* action) const;
    void clear();

    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    std::deque<ActionPtr> items_;
};
