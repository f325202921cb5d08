#include "Core/ActionQueue.h"

#include <algorithm>

namespace {
const ActionQueue::ActionPtr NONE;
}

void ActionQueue::counted(const Action* action, int delta) {
    auto it = occurrences_.find(action);
    if (it == occurrences_.end()) {
        if (delta > 0) occurrences_.emplace(action, delta);
        return;
    }
    it->second += delta;
    if (it->second <= 0) occurrences_.erase(it);
}

void ActionQueue::add(ActionPtr action) {
    if (!action) return;
    counted(action.get(), 1);
    items_.push_back(std::move(action));
}

void ActionQueue::insertAtHead(ActionPtr action) {
    if (!action) return;
    counted(action.get(), 1);
    items_.push_front(std::move(action));
}

const ActionQueue::ActionPtr& ActionQueue::head() const { return items_.empty() ? NONE : items_.front(); }

void ActionQueue::removeHead() {
    if (items_.empty()) return;
    const Action* action = items_.front().get();
    auto it = occurrences_.find(action);
    const bool more = it != occurrences_.end() && it->second > 1;
    if (!more) {
        if (it != occurrences_.end()) occurrences_.erase(it);
        items_.pop_front();
        return;
    }
    removeObject(action);
}

void ActionQueue::removeObject(const Action* action) {
    if (!occurrences_.erase(action)) return;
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
    items_.clear();
    occurrences_.clear();
}
