/*
 * Answers questions about one scene by scanning its items and its own event list, and fires its
 * events over EventManager. Lookups walk the items in scene order and return the first match, so
 * that order decides between candidates. Two sources feed the tests: the state flags of the items
 * and the actions held in their events, since an item may lead to a subscene by its type or by an
 * action. The current mode comes from Variables::difficultNorm unless a caller passes one. Some
 * methods also change items: interact and getNotFoundAndActiveObjectsNoHint write their found
 * flags.
 */
#include "Core/Scene.h"

#include <set>

#include "Core/Action.h"
#include "Core/Consts.h"
#include "Core/EngineVars.h"
#include "Core/EventManager.h"
#include "Core/GameEvent.h"
#include "Core/HOScene.h"
#include "Core/Variables.h"
#include "qx/debug/Trace.h"

namespace {

// A null sceneId accepts a load action to any subscene; otherwise the action's first parameter
// must equal it. All events of the item are searched, whatever triggers them.
bool holdsLoadSubscene(const SceneItem& item, const std::string* sceneId) {
    for (int e = 0; e < item.events->eventsCount(); ++e) {
        auto ev = item.events->getEvent(e);
        if (!ev) continue;
        for (int a = 0; a < ev->actionsCount(); ++a) {
            auto act = ev->getAction(a);
            if (!act || act->type != Consts::instance().ACTION_LOAD_SUBSCENE) continue;
            if (!sceneId || act->getParameter(0) == *sceneId) return true;
        }
    }
    return false;
}

}  // namespace

// The list is created here because the methods below dereference events without a null check.
Scene::Scene() : events(std::make_shared<EventList>()) {}

// An empty showOnDifficulty fits both modes. With difficultyNorm false only the easy value fits
// besides it, with true only the hard one; any other text fits neither.
bool Scene::fitsDifficulty(const SceneItem& item, bool difficultyNorm) {
    const Consts& c = Consts::instance();
    return item.showOnDifficulty.empty() || (item.showOnDifficulty == c.ITEM_DIFICULTY_EASY && !difficultyNorm) ||
           (item.showOnDifficulty == c.ITEM_DIFICULTY_HARD && difficultyNorm);
}

bool Scene::interact(const SceneItemPtr& inventoryItem, const SceneItemPtr& interactiveItem, bool callInteract) {
    if (!interactiveItem || !inventoryItem || interactiveItem == inventoryItem) return false;
    auto event =
        interactiveItem->events->getEventForCondition(Consts::instance().EVENT_ON_INTERACT, inventoryItem->id());
    // Cleared before the event is checked, so a failed attempt also drops an earlier keepInHand.
    inventoryItem->keepInHand = false;
    if (!event) return false;
    interactiveItem->found = true;
    inventoryItem->found = true;
    inventoryItem->keepInHand = event->keepInHand;
    if (callInteract) {
        // Reset before the event is fired, so that its handlers see the cleared key.
        event->key = false;
        qx::debug::_trace("SCENE:", inventoryItem->id(), "used on", interactiveItem->id(), "- on_interact");
        EventManager::instance().fireItemEventEx(event, interactiveItem);
    }
    return true;
}

// Two items may share an id, one for each mode; the filter picks the one that belongs to the
// requested mode.
SceneItemPtr Scene::getItemByIdAndDifficulty(const std::string& id, bool difficultyNorm) const {
    for (const auto& it : items)
        if (it && it->id() == id && fitsDifficulty(*it, difficultyNorm)) return it;
    return nullptr;
}

SceneItemPtr Scene::getItemById(const std::string& id) const {
    return getItemByIdAndDifficulty(id, Variables::difficultNorm);
}

// Builds three groups and joins them: hidden objects, then subscene entries, then the rest, each
// in scene order.
ObjectList<SceneItemPtr> Scene::getNotFoundAndActiveObjectsNoHint() {
    const bool isHO = dynamic_cast<HOScene*>(this) != nullptr;
    ObjectList<SceneItemPtr> first, middle, last;
    for (const auto& it : items) {
        if (!it) continue;
        // In a hidden-object scene an entry is listed even when inactive or already found. Its
        // found and userInteracted flags are reset and it is moved to the current mode, so calling
        // this is not a pure query.
        if (isHO && isItemEnteringToSubscene(*it)) {
            it->difficulty_norm = Variables::difficultNorm;
            it->found = false;
            it->userInteracted = false;
            middle.add(it);
        } else if (it->active() && !it->found && it->hintShown) {
            (it->type == Consts::instance().ITEM_TYPE_HIDDENOBJECT ? first : last).add(it);
        }
    }
    for (const auto& it : middle) first.add(it);
    for (const auto& it : last) first.add(it);
    return first;
}

// The scene's own events are searched before those of the items, so an id used in both resolves to
// the scene's action.
std::shared_ptr<Action> Scene::getAction(const std::string& id) const {
    for (int e = 0; e < events->eventsCount(); ++e)
        if (auto ev = events->getEvent(e))
            if (auto a = ev->getActionById(id)) return a;
    for (const auto& it : items)
        if (it)
            if (auto a = it->getAction(id)) return a;
    return nullptr;
}

// Gathers actions from the scene's own events only; those of its items are left out.
void Scene::getAllSimpleActions(GameEvent& event) const {
    for (int e = 0; e < events->eventsCount(); ++e)
        if (auto ev = events->getEvent(e))
            for (int a = 0; a < ev->actionsCount(); ++a) event.addAction(ev->getAction(a));
}

SceneItemPtr Scene::getItemByType(const std::string& type) const {
    for (const auto& it : items)
        if (it && it->type == type) return it;
    return nullptr;
}

SceneItemPtr Scene::getItemByInstance(const std::string& instance) const {
    for (const auto& it : items)
        if (it && it->instance == instance) return it;
    return nullptr;
}

// A scene that is not a hidden-object scene answers false for any kind.
bool Scene::isKindPresentInDifficulty(bool difficultyNorm, const std::string& kind) const {
    auto ho = dynamic_cast<const HOScene*>(this);
    return ho && ho->getItemsForKind(kind, difficultyNorm).count() > 0;
}

bool Scene::hasHiddenObjects() const {
    for (const auto& it : items)
        if (it && it->type == Consts::instance().ITEM_TYPE_HIDDENOBJECT) return true;
    return false;
}

bool Scene::isItemIsEnteringToScene(const SceneItem& item, const std::string& sceneId) const {
    if (item.type == Consts::instance().ITEM_TYPE_ACTIVE_TO_SUBSCENE && (item.target == sceneId || sceneId.empty()))
        return true;
    return holdsLoadSubscene(item, &sceneId);
}

// Hidden objects of the other mode are ignored, so a scene with none in the current mode counts as
// complete.
bool Scene::isAllHOItemsFound() const {
    for (const auto& it : items)
        if (it && it->type == Consts::instance().ITEM_TYPE_HIDDENOBJECT &&
            it->difficulty_norm == Variables::difficultNorm && !it->found)
            return false;
    return true;
}

// Both tests run on one item before the next is looked at, so an earlier item with a load action
// wins over a later one of the entry type.
SceneItemPtr Scene::getSubsceneEnteringObject(const std::string& sceneId) const {
    for (const auto& it : items) {
        if (!it) continue;
        if (it->type == Consts::instance().ITEM_TYPE_ACTIVE_TO_SUBSCENE && it->target == sceneId) return it;
        if (holdsLoadSubscene(*it, &sceneId)) return it;
    }
    return nullptr;
}

bool Scene::isItemEnteringToSubscene(const SceneItem& item) const {
    return item.type == Consts::instance().ITEM_TYPE_ACTIVE_TO_SUBSCENE || holdsLoadSubscene(item, nullptr);
}

// An id counts as an animation if its item has that type in the current mode, or if an item's
// event plays it. The second search ignores the mode and does not look at the scene's own events.
bool Scene::isAnimationItem(const std::string& itemId) const {
    if (auto it = getItemById(itemId); it && it->type == Consts::instance().ITEM_TYPE_ANIMATION) return true;
    for (const auto& it : items) {
        if (!it) continue;
        for (int e = 0; e < it->events->eventsCount(); ++e) {
            auto ev = it->events->getEvent(e);
            if (!ev) continue;
            for (int a = 0; a < ev->actionsCount(); ++a) {
                auto act = ev->getAction(a);
                if (act && act->type == Consts::instance().ACTION_PLAY_ANIMATION && act->getParameter(0) == itemId)
                    return true;
            }
        }
    }
    return false;
}

bool Scene::isVisibleNotFoundItem(const std::string& kind, bool difficultyNorm) const {
    for (const auto& it : items)
        if (it && it->kind == kind && it->difficulty_norm == difficultyNorm && it->active() && !it->found)
            return true;
    return false;
}

bool Scene::isHiddenNotFoundItem(const std::string& kind, bool difficultyNorm) const {
    for (const auto& it : items)
        if (it && it->kind == kind && it->difficulty_norm == difficultyNorm && !it->found &&
            (it->isHidden || !it->active()))
            return true;
    return false;
}

// An item of the other mode counts only if dualDifficulty is set, and its id must also be among
// EngineVars::visibleItemsInHO.
bool Scene::hasNotFoundActiveHOItems() const {
    for (const auto& it : items) {
        if (!it || it->type != Consts::instance().ITEM_TYPE_HIDDENOBJECT || !it->active() || it->found) continue;
        if (it->difficulty_norm != Variables::difficultNorm && !it->dualDifficulty) continue;
        if (EngineVars::visibleItemsInHO.getItemById(it->id())) return true;
    }
    return false;
}

// Finds the nearest active container, climbing outwards. With containerId "box,chest", an inactive
// box and an active chest give chest; if both are inactive, the climb goes on from chest's own
// containerId. An id that is missing in the current mode ends the search with null.
SceneItemPtr Scene::getItemContainer(const SceneItemPtr& item) const {
    if (!item) return nullptr;
    // Seeded with the item itself, so a chain that leads back to it ends too.
    std::set<const SceneItem*> passed{item.get()};
    SceneItemPtr current = item;
    while (!current->containerId.empty()) {
        std::string list = current->containerId;
        SceneItemPtr last = current;
        std::size_t start = 0;
        while (start <= list.size()) {
            std::size_t comma = list.find(',', start);
            std::string id = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
            // Moved on before the empty check, so the gap in "box,,chest" is stepped over. After
            // the last id, start becomes size + 1, which ends the inner loop.
            start = comma == std::string::npos ? list.size() + 1 : comma + 1;
            if (id.empty()) continue;
            auto container = getItemById(id);
            if (!container || container == last) return nullptr;
            // A loop of inactive containers would walk for ever.
            if (!passed.insert(container.get()).second) return nullptr;
            last = container;
            if (container->active()) return container;
        }
        // The last container of the list becomes the next one to climb from.
        current = last;
    }
    return nullptr;
}

// An id the scene lacks is ignored. The scene must be owned by a shared_ptr, as shared_from_this
// needs it.
void Scene::runEvent(const std::string& eventId) {
    if (events->getEventById(eventId)) EventManager::instance().fireSceneEvent(eventId, shared_from_this());
}

SceneItemPtr Scene::getNotFoundAndActiveInventoryItem() const {
    for (const auto& it : items)
        if (it && it->type == Consts::instance().ITEM_TYPE_STANDARD_INVENTORY && !it->found && it->active() &&
            it->visible &&
            !it->userInteracted && it->events->getEventById(Consts::instance().EVENT_ON_CLICK))
            return it;
    return nullptr;
}

// Chosen by what a click does, not by item type: its on-click event must put an item into the
// inventory.
SceneItemPtr Scene::getNotFoundAndActiveItemWhoGetsInventory() const {
    for (const auto& it : items)
        if (it && !it->found && it->active() && it->visible && !it->userInteracted &&
            it->events->hasActionInEvent(Consts::instance().ACTION_PUT_ITEM_TO_INVENTORY,
                                         Consts::instance().EVENT_ON_CLICK))
            return it;
    return nullptr;
}

IdableObjectList<SceneItem> Scene::getGlintItems() const {
    IdableObjectList<SceneItem> result;
    if (id().empty()) return result;
    // Inserting at the front reverses scene order: glintable items a, b, c come out as c, b, a.
    for (const auto& it : items)
        if (it && it->isGlintable()) result.insert(0, it);
    return result;
}
