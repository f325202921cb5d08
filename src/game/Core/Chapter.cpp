/*
 * Runs a chapter's events and moves its story forward as actions are reported. Each reported
 * action id is struck from the conditions of the game events, and an event whose last condition
 * goes is fired. The same id then advances the hint chain, which may put a new hint text on show
 * and fire the hints' own events. The remaining methods search the scenes or gather conditions and
 * actions.
 */
#include "Core/Chapter.h"

#include "Core/Action.h"
#include "Core/Consts.h"
#include "Core/EventManager.h"
#include "Core/GameEvent.h"
#include "Core/InteractiveItem.h"
#include "Core/Utils.h"
#include "Interactive/InteractiveAbstractClass.h"

Chapter::Chapter() : events(std::make_shared<EventList>()), gameEvents(std::make_shared<EventList>()) {}

// An unknown id is ignored. The chapter must be owned by a shared_ptr, or shared_from_this throws.
void Chapter::runEvent(const std::string& eventId) {
    if (events->getEventById(eventId)) EventManager::instance().fireChapterEvent(eventId, shared_from_this());
}

// Fires the event whatever conditions it still has, and marks it as high priority first.
void Chapter::runGameEvent(const std::string& eventId) {
    auto ev = gameEvents->getEventById(eventId);
    if (!ev) return;
    ev->highPriority = true;
    EventManager::instance().fireChapterEvent(eventId, shared_from_this());
}

void Chapter::actionFired(const std::string& actionId) {
    // Keep the chapter alive through handlers that may replace the world.
    auto self = shared_from_this();
    // The count is read again on each pass, since a handler may change the list.
    for (int i = 0; i < gameEvents->eventsCount(); ++i) {
        auto ev = gameEvents->getEvent(i);
        if (!ev) continue;
        int at = ev->conditions.indexOf(actionId);
        if (at < 0) continue;
        ev->conditions.removeAt(at);
        ev->highPriority = true;
        // Checked only after a removal, so an event that never had conditions does not fire here.
        if (ev->conditions.count() == 0) EventManager::instance().fireChapterEvent(ev->id(), self);
    }
    if (actionId.empty()) return;

    const int n = hints_.count();
    bool matched = false;
    for (int i = 0; i < n; ++i) {
        auto h = hints_.getItem(i);
        if (!h || h->actionId != actionId) continue;
        matched = true;
        h->actionPassed = true;
        // With this setting, passing the first of three hints activates the first and second, so
        // the second's text is shown. Without it, a passed hint activates itself alone.
        if (Consts::instance().HINTS_ACTIVATE_NEXT) {
            if (i == 0) h->activated = true;
            if (i + 1 < n)
                if (auto next = hints_.getItem(i + 1)) next->activated = true;
        } else {
            h->activated = true;
        }
    }
    if (matched) {
        std::string text;
        // The text comes from the last hint of the unbroken activated run at the start. If just
        // the second hint is active, the loop stops at once and no text is set.
        for (int i = 0; i < n; ++i) {
            auto h = hints_.getItem(i);
            if (!h || !h->activated) break;
            text = h->txt;
        }
        if (!text.empty()) {
            auto ev = std::make_shared<GameEvent>(Utils::generateRandomString(4));
            auto act = std::make_shared<Action>(Consts::instance().ACTION_SET_HINT_TEXT);
            act->addParameter(text);
            ev->addAction(act);
            // The event is fired by its id, so it must be in the chapter's list first.
            events->addEvent(ev);
            EventManager::instance().fireChapterEvent(ev->id(), self);
        }
    }
    // Hint events wait for the hints before them: if the second hint passes first, nothing fires
    // until the first passes, and then both fire in order. eventFired keeps later calls from
    // repeating them.
    for (int i = 0; i < hints_.count(); ++i) {
        auto h = hints_.getItem(i);
        if (!h || !h->actionPassed) break;
        if (h->eventFired) continue;
        h->eventFired = true;
        if (h->getEventById("on_set_hint_text")) EventManager::instance().fireHintEvent("on_set_hint_text", h);
    }
}

ScenePtr Chapter::getSceneById(const std::string& id) const {
    for (const auto& s : scenes_)
        if (s && s->id() == id) return s;
    return nullptr;
}

SceneItemPtr Chapter::getItemByInstance(const std::string& instance) const {
    for (const auto& s : scenes_)
        if (s)
            if (auto it = s->getItemByInstance(instance)) return it;
    return nullptr;
}

SceneItemPtr Chapter::getItemById(const std::string& id) const {
    for (const auto& s : scenes_)
        if (s)
            for (const auto& it : s->items)
                if (it && it->id() == id) return it;
    return nullptr;
}

// Gathers what is still outstanding, since actionFired removes conditions as they are met.
void Chapter::getAllConditions(StringList& list) const {
    for (int i = 0; i < gameEvents->eventsCount(); ++i)
        if (auto ev = gameEvents->getEvent(i))
            for (const auto& c : ev->conditions) list.add(c);
}

void Chapter::getAllSimpleActions(GameEvent& event) const {
    for (int i = 0; i < events->eventsCount(); ++i)
        if (auto ev = events->getEvent(i))
            for (int a = 0; a < ev->actionsCount(); ++a) event.addAction(ev->getAction(a));
}

HintPtr Chapter::getHintByText(const std::string& txt) const {
    for (const auto& h : hints_)
        if (h && h->txt == txt) return h;
    return nullptr;
}

void Chapter::destoyAllInteractive() {
    for (const auto& s : scenes_) {
        if (!s) continue;
        for (const auto& it : s->items)
            if (auto ii = std::dynamic_pointer_cast<InteractiveItem>(it); ii && ii->initialized && ii->object())
                ii->object()->destructor();
    }
}
