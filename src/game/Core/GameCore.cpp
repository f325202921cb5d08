#include "Core/GameCore.h"

#include "Core/Action.h"
#include "Core/Consts.h"
#include "Core/Dialogs.h"
#include "Core/EventList.h"
#include "Core/EventManager.h"
#include "Core/GameEvent.h"
#include "Core/HOScene.h"
#include "Core/Variables.h"
#include "Core/Diary.h"
#include "Core/EngineVars.h"
#include "Core/ExternalUtils.h"
#include "Core/GlobalVariables.h"
#include "Core/InteractiveItem.h"
#include "Core/PlayerManager.h"
#include "Core/Utils.h"
#include "Interactive/InteractiveAbstractClass.h"
#include "Tracer.h"
#include "qx/NumberText.h"
#include "qx/TextOf.h"

#include <algorithm>
#include <cmath>
#include <set>

GameCore::GameCore() : gameMap(std::make_shared<GameMap>()), inventory(std::make_shared<Inventory>()) {}

void GameCore::openChapter(const ChapterPtr& chapter, bool isNew) {
    if (!chapter) return;
    if (Consts::instance().HINTS_ACTIVATE_NEXT && isNew && chapter->hintsCount() > 0)
        Variables::hintMessage = chapter->getHint(0)->txt;
    EventManager::instance().fireChapterEvent("on_open", chapter);
}

void GameCore::openScene(const ScenePtr& scene) {
    if (!scene) return;
    EventManager::instance().fireSceneEvent("on_open", scene);
    scene->wasOpened = true;
    checkAmuletState(*scene);
}

void GameCore::openSubscene(const ScenePtr& scene) {
    if (!scene) return;
    EventManager::instance().fireSceneEvent("on_open", scene);
    checkAmuletState(*scene);
}

void GameCore::checkAmuletState(const Scene& scene) {
    auto fire = [](const std::string& type) {
        auto a = std::make_shared<Action>(type);
        a->addParameter("core");
        EventManager::instance().fireAction(a);
    };
    const std::string state = scene.amulet_state;
    fire("hide_ui_magic_amulet_inv");
    fire("hide_ui_magic_amulet");
    if (state == "inventory") fire("show_ui_magic_amulet_inv");
    else if (state == "ui") fire("show_ui_magic_amulet");
}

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

int GameCore::getLevelNo(const std::string& levelID) const {
    int n = 0;
    for (const auto& c : gameMap->chapters)
        for (int s = 0; s < c->scenesCount(); ++s) {
            auto scene = c->getScene(s);
            if (scene->type == "subscene") continue;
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
    item.setActive(active);
    if (item.type == "hiddenobject") EventManager::instance().fireUpdateUIHOEvent();
}

// The visibility rule of showHideObject once an item qualifies.
void applyShow(SceneItem& item, const Scene& scene, bool show) {
    if (show && item.type == "hiddenobject") {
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
    if (auto scene = chapter.getSceneById(sceneId)) {
        auto item = scene->getItemByInstance(objId);
        if (!item) item = scene->getItemById(objId);
        if (item) {
            setActiveSignalled(*item, active);
            return;
        }
    }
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
        if (item && (item->difficulty_norm == mode || item->dualDifficulty || item->type == "hiddenobject")) {
            applyShow(*item, *scene, show);
            return;
        }
    }
    for (int s = 0; s < chapter.scenesCount(); ++s) {
        auto scene = chapter.getScene(s);
        for (const auto& item : {scene->getItemByInstance(objId), scene->getItemById(objId)})
            if (item && (item->difficulty_norm == mode || item->dualDifficulty)) {
                applyShow(*item, *scene, show);
                return;
            }
    }
}

void GameCore::hideObject(const std::string& objId, const Chapter& chapter) {
    if (auto item = chapter.getItemByInstance(objId)) {
        item->visible = false;
        item->setActive(false);
    }
}

bool GameCore::canInterractWith(const SceneItem& inventoryItem, const SceneItem& interactiveItem) const {
    auto ev = interactiveItem.events->getEventById("on_interact");
    return ev && ev->conditions.indexOf(inventoryItem.id()) >= 0;
}

SceneItemPtr GameCore::getInteractionResultItem(const SceneItem& inventoryItem, const SceneItem& interactiveItem) const {
    auto ev = interactiveItem.events->getEventForCondition("on_interact", inventoryItem.id());
    if (!ev) return nullptr;
    auto action = ev->getActionByType("put_item_to_inventory");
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
    for (const auto& it : items) sc->itemFound(it);
}

// ---------------------------------------------------------------------------
// The save-game document: GameCore writes everything between the controller's
// root attributes and `vars` child and its pending actions, and reads it back
// over a freshly read map.

namespace {

void setNumber(pugi::xml_node node, const char* name, double value) {
    node.append_attribute(name) = qx::NumberText::format(value).c_str();
}
void setText(pugi::xml_node node, const char* name, const std::string& value) {
    node.append_attribute(name) = value.c_str();
}
void setBool(pugi::xml_node node, const char* name, bool value) {
    node.append_attribute(name) = qx::textOf(value).c_str();
}

std::string textOf(const pugi::xml_node& node, const char* name) { return node.attribute(name).value(); }
bool has(const pugi::xml_node& node, const char* name) { return bool(node.attribute(name)); }
bool hasText(const pugi::xml_node& node, const char* name) { return !textOf(node, name).empty(); }
bool boolOf(const pugi::xml_node& node, const char* name) { return Utils::strToBool(textOf(node, name)); }
// Absent, empty and unreadable numbers all give 0, never NaN.
double numberOf(const pugi::xml_node& node, const char* name) {
    double v = qx::NumberText::parse(textOf(node, name));
    return v == v ? v : 0;
}
std::int32_t intOf(const pugi::xml_node& node, const char* name) {
    return qx::NumberText::toInt32(qx::NumberText::parse(textOf(node, name)));
}
// For fields that keep their value unless the file holds a readable number.
bool readNumber(const pugi::xml_node& node, const char* name, double& field) {
    if (!hasText(node, name)) return false;
    double v = qx::NumberText::parse(textOf(node, name));
    if (v != v) return false;
    field = v;
    return true;
}

// Names of the attributes that keep what the older form of an action record
// loses: every raw parameter (variable names not yet resolved) and the run rules.
constexpr const char* RAW_COUNT = "rawCount";
constexpr const char* RAW_PREFIX = "raw";
constexpr const char* ENABLED = "enabled";
constexpr const char* PROBABILITY = "probability";
constexpr const char* BLOCKER = "blocker";
constexpr int OLD_FORM_PARAMETERS = 5;

// "p0", "raw3": built by appending, which also keeps a compiler warning quiet.
std::string indexed(const char* prefix, int index) {
    std::string name(prefix);
    name += std::to_string(index);
    return name;
}

void writeActionRecord(pugi::xml_node node, const Action& action) {
    if (!action.id().empty()) setText(node, "id", action.id());
    if (action.fired) setText(node, "fired", "1");
    if (action.repeatCount != -1) setNumber(node, "repeatCount", action.repeatCount);
    if (action.delay != -1) setNumber(node, "delay", action.delay);
    if (!action.type.empty()) setText(node, "type", action.type);
    if (!action.targetScene.empty()) setText(node, "targetScene", action.targetScene);
    if (!action.targetChapter.empty()) setText(node, "targetChapter", action.targetChapter);
    if (!action.szConditions.empty()) setText(node, "conditions", action.szConditions);
    for (int i = 0; i < action.paramCount(); ++i) {
        std::string value = action.getParameter(i);
        if (!value.empty()) setText(node, indexed("p", i).c_str(), value);
    }
    setNumber(node, RAW_COUNT, action.paramCount());
    for (int i = 0; i < action.paramCount(); ++i)
        setText(node, indexed(RAW_PREFIX, i).c_str(), action.rawParameter(i));
    setBool(node, ENABLED, action.enabled);
    setNumber(node, PROBABILITY, action.probability);
    setBool(node, BLOCKER, action.blocker);
}

std::shared_ptr<Action> readActionRecord(const pugi::xml_node& node) {
    auto action = std::make_shared<Action>(textOf(node, "type"));
    action->setId(textOf(node, "id"));
    action->szConditions = textOf(node, "conditions");
    GameMap::parseConditions(action->szConditions, *action);
    action->szConditions = textOf(node, "conditions");
    action->delay = has(node, "delay") ? intOf(node, "delay") : -1;
    action->fired = hasText(node, "fired");
    action->repeatCount = has(node, "repeatCount") ? numberOf(node, "repeatCount") : -1;
    action->targetScene = textOf(node, "targetScene");
    action->targetChapter = textOf(node, "targetChapter");
    if (has(node, RAW_COUNT)) {
        // Each raw parameter is an attribute of its own: a larger count only comes
        // from a damaged or hostile file and must not make it eat memory.
        const auto attributes = std::distance(node.attributes_begin(), node.attributes_end());
        const int count = int(std::clamp(std::trunc(numberOf(node, RAW_COUNT)), 0.0, double(attributes)));
        for (int i = 0; i < count; ++i) action->addParameter(textOf(node, indexed(RAW_PREFIX, i).c_str()));
    } else {
        for (int i = 0; i < OLD_FORM_PARAMETERS; ++i) action->addParameter(textOf(node, indexed("p", i).c_str()));
    }
    if (has(node, ENABLED)) action->enabled = boolOf(node, ENABLED);
    if (hasText(node, PROBABILITY)) {
        double p = qx::NumberText::parse(textOf(node, PROBABILITY));
        if (p == p) action->probability = p;
    }
    if (has(node, BLOCKER)) action->blocker = boolOf(node, BLOCKER);
    return action;
}

}  // namespace

void GameCore::saveEvents(const EventList& eventList, pugi::xml_node parentNode) {
    const auto& C = Consts::instance();
    for (const auto& event : eventList) {
        if (!event) continue;
        auto node = parentNode.append_child(C.SAVE_EVENT.c_str());
        setText(node, "id", event->id());
        setBool(node, "key", event->key);
        if (!event->fired) continue;
        setText(node, "fired", "1");
        for (const auto& action : *event)
            if (action && action->needSave && !action->isFromSave) writeActionRecord(node.append_child("a"), *action);
        for (const auto& entry : event->conditions)
            node.append_child(C.SAVE_CONDITION.c_str()).append_attribute("id") = entry.c_str();
    }
}

void GameCore::saveGameEvents(const EventList& eventList, pugi::xml_node parentNode) {
    const auto& C = Consts::instance();
    for (const auto& event : eventList) {
        if (!event) continue;
        auto node = parentNode.append_child("gameEvent");
        setText(node, "id", event->id());
        setBool(node, "key", event->key);
        for (const auto& action : *event) {
            if (!action || action->id().empty()) continue;
            auto a = node.append_child(C.SAVE_ACTION.c_str());
            setText(a, "id", action->id());
            setBool(a, "fired", action->fired);
            setNumber(a, "repeatCount", action->repeatCount);
            setText(a, "type", action->type);
            setText(a, "targetScene", action->targetScene);
            setText(a, "targetChapter", action->targetChapter);
            setNumber(a, "paramCount", action->paramCount());
            setBool(a, "enabled", action->enabled);
            setText(a, "conditions", action->szConditions);
            setNumber(a, "delay", action->delay);
        }
        for (const auto& entry : event->conditions)
            node.append_child(C.SAVE_CONDITION.c_str()).append_attribute("id") = entry.c_str();
    }
}

void GameCore::loadEvents(EventList& eventList, const pugi::xml_node& xml) {
    const auto& C = Consts::instance();
    std::set<const GameEvent*> matched;
    // The first event of the list with the id that no earlier element took.
    auto unmatchedById = [&](const std::string& id) -> std::shared_ptr<GameEvent> {
        for (const auto& e : eventList)
            if (e && e->id() == id && !matched.count(e.get())) return e;
        return nullptr;
    };
    int position = 0;
    for (auto node : xml.children(C.SAVE_EVENT.c_str())) {
        const int n = position++;
        const std::string id = textOf(node, "id");
        std::shared_ptr<GameEvent> event = eventList.getEvent(n);
        if (event && (event->id() != id || matched.count(event.get()))) {
            // The script changed since the save: follow the id, not the position.
            auto byId = unmatchedById(id);
            Tracer::show("game load: saved event", n, "\"" + id + "\"", "meets \"" + event->id() + "\";",
                         byId ? "restored by id" : "no such event, passed over");
            event = byId;
            if (!event) continue;
        } else if (!event) {
            event = unmatchedById(id);
            if (!event) {
                event = std::make_shared<GameEvent>(id);
                eventList.addEvent(event);
            }
        }
        matched.insert(event.get());
        event->fired = has(node, "fired");
        if (!event->fired) continue;
        event->key = boolOf(node, "key");
        event->clearActions();
        for (auto a : node.children("a")) event->addAction(readActionRecord(a));
        event->conditions.clear();
        for (auto c : node.children(C.SAVE_CONDITION.c_str())) event->conditions.add(textOf(c, "id"));
    }
}

void GameCore::loadGameEvents(EventList& eventList, const pugi::xml_node& xml) {
    const auto& C = Consts::instance();
    for (auto node : xml.children("gameEvent")) {
        auto event = eventList.getEventById(textOf(node, "id"));
        if (!event) continue;
        event->key = boolOf(node, "key");
        for (auto a : node.children(C.SAVE_ACTION.c_str())) {
            auto action = event->getActionById(textOf(a, "id"));
            if (!action) continue;
            action->fired = boolOf(a, "fired");
            action->delay = intOf(a, "delay");
            action->repeatCount = has(a, "repeatCount") ? numberOf(a, "repeatCount") : -1;
        }
        event->conditions.clear();
        for (auto c : node.children(C.SAVE_CONDITION.c_str())) event->conditions.add(textOf(c, "id"));
    }
}

void GameCore::saveItem(const SceneItem& item, pugi::xml_node node) {
    setText(node, "id", item.id());
    if (item.found) setText(node, "f", "1");
    if (!item.active()) setText(node, "a", "0");
    if (!item.visible) setText(node, "v", "0");
    if (item.hintShown) setText(node, "hs", "1");
    if (item.userInteracted) setText(node, "ui", "1");
    if (item.x != -1) setNumber(node, "x", item.x);
    if (item.y != -1) setNumber(node, "y", item.y);
    if (item.rotation != -1) setNumber(node, "rotation", item.rotation);
    if (item.alpha != -1) setNumber(node, "alpha", item.alpha);
    if (auto interactive = dynamic_cast<const InteractiveItem*>(&item)) {
        if (interactive->object() && interactive->initialized && interactive->saveData) {
            interactive->object()->save(*interactive->saveData);
            setText(node, "saveData", interactive->saveData->data);
        }
    }
    if (item.events) saveEvents(*item.events, node);
}

void GameCore::loadItem(SceneItem& item, const pugi::xml_node& node) {
    item.setActive(!has(node, "a"));
    item.visible = !has(node, "v");
    item.found = has(node, "f");
    item.hintShown = has(node, "hs");
    readNumber(node, "x", item.x);
    readNumber(node, "y", item.y);
    readNumber(node, "rotation", item.rotation);
    readNumber(node, "alpha", item.alpha);
    if (auto interactive = dynamic_cast<InteractiveItem*>(&item)) {
        if (!interactive->saveData) interactive->saveData = std::make_shared<SaveData>();
        interactive->saveData->data = textOf(node, "saveData");
    }
    if (item.dualDifficulty) item.difficulty_norm = Variables::difficultNorm;
    item.userInteracted = has(node, "ui");
    if (!item.events) item.events = std::make_shared<EventList>();
    loadEvents(*item.events, node);
}

void GameCore::save(pugi::xml_node node) {
    const auto& C = Consts::instance();
    auto chapter = gameMap ? gameMap->currentChapter() : nullptr;
    if (!chapter) {
        Tracer::show("game save: no current chapter, nothing written");
        return;
    }
    for (const auto& v : GlobalVariables::instance()) {
        if (!v || v->fixed || v->id() == C.VAR_GLOBAL_BUILD_STATUS) continue;
        auto var = node.append_child("VAR");
        setText(var, "name", v->id());
        setText(var, "value", v->value());
    }
    setNumber(node, "diary_page", Diary::currentPage);
    setNumber(node, "diary_last_page", Diary::lastPage);
    setNumber(node, "HINT_TIME", EngineVars::HINT_TIME);
    setNumber(node, "SKIP_TIME", EngineVars::SKIP_TIME);
    setNumber(node, "FLOOD_MAXIMAL_CLICKS", EngineVars::FLOOD_MAXIMAL_CLICKS);
    setBool(node, "SHOW_HO_SILHOUETTE", EngineVars::SHOW_HO_SILHOUETTE);
    setBool(node, "COLORIZE_HIDDEN", EngineVars::COLORIZE_HIDDEN);
    setBool(node, "SHOW_GLINT", EngineVars::SHOW_GLINT);
    setBool(node, "SHOW_HINT", EngineVars::SHOW_HINT);
    setBool(node, "SHOW_SKIP", EngineVars::SHOW_SKIP);
    setText(node, "task", EngineVars::diaryTask);
    setText(node, "comment", EngineVars::diaryTaskComment);

    auto chapterNode = node.append_child(C.SAVE_CHAPTER.c_str());
    setText(chapterNode, "id", chapter->id());
    setText(chapterNode, "sndId", chapter->soundId);
    setBool(node, "custom_casual_glints", EngineVars::custom_casual_glints);
    setNumber(node, "custom_hint_charge_time", EngineVars::custom_hint_charge_time);
    setBool(node, "custom_ho_glow", EngineVars::custom_ho_glow);
    setBool(node, "custom_ho_penalty", EngineVars::custom_ho_penalty);
    setBool(node, "custom_ho_silhouette", EngineVars::custom_ho_silhouette);
    setNumber(node, "custom_skip_charge_time", EngineVars::custom_skip_charge_time);
    // Read back on load; without it a custom game came back with a preset.
    setBool(node, "custom_difficulty", EngineVars::custom_difficulty);
    setBool(node, "collectibleShown", Variables::collectibleShown);

    for (int i = 0; i < chapter->hintsCount(); ++i) {
        auto hint = chapter->getHint(i);
        if (!hint) continue;
        auto h = chapterNode.append_child("hint");
        setText(h, "actionId", hint->actionId);
        setBool(h, "activated", hint->activated);
        setBool(h, "eventFired", hint->eventFired);
        setBool(h, "actionPassed", hint->actionPassed);
        setText(h, "txt", hint->txt);
        saveEvents(*hint, h);
    }
    for (int i = 0; i < chapter->scenesCount(); ++i) {
        auto scene = chapter->getScene(i);
        if (!scene) continue;
        auto s = chapterNode.append_child(C.SAVE_SCENE.c_str());
        setText(s, "id", scene->id());
        setNumber(s, "foundCount", scene->foundCount);
        setText(s, "soundId", scene->soundId);
        setText(s, "defaultCharacter", scene->defaultCharacter);
        setText(s, "amulet_state", scene->amulet_state);
        if (scene->wasOpened) setText(s, "wasOpened", "1");
        if (scene->type == C.SCENE_TYPE_HIDDENOBJECT) {
            if (!scene->wasOpened) continue;
            if (auto ho = std::dynamic_pointer_cast<HOScene>(scene))
                if (scene->foundCount == ho->getItemsForScene(Variables::difficultNorm).count()) continue;
        }
        for (int k = 0; k < scene->itemsCount(); ++k) {
            auto item = scene->getItem(k);
            // An item of the other difficulty mode is left out: its record would land
            // on this mode's item of the same id when loaded, and overwrite it.
            if (!item || scene->getItemById(item->id()) != item) continue;
            saveItem(*item, s.append_child("i"));
        }
        if (scene->events) saveEvents(*scene->events, s);
    }
    if (chapter->events) saveEvents(*chapter->events, chapterNode);
    auto gameEventsNode = chapterNode.append_child(C.SAVE_GAMEEVENTS.c_str());
    if (chapter->gameEvents) saveGameEvents(*chapter->gameEvents, gameEventsNode);
    if (inventory)
        for (int i = 0; i < inventory->itemsCount(); ++i)
            if (auto item = inventory->getItem(i))
                chapterNode.append_child("inventoryItem").append_attribute("id") = item->id().c_str();

    setBool(node, "showTutorial", Variables::showTutorial);
    setText(node, "hintMessage", Variables::hintMessage);
    setBool(node, "difficultNorm", Variables::difficultNorm);
    setBool(node, "showClickFloodMessage", Variables::showClickFloodMessage);
    setBool(node, "hintHidden", Variables::hintButtonVisible);
    setBool(node, "interfaceVisible", Variables::interfaceVisible);
    setText(node, "player", player);
    setBool(node, "difficulty_norm_extended", EngineVars::difficulty_norm_extended());
    setBool(node, "rated", EngineVars::rated);
    setBool(node, "saveFrozen", false);
    setBool(node, "firstTutorialShown", firstTutorialShown);

    for (const auto& text : EngineVars::shownTexts)
        node.append_child("tutorial").append_attribute("id") = text.c_str();
    if (gameMap->diary)
        for (int i = 0; i < gameMap->diary->itemsCount(); ++i)
            if (auto record = gameMap->diary->getItem(i); record && record->visible)
                node.append_child("visibleDiaryRecord").append_attribute("id") = record->id.c_str();
    if (currentDialog) {
        auto d = node.append_child("dialog");
        setText(d, "id", currentDialog->id);
        setText(d, "user_citate", currentDialog->userCitate);
        setText(d, "npc_citate", currentDialog->npcCitate);
        setBool(d, "shown", currentDialog->shown);
        for (const auto& citate : *currentDialog) {
            if (!citate) continue;
            auto c = d.append_child("citate");
            setText(c, "id", citate->id());
            setBool(c, "enabled", citate->enabled);
        }
    }
}

GameCore::LoadResult GameCore::load(const pugi::xml_node& xml) {
    const auto& C = Consts::instance();
    auto activePlayer = PlayerManager::instance().activePlayer();
    if (!activePlayer) {
        Tracer::show("game load refused: no active player");
        return LoadResult::NoPlayer;
    }
    if (!gameMap) {
        Tracer::show("game load refused: no game map");
        return LoadResult::Corrupt;
    }
    pugi::xml_node root = xml.type() == pugi::node_document ? xml.first_child() : xml;
    while (root && root.type() != pugi::node_element) root = root.next_sibling();
    if (!root) {
        Tracer::show("game load error: the save holds no document");
        return LoadResult::Corrupt;
    }

    EngineVars::diaryTask = textOf(root, "task");
    EngineVars::diaryTaskComment = textOf(root, "comment");
    Diary::currentPage = intOf(root, "diary_page");
    Diary::lastPage = intOf(root, "diary_last_page");
    if (hasText(root, "collectibleShown")) Variables::collectibleShown = boolOf(root, "collectibleShown");

    if (auto d = root.child("dialog"); d && gameMap->dialogs) {
        if (auto dialog = gameMap->dialogs->getDialogById(textOf(d, "id"))) {
            dialog->userCitate = textOf(d, "user_citate");
            dialog->npcCitate = textOf(d, "npc_citate");
            dialog->shown = boolOf(d, "shown");
            currentDialog = dialog;
            for (auto c : d.children("citate"))
                if (auto citate = dialog->getCitateById(textOf(c, "id"))) citate->enabled = boolOf(c, "enabled");
        }
    }

    auto applyTutorialWish = [&] {
        const std::string wish = qx::textOf(Variables::showTutorial);
        GlobalVariables::instance().setVarValue(GameVariable::TUTORIAL_WISH, wish);
        activePlayer->variables.setVarValue(GameVariable::TUTORIAL_WISH, wish);
    };
    Variables::showTutorial = boolOf(root, "showTutorial");
    applyTutorialWish();
    Variables::hintButtonVisible = boolOf(root, "hintHidden");
    Variables::interfaceVisible = boolOf(root, "interfaceVisible");
    EngineVars::rated = boolOf(root, "rated");
    Variables::hintMessage = textOf(root, "hintMessage");
    Variables::difficultNorm = boolOf(root, "difficultNorm");

    EngineVars::custom_casual_glints = boolOf(root, "custom_casual_glints");
    EngineVars::custom_hint_charge_time = numberOf(root, "custom_hint_charge_time");
    EngineVars::custom_ho_glow = boolOf(root, "custom_ho_glow");
    EngineVars::custom_ho_penalty = boolOf(root, "custom_ho_penalty");
    EngineVars::custom_ho_silhouette = boolOf(root, "custom_ho_silhouette");
    EngineVars::custom_skip_charge_time = numberOf(root, "custom_skip_charge_time");
    EngineVars::custom_difficulty = boolOf(root, "custom_difficulty");
    EngineVars::setDifficultyNorm();
    if (auto difficulty = GlobalVariables::instance().getVariableByName("DIFFICULTY"))
        difficulty->setValue(Variables::difficultNorm ? C.ITEM_DIFICULTY_HARD : C.ITEM_DIFICULTY_EASY);
    Variables::showClickFloodMessage = boolOf(root, "showClickFloodMessage");
    EngineVars::difficulty_norm_extended(Variables::difficultNorm && boolOf(root, "difficulty_norm_extended"));
    EngineVars::HINT_TIME = intOf(root, "HINT_TIME");
    EngineVars::SKIP_TIME = intOf(root, "SKIP_TIME");
    EngineVars::FLOOD_MAXIMAL_CLICKS = intOf(root, "FLOOD_MAXIMAL_CLICKS");
    EngineVars::SHOW_HO_SILHOUETTE = boolOf(root, "SHOW_HO_SILHOUETTE");
    EngineVars::COLORIZE_HIDDEN = boolOf(root, "COLORIZE_HIDDEN");
    EngineVars::SHOW_GLINT = boolOf(root, "SHOW_GLINT");
    EngineVars::SHOW_HINT = boolOf(root, "SHOW_HINT");
    EngineVars::SHOW_SKIP = boolOf(root, "SHOW_SKIP");
    player = textOf(root, "player");
    if (hasText(root, "firstTutorialShown")) firstTutorialShown = boolOf(root, "firstTutorialShown");

    if (root.child("tutorial")) {
        EngineVars::shownTexts.clear();
        for (auto t : root.children("tutorial")) EngineVars::shownTexts.add(textOf(t, "id"));
    }
    if (!gameMap->diary) gameMap->diary = std::make_shared<Diary>();
    for (auto r : root.children("visibleDiaryRecord")) {
        const std::string id = textOf(r, "id");
        auto record = gameMap->diary->getItemById(id);
        if (!record) {
            record = std::make_shared<DiaryItem>(id, "");
            gameMap->diary->addItem(record);
        }
        record->visible = true;
    }
    for (auto v : root.children("VAR"))
        if (auto variable = GlobalVariables::instance().getVariableByName(textOf(v, "name")))
            variable->setValue(textOf(v, "value"));
    applyTutorialWish();

    auto chapterNode = root.child(C.SAVE_CHAPTER.c_str());
    const std::string chapterId = textOf(chapterNode, "id");
    auto chapter = chapterNode ? gameMap->getChapterById(chapterId) : nullptr;
    if (chapterNode && !chapter) {
        gameMap->loadFromXMLAndConfigure(chapterId);
        chapter = gameMap->getChapterById(chapterId);
    }
    if (!chapter) {
        Tracer::show("game load error: Can't find chapter " + chapterId);
        return LoadResult::Corrupt;
    }
    gameMap->setCurrentChapter(chapter);
    chapter->loaded = true;
    if (hasText(chapterNode, "sndId")) chapter->soundId = textOf(chapterNode, "sndId");

    chapter->clearHints();
    for (auto h : chapterNode.children("hint")) {
        auto hint = std::make_shared<Hint>();
        hint->txt = textOf(h, "txt");
        hint->actionId = textOf(h, "actionId");
        hint->activated = boolOf(h, "activated");
        hint->eventFired = boolOf(h, "eventFired");
        hint->actionPassed = boolOf(h, "actionPassed");
        loadEvents(*hint, h);
        chapter->addHint(hint);
    }
    for (auto s : chapterNode.children(C.SAVE_SCENE.c_str())) {
        auto scene = chapter->getSceneById(textOf(s, "id"));
        if (!scene) {
            Tracer::show("game load error: Can't find scene " + textOf(s, "id"));
            continue;
        }
        scene->wasOpened = has(s, "wasOpened");
        scene->foundCount = intOf(s, "foundCount");
        if (hasText(s, "defaultCharacter")) scene->defaultCharacter = textOf(s, "defaultCharacter");
        if (hasText(s, "soundId")) scene->soundId = textOf(s, "soundId");
        if (scene->type == C.SCENE_TYPE_HIDDENOBJECT && !scene->wasOpened) continue;
        for (auto i : s.children("i")) {
            auto item = scene->getItemById(textOf(i, "id"));
            if (!item) {
                Tracer::show("game load error: Can't find item " + textOf(i, "id"));
                continue;
            }
            loadItem(*item, i);
        }
        if (!scene->events) scene->events = std::make_shared<EventList>();
        loadEvents(*scene->events, s);
    }
    if (!chapter->events) chapter->events = std::make_shared<EventList>();
    loadEvents(*chapter->events, chapterNode);
    if (!chapter->gameEvents) chapter->gameEvents = std::make_shared<EventList>();
    loadGameEvents(*chapter->gameEvents, chapterNode.child(C.SAVE_GAMEEVENTS.c_str()));
    if (chapterNode.child("inventoryItem")) {
        if (!inventory) inventory = std::make_shared<Inventory>();
        inventory->clear();
        for (auto it : chapterNode.children("inventoryItem"))
            if (auto item = getItemById(textOf(it, "id"))) inventory->putItem(item, false);
    }

    // The scene the controller resumes in must exist, or the game cannot go on.
    std::string resume = textOf(root, "savedScene");
    if (resume.empty()) resume = textOf(root.child("vars"), "scene");
    if (!resume.empty() && !getSceneById(resume)) {
        Tracer::show("game load error: Can't find scene to resume " + resume);
        return LoadResult::Corrupt;
    }
    return LoadResult::Ok;
}

GameCore::LoadResult GameCore::loadFile(const std::string& fileName) {
    if (!PlayerManager::instance().activePlayer()) {
        Tracer::show("game load refused: no active player");
        return LoadResult::NoPlayer;
    }
    pugi::xml_document doc;
    switch (ExternalUtils::readXml(fileName, doc)) {
        case ExternalUtils::ReadResult::Missing:
            return LoadResult::Missing;
        case ExternalUtils::ReadResult::Corrupt:
            return LoadResult::Corrupt;
        case ExternalUtils::ReadResult::Ok:
            break;
    }
    auto result = load(doc);
    if (result == LoadResult::Corrupt) ExternalUtils::moveAside(fileName);
    return result;
}
