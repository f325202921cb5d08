/*
 * Searches an item's event list and flags to tell what the item can do, and passes its events to
 * EventManager. The queries leave the item unchanged.
 */
#include "Core/SceneItem.h"

#include "Core/Action.h"
#include "Core/EventManager.h"
#include "Core/GameEvent.h"

SceneItem::SceneItem() : events(std::make_shared<EventList>()) {}

SceneItem::SceneItem(std::string id) : IdableObject(std::move(id)), events(std::make_shared<EventList>()) {}

// The item must already be owned by a shared_ptr, so this cannot be called from a constructor.
void SceneItem::fireEvent(const std::string& eventId) {
    EventManager::instance().fireItemEvent(eventId, shared_from_this());
}

std::shared_ptr<Action> SceneItem::getAction(const std::string& id) const {
    for (int e = 0; e < events->eventsCount(); ++e)
        if (auto ev = events->getEvent(e))
            if (auto a = ev->getActionById(id)) return a;
    return nullptr;
}

// This item is the receiver: its event's conditions must list the id of other. Only this item's
// active state is tested.
bool SceneItem::canInteractWith(const SceneItem& other) const {
    if (!active()) return false;
    auto ev = events->getEventById("on_interact");
    return ev && ev->conditions.indexOf(other.id()) >= 0;
}

void SceneItem::getAllSimpleActions(GameEvent& event) const {
    for (int e = 0; e < events->eventsCount(); ++e)
        if (auto ev = events->getEvent(e))
            for (int a = 0; a < ev->actionsCount(); ++a) event.addAction(ev->getAction(a));
}

bool SceneItem::isGlintable() const {
    return active() && !isDynamic && casualHintShow && type != "info_area" && type != "animation" &&
           type != "background_animation" && type != "hiddenobject" && type != "BACKGROUND";
}

// Only actions under on_click count; a load triggered by another event does not make the item an
// entry.
bool SceneItem::isEnteringPoint() const {
    return events->hasActionInEvent("load_scene", "on_click") || events->hasActionInEvent("load_subscene", "on_click");
}
