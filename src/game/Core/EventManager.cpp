/*
 * Wraps each message in an EventEx on the stack and dispatches it before returning. The payload's
 * type decides which view of EventEx a receiver can use: a text for eventId(), a GameEvent for
 * gameEvent(), an Action for action().
 */
#include "Core/EventManager.h"

#include "Core/Consts.h"

namespace {
const std::string SHOW_MESSAGEBOX = "show_messagebox";
}

EventManager& EventManager::instance() {
    // Created on first use and never deleted, so it can still be reached while other static
    // objects are being destroyed.
    static EventManager* bus = new EventManager();  // lives for the whole run
    return *bus;
}

void EventManager::fireEvent(const std::string& eventId, const qx::Value& sender) {
    EventEx e(ON_EVENT, sender, eventId);
    dispatchEvent(e);
}

void EventManager::fireItemEvent(const std::string& eventId, const qx::Value& sceneItem) { fireEvent(eventId, sceneItem); }
void EventManager::fireSceneEvent(const std::string& eventId, const qx::Value& scene) { fireEvent(eventId, scene); }
void EventManager::fireChapterEvent(const std::string& eventId, const qx::Value& chapter) { fireEvent(eventId, chapter); }
void EventManager::fireHintEvent(const std::string& eventId, const qx::Value& hint) { fireEvent(eventId, hint); }
void EventManager::fireMinigameEvent(const std::string& eventId, const qx::Value& minigame) {
    fireEvent(eventId, minigame);
}
void EventManager::fireCitateEvent(const std::string& eventId, const qx::Value& citate) { fireEvent(eventId, citate); }

// The payload is the event object, so for this message eventId() is empty and gameEvent() returns
// the event.
void EventManager::fireItemEventEx(const std::shared_ptr<GameEvent>& event, const qx::Value& item) {
    EventEx e(ON_EVENT, item, event);
    dispatchEvent(e);
}

void EventManager::fireAction(const std::shared_ptr<Action>& action) {
    EventEx e(ON_ACTION, {}, action);
    dispatchEvent(e);
}

void EventManager::fireActionWithType(const std::string& actionType) {
    // Keep the object alive through the delivery even if a receiver rewrites it.
    auto action = typicalAction_;
    action->type = actionType;
    // The object is reused, so the two placeholder parameters are added on the first call and
    // found in place by later ones.
    if (action->paramCount() == 0) {
        action->addParameter("-");
        action->addParameter("-");
    }
    fireAction(action);
}

// Messages use an action of their own. Firing one while a typed action is being delivered
// therefore leaves that action's type and parameters untouched.
void EventManager::fireMessage(const std::string& type, const std::string& text) {
    auto action = messageAction_;
    action->type = type;
    // Overwrites the first parameter, so the previous message's text is gone once the next one is
    // fired.
    action->setParameter(0, text);
    fireAction(action);
}

void EventManager::fireMessageAction(const std::string& text) { fireMessage(Consts::instance().ACTION_SHOW_MESSAGE, text); }

void EventManager::fireMessageBoxAction(const std::string& text) { fireMessage(SHOW_MESSAGEBOX, text); }

void EventManager::fireUpdateUIHOEvent() { dispatchEventWith(ON_UPDATE_UI_HO); }
