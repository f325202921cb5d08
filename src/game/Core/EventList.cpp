/*
 * Lookups over the owner's events in list order, skipping null entries. An id without a match
 * gives null, or false from hasActionInEvent.
 */
#include "Core/EventList.h"

std::shared_ptr<GameEvent> EventList::getEventById(const std::string& id) const {
    for (const auto& e : events_)
        if (e && e->id() == id) return e;
    return nullptr;
}

// Unlike getEventById, this passes over events with the right id that lack the entry, so it can
// return a later one.
std::shared_ptr<GameEvent> EventList::getEventForCondition(const std::string& eventId,
                                                           const std::string& entry) const {
    for (const auto& e : events_)
        if (e && e->id() == eventId && e->conditions.indexOf(entry) >= 0) return e;
    return nullptr;
}

bool EventList::hasActionInEvent(const std::string& actionType, const std::string& eventId) const {
    auto e = getEventById(eventId);
    return e && e->getActionByType(actionType) != nullptr;
}
