/*
 * Keeps a list of listeners per event type and delivers events to them synchronously. Adding or
 * removing replaces the list instead of editing it, so a running delivery goes on with the one it
 * holds. Bubbling delivery first fixes the road and holds its objects, then calls each one's
 * listeners until the event is stopped.
 */
#include "platform/events/EventDispatcher.h"

#include <algorithm>

namespace platform {

// Shared by all dispatchers, so an id is not repeated between objects; 0 is never the first id
// handed out.
ListenerId EventDispatcher::nextId_ = 1;

// The pointer holds only until slots_ grows, which adding a listener of a new type can cause.
EventDispatcher::Slot* EventDispatcher::findSlot(const std::string& type) {
    for (auto& s : slots_)
        if (s.type == type) return &s;
    return nullptr;
}

const EventDispatcher::Slot* EventDispatcher::findSlot(const std::string& type) const {
    for (auto& s : slots_)
        if (s.type == type) return &s;
    return nullptr;
}

ListenerId EventDispatcher::addEventListener(const std::string& type, Listener listener) {
    ListenerId id = nextId_++;
    // An empty function is not stored, as calling it would throw; the caller still gets an id, and
    // removing it does nothing.
    if (!listener) return id;
    Slot* slot = findSlot(type);
    if (!slot) {
        slots_.push_back({type, std::make_shared<const std::vector<Entry>>()});
        slot = &slots_.back();
    }
    // A changed copy replaces the list, because a delivery in progress may be iterating over the
    // old one.
    auto copy = std::make_shared<std::vector<Entry>>(*slot->entries);
    copy->push_back({id, std::move(listener)});
    slot->entries = std::move(copy);
    return id;
}

void EventDispatcher::removeEventListener(const std::string& type, ListenerId id) {
    Slot* slot = findSlot(type);
    if (!slot) return;
    auto copy = std::make_shared<std::vector<Entry>>(*slot->entries);
    copy->erase(std::remove_if(copy->begin(), copy->end(), [id](const Entry& e) { return e.id == id; }), copy->end());
    slot->entries = std::move(copy);
}

void EventDispatcher::removeEventListeners(const std::string& type) {
    // The slot stays with an empty list, so slots_ does not shift while listeners run.
    if (Slot* slot = findSlot(type)) slot->entries = std::make_shared<const std::vector<Entry>>();
}

void EventDispatcher::removeAllEventListeners() {
    for (auto& s : slots_) s.entries = std::make_shared<const std::vector<Entry>>();
}

bool EventDispatcher::hasEventListener(const std::string& type) const {
    const Slot* slot = findSlot(type);
    return slot && !slot->entries->empty();
}

void EventDispatcher::invokeListeners(Event& event) {
    Slot* slot = findSlot(event.type());
    if (!slot || slot->entries->empty()) return;
    // Only this shared list is used from here on: a listener may add a new type, which can move
    // the slots and leave the slot pointer dangling.
    auto entries = slot->entries;  // the list as it was when delivery began
    event.currentTarget_ = this;
    for (const auto& e : *entries) {
        e.fn(event);
        if (event.stopsImmediatePropagation()) break;
    }
}

void EventDispatcher::dispatchEvent(Event& event) {
    // Held until return, since a listener may release the last owner of this object.
    auto self = keepAlive();
    event.target_ = this;
    // Lets an event object be sent again after it was stopped. The default-prevented flag is left
    // alone, so it carries over from one dispatch to the next.
    event.stopsPropagation_ = event.stopsImmediately_ = false;
    if (!event.bubbles()) {
        invokeListeners(event);
        return;
    }
    // The road is fixed before any listener runs, so moving objects during delivery
    // cannot change who hears this event.
    std::vector<EventDispatcher*> road;
    // Parallel to the road: the raw pointers stay valid even if a listener removes and releases an
    // ancestor.
    std::vector<std::shared_ptr<const void>> alive;
    for (EventDispatcher* d = this; d; d = d->bubbleParent()) {
        road.push_back(d);
        alive.push_back(d->keepAlive());
    }
    for (EventDispatcher* d : road) {
        d->invokeListeners(event);
        // Tested after the object's whole list has run, so stopPropagation() spares its remaining
        // listeners, while stopImmediatePropagation() has already cut the list short.
        if (event.stopsPropagation()) break;
    }
}

void EventDispatcher::dispatchAlong(Event& event, EventDispatcher* target, const std::vector<EventDispatcher*>& road) {
    std::vector<std::shared_ptr<const void>> alive;
    // Every object is held before the first listener runs, for the same reason as in
    // dispatchEvent(). The event's own bubbles flag is not consulted here.
    for (EventDispatcher* d : road) alive.push_back(d->keepAlive());
    event.target_ = target;
    event.stopsPropagation_ = event.stopsImmediately_ = false;
    for (EventDispatcher* d : road) {
        d->invokeListeners(event);
        if (event.stopsPropagation()) break;
    }
}

void EventDispatcher::dispatchEventWith(const std::string& type, bool bubbles, std::any data) {
    Event e(type, bubbles, std::move(data));
    dispatchEvent(e);
}

}  // namespace platform
