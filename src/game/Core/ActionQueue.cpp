/*
 * Keeps the waiting actions in order together with a count on each action of how often it stands
 * here. Every change to the deque must update that count, because removal relies on it to choose
 * between a cheap pop and a full pass. The count belongs to the action, so an action may stand in
 * just one queue at a time.
 */
#include "Core/ActionQueue.h"

#include <algorithm>

namespace {
// Lets head() return a reference even when the queue is empty.
const ActionQueue::ActionPtr NONE;
}

void ActionQueue::add(ActionPtr action) {
    if (!action) return;
    ++action->queued.count;
    items_.push_back(std::move(action));
}

void ActionQueue::insertAtHead(ActionPtr action) {
    if (!action) return;
    ++action->queued.count;
    items_.push_front(std::move(action));
}

const ActionQueue::ActionPtr& ActionQueue::head() const { return items_.empty() ? NONE : items_.front(); }

void ActionQueue::removeHead() {
    if (items_.empty()) return;
    Action* action = items_.front().get();
    // An action queued as A, B, A leaves just B once its head is taken.
    if (action->queued.count > 1) {
        removeObject(action);
        return;
    }
    action->queued.count = 0;
    items_.pop_front();
}

void ActionQueue::removeObject(Action* action) {
    if (!action || action->queued.count == 0) return;
    action->queued.count = 0;
    items_.erase(std::remove_if(items_.begin(), items_.end(), [action](const ActionPtr& a) { return a.get() == action; }),
                 items_.end());
}

ActionQueue::ActionPtr ActionQueue::getItem(int index) const {
    return index >= 0 && std::size_t(index) < items_.size() ? items_[std::size_t(index)] : nullptr;
}

int ActionQueue::getItemIndex(const Action* action) const {
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i].get() == action) return int(i);
    return -1;
}

void ActionQueue::clear() {
    // The actions may outlive the queue, so their counts must return to zero.
    for (const auto& a : items_) a->queued.count = 0;
    items_.clear();
}
