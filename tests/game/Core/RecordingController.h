#pragma once
// Stands in for the game controller, the bus's only listener: it records what
// each message carries at the moment it arrives and can react the way the
// controller does (look the event up in its owner's list and run its actions,
// which may fire more messages).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Core/Citate.h"
#include "Core/EventList.h"
#include "Core/EventManager.h"
#include "Core/IdableObject.h"

// An owner of events: a scene item, scene, chapter, hint or mini-game record.
struct TestOwner : IdableObject {
    explicit TestOwner(std::string id) : IdableObject(std::move(id)) {}
    EventList events;
};

class RecordingController {
public:
    struct Received {
        std::string type;
        qx::Value sender;
        std::string eventId;                   // data as a text
        std::shared_ptr<GameEvent> gameEvent;  // data as an event
        std::shared_ptr<Action> action;        // data as an action
        std::string actionType;                // the action as it arrived
        std::vector<std::string> params;
        int depth = 0;  // nesting of the delivery
    };

    RecordingController() {
        auto& bus = EventManager::instance();
        onEvent_ = bus.addEventListener(EventManager::ON_EVENT, [this](platform::Event& e) { handle(e); });
        onAction_ = bus.addEventListener(EventManager::ON_ACTION, [this](platform::Event& e) { handle(e); });
    }
    ~RecordingController() {
        auto& bus = EventManager::instance();
        bus.removeEventListener(EventManager::ON_EVENT, onEvent_);
        bus.removeEventListener(EventManager::ON_ACTION, onAction_);
    }
    RecordingController(const RecordingController&) = delete;
    RecordingController& operator=(const RecordingController&) = delete;

    // Called after recording; lets a test react inside the delivery.
    std::function<void(const EventEx&)> react;
    // When set, ON_EVENT messages run the found event's actions through
    // fireAction, as the controller drains its queue, each stamped with its owner.
    bool runEvents = false;
    std::vector<std::shared_ptr<GameEvent>> found;
    std::vector<Received> received;

private:
    void handle(platform::Event& raw) {
        auto* e = raw.as<EventEx>();
        ASSERT_NE(e, nullptr) << raw.type();
        Received r{e->type(), e->sender, e->eventId(), e->gameEvent(), e->action(), "", {}, depth_};
        if (r.action) {
            r.actionType = r.action->type;
            for (int i = 0; i < r.action->paramCount(); ++i) r.params.push_back(r.action->getParameter(i));
        }
        received.push_back(r);
        ++depth_;
        if (react) react(*e);
        if (runEvents && e->type() == EventManager::ON_EVENT) runEvent(*e);
        --depth_;
    }

    // A TestOwner's event is looked up in its list (an event payload taken as it
    // is); a citate is the event itself. Actions pass the queue's filters first.
    void runEvent(const EventEx& e) {
        std::shared_ptr<GameEvent> event = e.gameEvent();
        if (!event) {
            if (dynamic_cast<TestOwner*>(e.sender.idable())) event = e.sender.as<TestOwner>()->events.getEventById(e.eventId());
            else if (dynamic_cast<Citate*>(e.sender.idable())) event = e.sender.as<Citate>();
        }
        if (!event) return;
        event->fired = true;
        found.push_back(event);
        std::vector<std::shared_ptr<Action>> actions(event->begin(), event->end());
        for (const auto& a : actions) {
            if (a->repeatCount == 0 || !a->enabled || !a->canFireAccordingToConditions()) continue;
            if (a->repeatCount > 0) a->repeatCount -= 1;
            a->owner = e.sender;
            EventManager::instance().fireAction(a);
        }
    }

    platform::ListenerId onEvent_ = 0, onAction_ = 0;
    int depth_ = 0;
};
