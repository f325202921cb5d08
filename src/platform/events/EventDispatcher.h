#pragma once
// Synchronous, re-entrant event delivery. Listeners run in registration order;
// listeners added or removed while an event is delivered take effect after that
// delivery. Bubbling events travel up bubbleParent() after the target.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/events/Event.h"

namespace platform {

using ListenerId = std::uint64_t;

class EventDispatcher {
public:
    using Listener = std::function<void(Event&)>;

    EventDispatcher() = default;
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;
    virtual ~EventDispatcher() = default;

    // Returns the id that removes the listener again.
    ListenerId addEventListener(const std::string& type, Listener listener);
    void removeEventListener(const std::string& type, ListenerId id);
    void removeEventListeners(const std::string& type);
    void removeAllEventListeners();
    bool hasEventListener(const std::string& type) const;

    // Delivers to this object and, when the event bubbles, to its ancestors.
    void dispatchEvent(Event& event);
    // Shorthand for a plain event with a payload.
    void dispatchEventWith(const std::string& type, bool bubbles = false, std::any data = {});
    // Delivers along a road fixed by the caller (touch delivery uses it to reach each
    // ancestor only once); `target` is what the event reports as its target.
    static void dispatchAlong(Event& event, EventDispatcher* target, const std::vector<EventDispatcher*>& road);

protected:
    // The next object on the bubbling road; none for a plain dispatcher.
    virtual EventDispatcher* bubbleParent() const { return nullptr; }
    // Keeps the object alive while its listeners run (a listener may drop the last owner).
    virtual std::shared_ptr<const void> keepAlive() const { return {}; }
    // Runs this object's listeners only (no bubbling).
    void invokeListeners(Event& event);

private:
    struct Entry {
        ListenerId id;
        Listener fn;
    };
    struct Slot {
        std::string type;
        // Copy-on-write: a delivery keeps the list it started with.
        std::shared_ptr<const std::vector<Entry>> entries;
    };
    Slot* findSlot(const std::string& type);
    const Slot* findSlot(const std::string& type) const;

    std::vector<Slot> slots_;
    static ListenerId nextId_;
};

}  // namespace platform
