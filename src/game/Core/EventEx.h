#pragma once
// A message of the event bus: a sender and a payload (an event id, a GameEvent,
// an Action, or a list of parameter texts). It never bubbles.
#include <any>
#include <memory>
#include <string>
#include <vector>

#include "platform/events/Event.h"
#include "qx/Value.h"

class Action;
class GameEvent;

class EventEx : public platform::Event {
public:
    explicit EventEx(std::string type, qx::Value sender = {}, std::any data = {})
        : platform::Event(std::move(type), false, std::move(data)), sender(std::move(sender)) {}

    // The owner of a game event; for an action request the action type.
    qx::Value sender;

    // Typed views of the payload; empty when it holds something else.
    std::string eventId() const;
    std::shared_ptr<GameEvent> gameEvent() const;
    std::shared_ptr<Action> action() const;
    std::vector<std::string> parameters() const;
};
