/*
 * Connects an interactive object to the event bus through two listeners, one for events raised in
 * the item's name and one for action requests.
 */
#include "Core/InteractiveItem.h"

#include "Core/Action.h"
#include "Core/EventManager.h"
#include "Interactive/InteractiveAbstractClass.h"

void InteractiveItem::setObject(const std::shared_ptr<InteractiveAbstractClass>& object) {
    object_ = object;
    if (!object) return;
    // Weak: the item owns the object, and the object's listeners must not own the item.
    std::weak_ptr<SceneItem> self = weak_from_this();
    // The check keeps a repeated call with the same object from relaying every notice twice.
    if (!object->hasEventListener(InteractiveAbstractClass::ON_EVENT))
        object->addEventListener(InteractiveAbstractClass::ON_EVENT, [self](platform::Event& raw) {
            auto* e = raw.as<EventEx>();
            if (auto item = self.lock(); item && e) EventManager::instance().fireItemEvent(e->eventId(), item);
        });
    // Nothing is captured here: the action is built from the notice alone, with the sender's text
    // for the constructor and the parameters in their order, so it runs even when the item is
    // gone.
    if (!object->hasEventListener(InteractiveAbstractClass::ON_ACTION))
        object->addEventListener(InteractiveAbstractClass::ON_ACTION, [](platform::Event& raw) {
            auto* e = raw.as<EventEx>();
            if (!e) return;
            auto action = std::make_shared<Action>(e->sender.toString());
            for (const auto& p : e->parameters()) action->addParameter(p);
            EventManager::instance().fireAction(action);
        });
}
