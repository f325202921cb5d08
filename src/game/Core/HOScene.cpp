/*
 * Works out which items of a scene must be found and moves the list on with each find. The queries
 * select by kind and difficulty mode; prepareForHO uses them once to order the list, then
 * itemFound counts finds and either schedules "on_ho_done" or brings in a next item. The order of
 * items is itself state, which both methods rewrite.
 */
#include "Core/HOScene.h"

#include <cmath>
#include <memory>

#include "Core/Consts.h"
#include "Core/EngineVars.h"
#include "Core/EventManager.h"
#include "Core/Locker.h"
#include "Core/Utils.h"
#include "Core/Variables.h"
#include "Tracer.h"

StringList HOScene::getKinds(bool difficultNorm) const {
    StringList kinds;
    for (const auto& it : items)
        if (it && !it->kind.empty() && (it->difficulty_norm == difficultNorm || it->dualDifficulty) &&
            kinds.indexOf(it->kind) < 0)
            kinds.add(it->kind);
    return kinds;
}

ObjectList<SceneItemPtr> HOScene::getItemsForKind(const std::string& kind, bool difficultyNorm) const {
    ObjectList<SceneItemPtr> result;
    for (const auto& it : items)
        if (it && it->kind == kind && it->difficulty_norm == difficultyNorm) result.add(it);
    return result;
}

int HOScene::getNotFoundItemcCountForKind(const std::string& kind, bool difficultyNorm) const {
    int n = 0;
    for (const auto& it : getItemsForKind(kind, difficultyNorm))
        if (!it->found) ++n;
    return n;
}

ObjectList<SceneItemPtr> HOScene::getItemsForScene(bool difficultNorm) const {
    ObjectList<SceneItemPtr> result;
    // A dual item only lends its kind here; getItemsForKind still demands the exact mode, so the
    // total that completion is measured against holds items of one mode.
    for (const auto& kind : getKinds(difficultNorm))
        for (const auto& it : getItemsForKind(kind, difficultNorm)) result.add(it);
    return result;
}

void HOScene::prepareForHO() {
    if (prepared) return;
    prepared = true;
    // Kinds with something left to find move ahead and both halves keep their order: A, B, A with
    // B used up becomes A, A, B.
    ObjectList<SceneItemPtr> front, back;
    for (const auto& it : items) {
        if (it && getNotFoundItemcCountForKind(it->kind, Variables::difficultNorm) > 0) front.add(it);
        else back.add(it);
    }
    for (const auto& it : back) front.add(it);
    items = front;
}

void HOScene::itemFound(const SceneItemPtr& item) {
    const bool mode = Variables::difficultNorm;
    if (!item || item->kind.empty() || item->difficulty_norm != mode) return;
    // Goes up without a look at item->found, so a find must be reported once.
    ++foundCount;
    item->found = true;
    item->visible = false;
    item->setActive(false);

    if (foundCount == getItemsForScene(mode).count()) {
        Locker::lockTouchForTime(6);
        double delay = Utils::getObjectProperty(Consts::instance(), "HO_DONE_DELAY").number();
        if (delay == -1) delay = 3;
        delay = std::trunc(delay);
        // Weak, so the pending call does not keep the scene alive; if the scene is gone, nothing
        // fires.
        std::weak_ptr<Scene> self = weak_from_this();
        if (!EngineVars::sceneJuggler) {
            Tracer::show("HOScene ", id(), ": no scene clock, \"on_ho_done\" is not fired");
            return;
        }
        EngineVars::sceneJuggler->delayedCall(
            [self] {
                if (auto scene = self.lock()) EventManager::instance().fireSceneEvent("on_ho_done", scene);
            },
            delay);
        return;
    }
    // The item is already marked found, so the list rolls on only with the last find of its kind.
    if (getNotFoundItemcCountForKind(item->kind, mode) > 0) return;

    SceneItemPtr next;
    for (const auto& it : items)
        if (it && !it->found && it->type == "hiddenobject" && it->difficulty_norm == mode &&
            !EngineVars::visibleItemsInHO.getItemById(it->id())) {
            next = it;
            break;
        }
    if (!next) return;
    EngineVars::visibleItemsInHO.add(std::make_shared<IdableObject>(next->id()));
    next->hintShown = false;
    next->userInteracted = false;
    // A found item from outside this scene's list has no place to give: swapping
    // would put it in and drop the new item from the scene.
    if (const int foundAt = items.getItemIndex(item); foundAt >= 0) {
        // Taken before the first write; afterwards next stands in two places and the search could
        // return foundAt.
        const int nextAt = items.getItemIndex(next);
        items.setItem(foundAt, next);
        items.setItem(nextAt, item);
    }
    // The rest of the used-up kind goes to the end. With a2 found last in a1, a2, b, c and c
    // coming in, the swap gives a1, c, b, a2 and this step c, b, a2, a1.
    ObjectList<SceneItemPtr> kept, moved;
    for (const auto& it : items) {
        if (it && it != item && it->kind == item->kind) moved.add(it);
        else kept.add(it);
    }
    for (const auto& it : moved) kept.add(it);
    items = kept;
}

// Fires at once, without touch lock or delay, and leaves the found flags of the items as they are.
void HOScene::forceHODone() {
    foundCount = getItemsForScene(Variables::difficultNorm).count();
    EventManager::instance().fireSceneEvent("on_ho_done", shared_from_this());
}
