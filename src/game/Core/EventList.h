#pragma once
// The ordered events of one owner. Ids may repeat; lookups take the first match.
#include <memory>
#include <string>

#include "Core/GameEvent.h"
#include "Core/ObjectList.h"

class EventList {
public:
    EventList() = default;
    virtual ~EventList() = default;

    void addEvent(std::shared_ptr<GameEvent> event) { events_.add(std::move(event)); }
    std::shared_ptr<GameEvent> getEvent(int index) const { return events_.getItem(index); }
    int eventsCount() const { return events_.count(); }
    std::shared_ptr<GameEvent> getEventById(const std::string& id) const;
    // The first event with the id whose conditions list the entry exactly.
    std::shared_ptr<GameEvent> getEventForCondition(const std::string& eventId, const std::string& entry) const;
    // Looks at the first event with the id only; types compared as stored.
    bool hasActionInEvent(const std::string& actionType, const std::string& eventId) const;

    auto begin() const { return events_.begin(); }
    auto end() const { return events_.end(); }

private:
    ObjectList<std::shared_ptr<GameEvent>> events_;
};
