/*
 * Opens chapters and scenes, finds items, scenes and actions by id, and switches items on or off
 * within a chapter. Lookups walk the map in order and stop at the first match, so a repeated id
 * gives the earliest holder. Opening works by firing events through EventManager, followed for
 * scenes by the amulet actions. The difficulty mode and the current hint live in Variables and
 * EngineVars, outside this object, so a new GameCore does not reset them. Saving and loading go to
 * SaveGameCodec; loadFile adds the player check and the handling of the file around it.
 */
#include "Core/GameCore.h"

#include "Core/Action.h"
#include "Core/Consts.h"
#include "Core/Dialogs.h"
#include "Core/EngineVars.h"
#include "Core/EventList.h"
#include "Core/EventManager.h"
#include "Core/ExternalUtils.h"
#include "Core/GameEvent.h"
#include "Core/HOScene.h"
#include "Core/PlayerManager.h"
#include "Core/SaveGameCodec.h"
#include "Core/Variables.h"
#include "Tracer.h"

GameCore::GameCore() : gameMap(std::make_shared<GameMap>()), inventory(std::make_shared<Inventory>()) {}

void GameCore::openChapter(const ChapterPtr& chapter, bool isNew) {
    if (!chapter) return;
    // The hint is set before the open event goes out, so whatever the event triggers already finds
    // it in place.
    if (Consts::instance().HINTS_ACTIVATE_NEXT && isNew && chapter->hintsCount() > 0) {
        Variables::hintMessage = chapter->getHint(0)->txt;
        EngineVars::hint = chapter->getHint(0);
        EngineVars::nextHint = chapter->getHint(1);
    }
    EventManager::instance().fireChapterEvent(Consts::instance().EVENT_ON_OPEN, chapter);
}

void GameCore::openScene(const ScenePtr& scene) {
    if (!scene) return;
    // The event is fired before wasOpened is set, so code run inside this call can still tell a
    // first opening from a later one.
    EventManager::instance().fireSceneEvent(Consts::instance().EVENT_ON_OPEN, scene);
    scene->wasOpened = true;
    checkAmuletState(*scene);
}

void GameCore::openSubscene(const ScenePtr& scene) {
    if (!scene) return;
    EventManager::instance().fireSceneEvent(Consts::instance().EVENT_ON_OPEN, scene);
    checkAmuletState(*scene);
}

// Hides both amulet forms and then shows at most one: "inventory" and "ui" each bring theirs back,
// while any other state, the empty one included, leaves both hidden. The hides must go first, or
// they would undo the show.
void GameCore::checkAmuletState(const Scene& scene) {
    auto fire = [](const std::string& type) {
        auto a = std::make_shared<Action>(type);
        a->addParameter("core");
        EventManager::instance().fireAction(a);
    };
    // Copied before anything is fired, so the choice below rests on the state at entry even if an
    // action changes the scene.
    const std::string state = scene.amulet_state;
    fire("hide_ui_magic_amulet_inv");
    fire("hide_ui_magic_amulet");
    if (state == "inventory") fire("show_ui_magic_amulet_inv");
    else if (state == "ui") fire("show_ui_magic_amulet");
}

// Searches every chapter, not just the current one.
SceneItemPtr GameCore::getItemById(const std::string& iId) const {
    for (const auto& c : gameMap->chapters)
        for (int s = 0; s < c->scenesCount(); ++s)
            if (auto it = c->getScene(s)->getItemById(iId)) return it;
    return nullptr;
}

ScenePtr GameCore::getSceneById(const std::string& id) const {
    for (const auto& c : gameMap->chapters)
        if (auto s = c->getSceneById(id)) return s;
    return nullptr;
}

// Asks the current chapter's game events first, then its scenes, then the minigames of the whole
// map. Without a current chapter only the minigames are searched. The chapter's `events` list is
// not consulted here, though getAllActions does include it.
std::shared_ptr<Action> GameCore::getActionById(const std::string& id) const {
    if (const auto& chapter = gameMap->currentChapter()) {
        for (int e = 0; e < chapter->gameEvents->eventsCount(); ++e)
            if (auto ev = chapter->gameEvents->getEvent(e))
                if (auto a = ev->getActionById(id)) return a;
        for (int s = 0; s < chapter->scenesCount(); ++s)
            if (auto a = chapter->getScene(s)->getAction(id)) return a;
    }
    for (int m = 0; m < gameMap->minigamesCount(); ++m) {
        auto mg = gameMap->getMinigame(m);
        for (int e = 0; e < mg->events->eventsCount(); ++e)
            if (auto ev = mg->events->getEvent(e))
                if (auto a = ev->getActionById(id)) return a;
    }
    return nullptr;
}

// Zero-based position of a scene, counted on across chapters with subscenes left out. With scenes
// A, subscene B and C in the first chapter and D in the second, D gives 2. The skip comes before
// the comparison, so asking for B gives -1, like an unknown id.
int GameCore::getLevelNo(const std::string& levelID) const {
    int n = 0;
    for (const auto& c : gameMap->chapters)
        for (int s = 0; s < c->scenesCount(); ++s) {
            auto scene = c->getScene(s);
            if (scene->type == Consts::instance().SCENE_TYPE_SUBSCENE) continue;
            if (scene->id() == levelID) return n;
            ++n;
        }
    return -1;
}

void GameCore::addActionsFromEventListTo(const EventList& events, ObjectList<std::shared_ptr<Action>>& toList) {
    for (int e = 0; e < events.eventsCount(); ++e)
        if (auto ev = events.getEvent(e))
            for (int a = 0; a < ev->actionsCount(); ++a) toList.add(ev->getAction(a));
}

// The list shares the live actions with their events, so changing one changes the world. Minigame
// events are not collected.
ObjectList<std::shared_ptr<Action>> GameCore::getAllActions() const {
    ObjectList<std::shared_ptr<Action>> list;
    for (const auto& c : gameMap->chapters) {
        addActionsFromEventListTo(*c->events, list);
        addActionsFromEventListTo(*c->gameEvents, list);
        for (int s = 0; s < c->scenesCount(); ++s) {
            auto scene = c->getScene(s);
            addActionsFromEventListTo(*scene->events, list);
            for (const auto& it : scene->items) addActionsFromEventListTo(*it->events, list);
        }
    }
    for (int d = 0; d < gameMap->dialogs->count(); ++d) {
        auto dialog = gameMap->dialogs->getDialog(d);
        for (int c = 0; c < dialog->citatesCount(); ++c) {
            auto citate = dialog->getCitate(c);
            for (int a = 0; a < citate->actionsCount(); ++a) list.add(citate->getAction(a));
        }
    }
    return list;
}

namespace {
void setActiveSignalled(SceneItem& item, bool active) {
    // Set first, so that listeners of the update event find the new state.
    item.setActive(active);
    if (item.type == Consts::instance().ITEM_TYPE_HIDDENOBJECT) EventManager::instance().fireUpdateUIHOEvent();
}

// The visibility rule of showHideObject once an item qualifies.
void applyShow(SceneItem& item, const Scene& scene, bool show) {
    // Hiding always goes through. Showing a hidden object changes nothing if it was found already,
    // or if it belongs to the other difficulty and the scene has items of its kind for the current
    // one: with two such items it stays as it was, with none it is shown after all.
    if (show && item.type == Consts::instance().ITEM_TYPE_HIDDENOBJECT) {
        if (item.found) return;
        if (item.difficulty_norm != Variables::difficultNorm)
            if (auto ho = dynamic_cast<const HOScene*>(&scene);
                ho && ho->getItemsForKind(item.kind, Variables::difficultNorm).count() > 0)
                return;
    }
    item.visible = show;
}
}  // namespace

void GameCore::activateDeactivateObject(const std::string& objId, const Chapter& chapter, bool active,
                                        const std::string& sceneId) {
    // The named scene has precedence, and a hit there ends the search. An unknown scene, or one
    // without the object, leads to the sweep below.
    if (auto scene = chapter.getSceneById(sceneId)) {
        auto item = scene->getItemByInstance(objId);
        if (!item) item = scene->getItemById(objId);
        if (item) {
            setActiveSignalled(*item, active);
            return;
        }
    }
    // Unlike showHideObject, this sweep does not stop at a hit: each scene that holds the object
    // has its match changed. Here the id is tried before the instance name.
    for (int s = 0; s < chapter.scenesCount(); ++s) {
        auto scene = chapter.getScene(s);
        auto item = scene->getItemById(objId);
        if (!item) item = scene->getItemByInstance(objId);
        if (item) setActiveSignalled(*item, active);
    }
}

void GameCore::showHideObject(const std::string& objId, const Chapter& chapter, bool show, const std::string& sceneId) {
    const bool mode = Variables::difficultNorm;
    if (auto scene = chapter.getSceneById(sceneId)) {
        auto item = scene->getItemById(objId);
        // Hidden objects pass whatever their difficulty, because applyShow weighs that itself.
        // Once an item passes, the search ends even if applyShow leaves it unchanged.
        if (item && (item->difficulty_norm == mode || item->dualDifficulty ||
                     item->type == Consts::instance().ITEM_TYPE_HIDDENOBJECT)) {
            applyShow(*item, *scene, show);
            return;
        }
    }
    for (int s = 0; s < chapter.scenesCount(); ++s) {
        auto scene = chapter.getScene(s);
        // The id match gets its turn when the instance match is null or of the wrong difficulty.
        // Hidden objects have no exemption in this sweep.
        for (const auto& item : {scene->getItemByInstance(objId), scene->getItemById(objId)})
            if (item && (item->difficulty_norm == mode || item->dualDifficulty)) {
                applyShow(*item, *scene, show);
                return;
            }
    }
}

// Matches by instance name only and ignores difficulty. It calls setActive directly, so no
// hidden-object update event is fired from here.
void GameCore::hideObject(const std::string& objId, const Chapter& chapter) {
    if (auto item = chapter.getItemByInstance(objId)) {
        item->visible = false;
        item->setActive(false);
    }
}

bool GameCore::canInterractWith(const SceneItem& inventoryItem, const SceneItem& interactiveItem) const {
    auto ev = interactiveItem.events->getEventById(Consts::instance().EVENT_ON_INTERACT);
    return ev && ev->conditions.indexOf(inventoryItem.id()) >= 0;
}

// Only looks up what an interaction would yield; nothing is carried out. The result is null
// without a matching event, a put-to-inventory action or a current chapter, and the item is sought
// in that chapter alone.
SceneItemPtr GameCore::getInteractionResultItem(const SceneItem& inventoryItem, const SceneItem& interactiveItem) const {
    auto ev = interactiveItem.events->getEventForCondition(Consts::instance().EVENT_ON_INTERACT, inventoryItem.id());
    if (!ev) return nullptr;
    auto action = ev->getActionByType(Consts::instance().ACTION_PUT_ITEM_TO_INVENTORY);
    const auto& chapter = gameMap->currentChapter();
    if (!action || !chapter) return nullptr;
    return chapter->getItemById(action->getParameter(0));
}

bool GameCore::interact(const SceneItemPtr& inventoryItem, const SceneItemPtr& interactiveItem) {
    return Scene::interact(inventoryItem, interactiveItem, true);
}

void GameCore::completeScene(const std::shared_ptr<HOScene>& sc) {
    if (!sc) return;
    // itemFound reorders the list as it goes: walk a copy.
    const auto items = sc->items;
    // Items that itemFound adds to the scene's list meanwhile are not visited.
    for (const auto& it : items) sc->itemFound(it);
}

void GameCore::save(pugi::xml_node node) { SaveGameCodec::save(*this, node); }

GameCore::LoadResult GameCore::load(const pugi::xml_node& xml) { return SaveGameCodec::load(*this, xml); }

void GameCore::saveEvents(const EventList& eventList, pugi::xml_node parentNode) {
    SaveGameCodec::saveEvents(eventList, parentNode);
}

void GameCore::saveGameEvents(const EventList& eventList, pugi::xml_node parentNode) {
    SaveGameCodec::saveGameEvents(eventList, parentNode);
}

void GameCore::loadEvents(EventList& eventList, const pugi::xml_node& xml) {
    SaveGameCodec::loadEvents(eventList, xml);
}

void GameCore::loadGameEvents(EventList& eventList, const pugi::xml_node& xml) {
    SaveGameCodec::loadGameEvents(eventList, xml);
}

GameCore::LoadResult GameCore::loadFile(const std::string& fileName) {
    // Checked before the file is touched, since readXml moves a corrupt file aside and a refused
    // load must leave it in place.
    if (!PlayerManager::instance().activePlayer()) {
        Tracer::show("game load refused: no active player");
        return LoadResult::NoPlayer;
    }
    pugi::xml_document doc;
    switch (ExternalUtils::readXml(fileName, doc)) {
        case ExternalUtils::ReadResult::Missing:
            return LoadResult::Missing;
        case ExternalUtils::ReadResult::Corrupt:
            // readXml has already tried to move the file aside, so that is not repeated here.
            return LoadResult::Corrupt;
        case ExternalUtils::ReadResult::Ok:
            break;
    }
    auto result = load(doc);
    // This covers a file that parsed as XML but was refused by the codec. Other results leave it
    // where it is.
    if (result == LoadResult::Corrupt) ExternalUtils::moveAside(fileName);
    return result;
}
