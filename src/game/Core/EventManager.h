#pragma once
// The one channel from the world, the scene view, the screens and the
// mini-games to the game controller. Dispatch is synchronous and re-entrant:
// every fire call returns once the listener has finished, and a listener may
// fire further messages, each finishing before the outer one goes on.
#include <memory>
#include <string>

#include "Core/Action.h"
#include "Core/EventEx.h"
#include "Core/GameEvent.h"
#include "platform/events/EventDispatcher.h"
#include "qx/Value.h"

class EventManager : public platform::EventDispatcher {
public:
    static inline const std::string ON_EVENT = "ON_EVENT";
    static inline const std::string ON_ACTION = "ON_ACTION";
    static inline const std::string ON_UPDATE_UI_HO = "ON_UPDATE_UI_HO";

    static EventManager& instance();

    // ON_EVENT: sender = the owner, data = the event id.
    void fireItemEvent(const std::string& eventId, const qx::Value& sceneItem);
    void fireSceneEvent(const std::string& eventId, const qx::Value& scene);
    void fireChapterEvent(const std::string& eventId, const qx::Value& chapter);
    void fireHintEvent(const std::string& eventId, const qx::Value& hint);
    void fireMinigameEvent(const std::string& eventId, const qx::Value& minigame);
    void fireCitateEvent(const std::string& eventId, const qx::Value& citate);
    // ON_EVENT with the event itself as data, so no lookup by id picks another.
    void fireItemEventEx(const std::shared_ptr<GameEvent>& event, const qx::Value& item);

    // ON_ACTION, no sender.
    void fireAction(const std::shared_ptr<Action>& action);
    // The shared actions below are rewritten by every call, also by one made while
    // the previous delivery still runs: a receiver takes what it needs at once.
    void fireActionWithType(const std::string& actionType);
    void fireMessageAction(const std::string& text);
    void fireMessageBoxAction(const std::string& text);

    // A plain event of that type; nothing listens to it.
    void fireUpdateUIHOEvent();

private:
    EventManager() = default;
    void fireEvent(const std::string& eventId, const qx::Value& sender);
    void fireMessage(const std::string& type, const std::string& text);

    std::shared_ptr<Action> typicalAction_ = std::make_shared<Action>();
    std::shared_ptr<Action> messageAction_ = std::make_shared<Action>();
};
