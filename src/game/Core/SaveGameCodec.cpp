/*
 * Writes the running game into an XML element and restores it from such a document. save() records
 * the global variables, engine settings and the current chapter with its hints, scenes, items,
 * events and inventory. load() expects the game script to supply the chapter, scenes and items,
 * finds them by id and puts the saved state onto them; events are matched by position first, then
 * by id. Much of the state lives in static members of EngineVars, Variables and Diary, and item
 * lookups depend on Variables::difficultNorm, so load() sets the mode before it touches a scene.
 */
#include "Core/SaveGameCodec.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Core/Action.h"
#include "Core/Consts.h"
#include "Core/Diary.h"
#include "Core/Dialogs.h"
#include "Core/EngineVars.h"
#include "Core/EventList.h"
#include "Core/GameEvent.h"
#include "Core/GlobalVariables.h"
#include "Core/HOScene.h"
#include "Core/InteractiveItem.h"
#include "Core/PlayerManager.h"
#include "Core/Utils.h"
#include "Core/Variables.h"
#include "Interactive/InteractiveAbstractClass.h"
#include "Tracer.h"
#include "qx/NumberText.h"
#include "qx/TextOf.h"

namespace {

// pugixml copies the text into the tree, so the temporary string behind c_str() may end with the
// statement. The two helpers below rely on the same.
void setNumber(pugi::xml_node node, const char* name, double value) {
    node.append_attribute(name) = qx::NumberText::format(value).c_str();
}
void setText(pugi::xml_node node, const char* name, const std::string& value) {
    node.append_attribute(name) = value.c_str();
}
void setBool(pugi::xml_node node, const char* name, bool value) {
    node.append_attribute(name) = qx::textOf(value).c_str();
}

// A missing attribute or a null node reads as an empty text, so the readers need no null checks.
// Where absent and empty must be told apart, has() is used.
std::string textOf(const pugi::xml_node& node, const char* name) { return node.attribute(name).value(); }
bool has(const pugi::xml_node& node, const char* name) { return bool(node.attribute(name)); }
bool hasText(const pugi::xml_node& node, const char* name) { return !textOf(node, name).empty(); }
bool boolOf(const pugi::xml_node& node, const char* name) { return Utils::strToBool(textOf(node, name)); }
// Absent, empty and unreadable numbers all give 0, never NaN.
double numberOf(const pugi::xml_node& node, const char* name) {
    double v = qx::NumberText::parse(textOf(node, name));
    // NaN is the one value that differs from itself, so this turns an unreadable number into 0.
    return v == v ? v : 0;
}
std::int32_t intOf(const pugi::xml_node& node, const char* name) {
    return qx::NumberText::toInt32(qx::NumberText::parse(textOf(node, name)));
}
// For fields that keep their value unless the file holds a readable number.
bool readNumber(const pugi::xml_node& node, const char* name, double& field) {
    // An absent or empty attribute leaves the field alone; loadItem() uses this to keep an item's
    // position when the save holds none.
    if (!hasText(node, name)) return false;
    double v = qx::NumberText::parse(textOf(node, name));
    if (v != v) return false;
    field = v;
    return true;
}

// Element names of the save that the vocabulary does not hold.
constexpr const char* HINT = "hint";
constexpr const char* ITEM = "i";
constexpr const char* EVENT_ACTION = "a";
constexpr const char* GAME_EVENT = "gameEvent";
constexpr const char* INVENTORY_ITEM = "inventoryItem";
constexpr const char* TUTORIAL = "tutorial";
constexpr const char* VISIBLE_DIARY_RECORD = "visibleDiaryRecord";
constexpr const char* DIALOG = "dialog";
constexpr const char* CITATE = "citate";
constexpr const char* VAR = "VAR";

// Names of the attributes that keep what the older form of an action record
// loses: every raw parameter (variable names not yet resolved) and the run rules.
constexpr const char* RAW_COUNT = "rawCount";
constexpr const char* RAW_PREFIX = "raw";
constexpr const char* ENABLED = "enabled";
constexpr const char* PROBABILITY = "probability";
constexpr const char* BLOCKER = "blocker";
// Records without rawCount hold their parameters as p0 to p4. readActionRecord() then adds five
// parameters in any case, with empty texts for the absent ones.
constexpr int OLD_FORM_PARAMETERS = 5;

constexpr std::uint32_t MAX_LOAD_LINES = 1000;

// "p0", "raw3": built by appending, which also keeps a compiler warning quiet.
std::string indexed(const char* prefix, int index) {
    std::string name(prefix);
    name += std::to_string(index);
    return name;
}

// The two records of an action: `a` under a fired event keeps what the action
// needs to run again and writes only what differs from the defaults; `action`
// under a game event carries the run state and writes every attribute.
enum class ActionRecord { OfEvent, OfGameEvent };

// Writes one action in either form. Names and the rule for leaving an attribute out must match the
// reader: readActionRecord() takes an absent repeatCount or delay as -1, exactly the value the
// event form omits. An action with repeatCount -1 and delay 5 gets delay="5" and no repeatCount,
// and comes back with both values.
void writeAction(pugi::xml_node node, const Action& action, ActionRecord form) {
    const bool every = form == ActionRecord::OfGameEvent;
    auto text = [&](const char* name, const std::string& value) {
        if (every || !value.empty()) setText(node, name, value);
    };
    auto number = [&](const char* name, double value) {
        if (every || value != -1) setNumber(node, name, value);
    };
    text("id", action.id());
    // The forms mark a fired action differently: a game event's record holds a bool that
    // loadGameEvents() parses, while the event form omits the attribute unless the action fired,
    // and its reader only asks whether there is text.
    if (every) setBool(node, "fired", action.fired);
    else if (action.fired) setText(node, "fired", "1");
    number("repeatCount", action.repeatCount);
    if (!every) number("delay", action.delay);
    text("type", action.type);
    text("targetScene", action.targetScene);
    text("targetChapter", action.targetChapter);
    if (every) {
        // Just the number of parameters goes into this form. loadGameEvents() updates actions that
        // exist already, and those keep the parameters they have.
        setNumber(node, "paramCount", action.paramCount());
        setBool(node, ENABLED, action.enabled);
        setText(node, "conditions", action.szConditions);
        setNumber(node, "delay", action.delay);
        return;
    }
    text("conditions", action.szConditions);
    // The p attributes hold the resolved values and skip empty ones; the raw ones are written even
    // when empty, so that their indexes run without gaps. Three parameters with an empty second
    // one give p0, p2, raw0, raw1, raw2 and rawCount 3.
    for (int i = 0; i < action.paramCount(); ++i) text(indexed("p", i).c_str(), action.getParameter(i));
    setNumber(node, RAW_COUNT, action.paramCount());
    for (int i = 0; i < action.paramCount(); ++i) setText(node, indexed(RAW_PREFIX, i).c_str(), action.rawParameter(i));
    setBool(node, ENABLED, action.enabled);
    setNumber(node, PROBABILITY, action.probability);
    setBool(node, BLOCKER, action.blocker);
}

// Builds a new action from the event form. Missing attributes fall back to -1, to an empty text
// or, for enabled, probability and blocker, to what the Action constructor set, so records of the
// older form still load.
std::shared_ptr<Action> readActionRecord(const pugi::xml_node& node) {
    auto action = std::make_shared<Action>(textOf(node, "type"));
    action->setId(textOf(node, "id"));
    action->szConditions = textOf(node, "conditions");
    GameMap::parseConditions(action->szConditions, *action);
    // Set again after parsing, so that the field holds the condition text exactly as read,
    // whatever parsing did to it, and a later save writes the same text.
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
        // The count is cut to a whole number from 0 to the number of attributes present: in a
        // record of 12 attributes, rawCount 900000 gives 12 rounds, 2.7 gives 2 and -3 gives 0.
        // The clamp works on doubles and comes before the cast, because casting a double too large
        // for int is undefined.
        const int count = int(std::clamp(std::trunc(numberOf(node, RAW_COUNT)), 0.0, double(attributes)));
        for (int i = 0; i < count; ++i) action->addParameter(textOf(node, indexed(RAW_PREFIX, i).c_str()));
    } else {
        for (int i = 0; i < OLD_FORM_PARAMETERS; ++i) action->addParameter(textOf(node, indexed("p", i).c_str()));
    }
    if (has(node, ENABLED)) action->enabled = boolOf(node, ENABLED);
    if (hasText(node, PROBABILITY)) {
        // Not read through numberOf(), which would turn an unreadable probability into 0; this way
        // the constructor's value stays.
        double p = qx::NumberText::parse(textOf(node, PROBABILITY));
        if (p == p) action->probability = p;
    }
    if (has(node, BLOCKER)) action->blocker = boolOf(node, BLOCKER);
    return action;
}

// The first of a list's entries with each id, as the lists' own lookups find them.
// Keys view the entries' own ids, which the index keeps alive and nothing renames
// while a file loads.
template <typename T>
class FirstById {
public:
    void reserve(std::size_t count) { map_.reserve(count); }
    // try_emplace leaves an existing entry untouched, so the first of several equal ids stays and
    // later ones cannot be reached through the index.
    void add(std::string_view id, const T& value) { map_.try_emplace(id, value); }
    T find(std::string_view id) const {
        // An unknown id gives a default-made T, which is a null pointer for the pointer types
        // stored here, so callers test the result.
        auto it = map_.find(id);
        return it == map_.end() ? T{} : it->second;
    }

private:
    std::unordered_map<std::string_view, T> map_;
};

// One pass over the list replaces a list search for each saved record. Null entries are skipped,
// and entries added to the list afterwards are not seen.
template <typename T, typename List>
FirstById<std::shared_ptr<T>> indexOf(const List& list) {
    FirstById<std::shared_ptr<T>> index;
    for (const auto& entry : list)
        if (entry) index.add(entry->id(), entry);
    return index;
}

// The view points into the document's own text, so it is good only while the document lives and
// the attribute is unchanged. A missing attribute gives an empty view.
std::string_view idOf(const pugi::xml_node& node, const char* name = "id") { return node.attribute(name).value(); }

// Scene::getItemById in the mode of the load, for each scene asked about.
class SceneItemIndex {
public:
    SceneItemPtr find(const Scene& scene, std::string_view id) {
        // A scene's index is built when the scene is first asked about and then kept. It filters
        // by the mode of that moment, so Variables::difficultNorm must hold the saved mode before
        // the first call.
        auto [it, isNew] = scenes_.try_emplace(&scene);
        if (isNew)
            for (const auto& item : scene.items)
                if (item && Scene::fitsDifficulty(*item, Variables::difficultNorm)) it->second.add(item->id(), item);
        return it->second.find(id);
    }

private:
    // Keyed by address, so the scenes must outlive the index; in load() the chapter holds them
    // that long.
    std::unordered_map<const Scene*, FirstById<SceneItemPtr>> scenes_;
};

// Writes only what differs from the state loadItem() assumes. An active, visible item with no flag
// set and -1 in all four numbers gives an element with just its id and its events.
void saveItem(const SceneItem& item, pugi::xml_node node) {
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
    // The live object first puts its current state into saveData, since that text is all the
    // record carries of it.
    if (auto interactive = dynamic_cast<const InteractiveItem*>(&item)) {
        if (interactive->object() && interactive->initialized && interactive->saveData) {
            interactive->object()->save(*interactive->saveData);
            setText(node, "saveData", interactive->saveData->data);
        }
    }
    if (item.events) SaveGameCodec::saveEvents(*item.events, node);
}

// Restores an item from the record saveItem() wrote. Flags are read by presence, not by value:
// a="1" makes the item inactive just as a="0" does. An absent flag sets the field back to its
// default, while an absent number leaves the field as it is.
void loadItem(SceneItem& item, const pugi::xml_node& node) {
    item.setActive(!has(node, "a"));
    item.visible = !has(node, "v");
    item.found = has(node, "f");
    item.hintShown = has(node, "hs");
    readNumber(node, "x", item.x);
    readNumber(node, "y", item.y);
    readNumber(node, "rotation", item.rotation);
    readNumber(node, "alpha", item.alpha);
    if (auto interactive = dynamic_cast<InteractiveItem*>(&item)) {
        // Created when missing, so that the saved text has a place; an absent attribute makes the
        // text empty.
        if (!interactive->saveData) interactive->saveData = std::make_shared<SaveData>();
        interactive->saveData->data = textOf(node, "saveData");
    }
    // An item flagged dualDifficulty takes the mode of the save, which load() has put into
    // Variables::difficultNorm by now.
    if (item.dualDifficulty) item.difficulty_norm = Variables::difficultNorm;
    item.userInteracted = has(node, "ui");
    // loadEvents() needs a list to work on and may append saved events that the item does not
    // have.
    if (!item.events) item.events = std::make_shared<EventList>();
    SaveGameCodec::loadEvents(*item.events, node);
}

// The root element of a document or the element itself.
pugi::xml_node rootOf(const pugi::xml_node& xml) {
    // A document may begin with a comment or another node that is no element, so siblings are
    // passed until one is. An empty document gives a null node, which load() refuses.
    pugi::xml_node root = xml.type() == pugi::node_document ? xml.first_child() : xml;
    while (root && root.type() != pugi::node_element) root = root.next_sibling();
    return root;
}

// The script reads items of both modes in the current mode: a chapter read for a
// load is read in the mode of the save, and the mode is put back afterwards.
class ModeForReading {
public:
    explicit ModeForReading(bool difficultNorm) : kept_(Variables::difficultNorm) {
        Variables::difficultNorm = difficultNorm;
    }
    // In the destructor, so the old mode returns even when reading throws. load() can still refuse
    // the file after the chapter is read, and the running game must then have its own mode.
    ~ModeForReading() { Variables::difficultNorm = kept_; }
    // A copy would put the mode back a second time, perhaps over a newer value.
    ModeForReading(const ModeForReading&) = delete;
    ModeForReading& operator=(const ModeForReading&) = delete;

private:
    bool kept_;
};

}  // namespace

// Writes the events in list order, because loadEvents() first tries the same position. An event
// that has not fired gets only its id and key; the reader then leaves the actions and conditions
// of its counterpart alone.
void SaveGameCodec::saveEvents(const EventList& eventList, pugi::xml_node parentNode) {
    const auto& C = Consts::instance();
    for (const auto& event : eventList) {
        if (!event) continue;
        auto node = parentNode.append_child(C.SAVE_EVENT.c_str());
        setText(node, "id", event->id());
        setBool(node, "key", event->key);
        if (!event->fired) continue;
        setText(node, "fired", "1");
        // loadEvents() rebuilds a fired event's actions from these records alone, so an action
        // left out here does not come back with the load.
        for (const auto& action : *event)
            if (action && action->needSave && !action->isFromSave)
                writeAction(node.append_child(EVENT_ACTION), *action, ActionRecord::OfEvent);
        for (const auto& entry : event->conditions)
            node.append_child(C.SAVE_CONDITION.c_str()).append_attribute("id") = entry.c_str();
    }
}

// Writes the run state of the actions whether or not their event has fired. Actions without an id
// are left out, since loadGameEvents() finds them again by id.
void SaveGameCodec::saveGameEvents(const EventList& eventList, pugi::xml_node parentNode) {
    const auto& C = Consts::instance();
    for (const auto& event : eventList) {
        if (!event) continue;
        auto node = parentNode.append_child(GAME_EVENT);
        setText(node, "id", event->id());
        setBool(node, "key", event->key);
        for (const auto& action : *event)
            if (action && !action->id().empty())
                writeAction(node.append_child(C.SAVE_ACTION.c_str()), *action, ActionRecord::OfGameEvent);
        for (const auto& entry : event->conditions)
            node.append_child(C.SAVE_CONDITION.c_str()).append_attribute("id") = entry.c_str();
    }
}

// Restores saved events onto the list. A saved event goes to the event at its own position when
// the ids agree, otherwise to the first event of its id not restored yet. With a list of A, B, C
// and a save of A, C made before B was added, the saved C at position 1 meets B and is restored to
// the C at position 2, while B stays as it is.
void SaveGameCodec::loadEvents(EventList& eventList, const pugi::xml_node& xml) {
    const auto& C = Consts::instance();
    // The events of the list by id, in list order, each id with a cursor past the
    // ones already restored: a restored event stays restored, so the cursors only
    // move forward and finding the first free event of an id costs nothing overall.
    struct SameId {
        std::vector<std::shared_ptr<GameEvent>> events;
        std::size_t next = 0;
    };
    std::unordered_map<std::string_view, SameId> byId;
    byId.reserve(std::size_t(eventList.eventsCount()));
    for (const auto& e : eventList)
        if (e) byId[e->id()].events.push_back(e);
    // Keeps one event from being restored twice. With a list of A, X, X and three saved X, the
    // first meets A and takes the X at position 1, the second meets that same X and moves on to
    // position 2, and the third finds none left and is passed over.
    std::unordered_set<const GameEvent*> matched;
    // The cursor stays on the event it returns; only the insertion into matched further down makes
    // the next call go past it.
    auto unmatchedById = [&](const std::string& id) -> std::shared_ptr<GameEvent> {
        auto it = byId.find(id);
        if (it == byId.end()) return nullptr;
        auto& same = it->second;
        while (same.next < same.events.size() && matched.count(same.events[same.next].get())) ++same.next;
        return same.next < same.events.size() ? same.events[same.next] : nullptr;
    };
    int position = 0;
    // children() yields direct children only, so a chapter's events do not mix with those of its
    // scenes and hints, whose elements lie deeper.
    for (auto node : xml.children(C.SAVE_EVENT.c_str())) {
        // Counted before a record can be passed over, so the position stays in step with the order
        // of the save.
        const int n = position++;
        const std::string id = textOf(node, "id");
        std::shared_ptr<GameEvent> event = eventList.getEvent(n);
        if (event && (event->id() != id || matched.count(event.get()))) {
            // The script changed since the save: follow the id, not the position.
            auto byIdEvent = unmatchedById(id);
            Tracer::show("game load: saved event", n, "\"" + id + "\"", "meets \"" + event->id() + "\";",
                         byIdEvent ? "restored by id" : "no such event, passed over");
            event = byIdEvent;
            if (!event) continue;
        } else if (!event) {
            event = unmatchedById(id);
            // Past the end of the list an unknown id gets a new event, whereas at a position held
            // by another event it is dropped. A new hint is filled this way: its first saved event
            // finds nothing at position 0 and is appended there.
            if (!event) {
                // Matched at once, so it needs no place in the index.
                event = std::make_shared<GameEvent>(id);
                eventList.addEvent(event);
            }
        }
        matched.insert(event.get());
        event->fired = has(node, "fired");
        if (!event->fired) continue;
        event->key = boolOf(node, "key");
        event->clearActions();
        for (auto a : node.children(EVENT_ACTION)) event->addAction(readActionRecord(a));
        event->conditions.clear();
        for (auto c : node.children(C.SAVE_CONDITION.c_str())) event->conditions.add(textOf(c, "id"));
    }
}

// Updates game events that the list already has; unknown events and actions are passed over and
// none is created. Both are found by id alone, so their order in the save may differ from the
// order in the list.
void SaveGameCodec::loadGameEvents(EventList& eventList, const pugi::xml_node& xml) {
    const auto& C = Consts::instance();
    const auto events = indexOf<GameEvent>(eventList);
    std::unordered_map<const GameEvent*, FirstById<std::shared_ptr<Action>>> actionsOf;
    for (auto node : xml.children(GAME_EVENT)) {
        auto event = events.find(idOf(node));
        if (!event) continue;
        event->key = boolOf(node, "key");
        // Two records may name the same event; its action index is then built once and used again.
        auto [actions, isNew] = actionsOf.try_emplace(event.get());
        if (isNew) actions->second = indexOf<Action>(*event);
        for (auto a : node.children(C.SAVE_ACTION.c_str())) {
            auto action = actions->second.find(idOf(a));
            if (!action) continue;
            action->fired = boolOf(a, "fired");
            action->delay = intOf(a, "delay");
            action->repeatCount = has(a, "repeatCount") ? numberOf(a, "repeatCount") : -1;
        }
        event->conditions.clear();
        for (auto c : node.children(C.SAVE_CONDITION.c_str())) event->conditions.add(textOf(c, "id"));
    }
}

// Appends everything to the given node, and leaves that node untouched when there is no current
// chapter. The element and attribute names are shared with load(), so a change on one side needs
// the same change on the other.
void SaveGameCodec::save(const GameCore& core, pugi::xml_node node) {
    const auto& C = Consts::instance();
    const auto& gameMap = core.gameMap;
    auto chapter = gameMap ? gameMap->currentChapter() : nullptr;
    if (!chapter) {
        Tracer::show("game save: no current chapter, nothing written");
        return;
    }
    for (const auto& v : GlobalVariables::instance()) {
        // Fixed variables and the build status are left out, so the VAR elements of a save cannot
        // overwrite them.
        if (!v || v->fixed || v->id() == C.VAR_GLOBAL_BUILD_STATUS) continue;
        auto var = node.append_child(VAR);
        setText(var, "name", v->id());
        setText(var, "value", v->value());
    }
    setNumber(node, "diary_page", Diary::currentPage);
    setNumber(node, "diary_last_page", Diary::lastPage);
    setNumber(node, "HINT_TIME", EngineVars::HINT_TIME);
    setBool(node, "firstHOWasOpened", EngineVars::firstHOWasOpened);
    setNumber(node, "SKIP_TIME", EngineVars::SKIP_TIME);
    setNumber(node, "FLOOD_MAXIMAL_CLICKS", EngineVars::FLOOD_MAXIMAL_CLICKS);
    setBool(node, "SHOW_HO_SILHOUETTE", EngineVars::SHOW_HO_SILHOUETTE);
    setBool(node, "COLORIZE_HIDDEN", EngineVars::COLORIZE_HIDDEN);
    setBool(node, "SHOW_GLINT", EngineVars::SHOW_GLINT);
    setBool(node, "SHOW_HINT", EngineVars::SHOW_HINT);
    setBool(node, "SHOW_SKIP", EngineVars::SHOW_SKIP);
    setText(node, "task", EngineVars::diaryTask);
    setText(node, "comment", EngineVars::diaryTaskComment);

    // From here two nodes are in use: settings go on the outer node and what belongs to the
    // chapter goes under chapterNode. load() reads them from the same two places.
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

    // A hint is an event list with extra fields, so its events go into its own element through
    // saveEvents(). load() rebuilds the hints from these elements alone, and a field not written
    // here would be lost.
    for (int i = 0; i < chapter->hintsCount(); ++i) {
        auto hint = chapter->getHint(i);
        if (!hint) continue;
        auto h = chapterNode.append_child(HINT);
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
        // A hidden-object scene that is not opened yet, or whose items are all found, is recorded
        // by its attributes only. With 12 items for the mode and foundCount 12 the loop goes on to
        // the next scene without writing items or events; with foundCount 11 it goes on to the
        // items.
        if (scene->type == C.SCENE_TYPE_HIDDENOBJECT) {
            if (!scene->wasOpened) continue;
            if (auto ho = std::dynamic_pointer_cast<HOScene>(scene))
                if (scene->foundCount == ho->getItemsForScene(Variables::difficultNorm).count()) continue;
        }
        // The lookup test below also leaves out the later of two items sharing an id in this mode;
        // on load both records would be applied to the first one.
        for (int k = 0; k < scene->itemsCount(); ++k) {
            auto item = scene->getItem(k);
            // An item of the other difficulty mode is left out: its record would land
            // on this mode's item of the same id when loaded, and overwrite it.
            if (!item || scene->getItemById(item->id()) != item) continue;
            saveItem(*item, s.append_child(ITEM));
        }
        if (scene->events) saveEvents(*scene->events, s);
    }
    if (chapter->events) saveEvents(*chapter->events, chapterNode);
    auto gameEventsNode = chapterNode.append_child(C.SAVE_GAMEEVENTS.c_str());
    if (chapter->gameEvents) saveGameEvents(*chapter->gameEvents, gameEventsNode);
    // Only the ids are kept; load() finds the items again among the scenes of the chapters in the
    // map.
    if (const auto& inventory = core.inventory)
        for (int i = 0; i < inventory->itemsCount(); ++i)
            if (auto item = inventory->getItem(i))
                chapterNode.append_child(INVENTORY_ITEM).append_attribute("id") = item->id().c_str();

    setBool(node, "showTutorial", Variables::showTutorial);
    setText(node, "hintMessage", Variables::hintMessage);
    // load() needs this value even before it reads a chapter from the script, because that reading
    // depends on the mode.
    setBool(node, "difficultNorm", Variables::difficultNorm);
    setBool(node, "showClickFloodMessage", Variables::showClickFloodMessage);
    // The attribute holds the visible flag as it is, in spite of its name. load() reads it back
    // the same way, so neither side may be inverted alone.
    setBool(node, "hintHidden", Variables::hintButtonVisible);
    setBool(node, "interfaceVisible", Variables::interfaceVisible);
    setText(node, "player", core.player);
    setBool(node, "difficulty_norm_extended", EngineVars::difficulty_norm_extended());
    setBool(node, "rated", EngineVars::rated);
    setBool(node, "saveFrozen", false);
    setBool(node, "firstTutorialShown", core.firstTutorialShown);

    for (const auto& text : EngineVars::shownTexts)
        node.append_child(TUTORIAL).append_attribute("id") = text.c_str();
    // Only visible records are listed; a load marks these as visible and leaves the others as they
    // are.
    if (gameMap->diary)
        for (int i = 0; i < gameMap->diary->itemsCount(); ++i)
            if (auto record = gameMap->diary->getItem(i); record && record->visible)
                node.append_child(VISIBLE_DIARY_RECORD).append_attribute("id") = record->id.c_str();
    // The dialog and its citates are found again by id in the map's dialogs, so only the state
    // that changes in play is written.
    if (const auto& dialog = core.currentDialog) {
        auto d = node.append_child(DIALOG);
        setText(d, "id", dialog->id);
        setText(d, "user_citate", dialog->userCitate);
        setText(d, "npc_citate", dialog->npcCitate);
        setBool(d, "shown", dialog->shown);
        for (const auto& citate : *dialog) {
            if (!citate) continue;
            auto c = d.append_child(CITATE);
            setText(c, "id", citate->id());
            setBool(c, "enabled", citate->enabled);
        }
    }
}

// Restores a save in two stages: the checks up to the resume scene may refuse the file, and after
// them nothing does. From there on a scene, item or variable that the running game does not have
// is passed over, so a save made with a slightly different script still loads.
GameCore::LoadResult SaveGameCodec::load(GameCore& core, const pugi::xml_node& xml) {
    using LoadResult = GameCore::LoadResult;
    const auto& C = Consts::instance();
    // A real save gives a few lines per scene (the items the scene view adds); a
    // hostile one could give one per record, or per condition clause.
    Tracer::Cap lines(MAX_LOAD_LINES);
    // Fetched first because applyTutorialWish further down writes into this profile without
    // testing the pointer again.
    auto activePlayer = PlayerManager::instance().activePlayer();
    if (!activePlayer) {
        Tracer::show("game load refused: no active player");
        return LoadResult::NoPlayer;
    }
    if (!core.gameMap) {
        Tracer::show("game load refused: no game map");
        return LoadResult::Corrupt;
    }
    GameMap& gameMap = *core.gameMap;
    const pugi::xml_node root = rootOf(xml);
    if (!root) {
        Tracer::show("game load error: the save holds no document");
        return LoadResult::Corrupt;
    }

    // First what can refuse the file: the chapter (read from the script when the
    // map lacks it) and the scene the controller resumes in. Nothing of the running
    // game changes before both are known to exist.
    const auto chapterNode = root.child(C.SAVE_CHAPTER.c_str());
    // Without a chapter element the id is empty, the script is not read and chapter stays null,
    // which ends in the Corrupt return below.
    const std::string chapterId = textOf(chapterNode, "id");
    auto chapter = chapterNode ? gameMap.getChapterById(chapterId) : nullptr;
    // A copy, not a reference: reading the chapter changes the shared list, and the refusal over
    // the resume scene has to put the old content back.
    const StringList particlesBefore = EngineVars::particles;
    if (chapterNode && !chapter) {
        ModeForReading mode(boolOf(root, "difficultNorm"));
        gameMap.loadFromXMLAndConfigure(chapterId);
        chapter = gameMap.getChapterById(chapterId);
    }
    if (!chapter) {
        Tracer::show("game load error: Can't find chapter " + chapterId);
        return LoadResult::Corrupt;
    }
    // The scene comes from the savedScene attribute or, when that is absent or empty, from the
    // scene attribute of a vars element. Having neither is no error; a name that leads to no scene
    // is.
    std::string resume = textOf(root, "savedScene");
    if (resume.empty()) resume = textOf(root.child("vars"), "scene");
    if (!resume.empty() && !core.getSceneById(resume)) {
        Tracer::show("game load error: Can't find scene to resume " + resume);
        // Reading the chapter listed its particle items; the world it was read into
        // is dropped with the failed load.
        EngineVars::particles = particlesBefore;
        return LoadResult::Corrupt;
    }

    EngineVars::diaryTask = textOf(root, "task");
    EngineVars::diaryTaskComment = textOf(root, "comment");
    Diary::currentPage = intOf(root, "diary_page");
    Diary::lastPage = intOf(root, "diary_last_page");
    // An absent or empty attribute keeps the current value here, unlike for the settings around
    // it; firstTutorialShown is handled the same way.
    if (hasText(root, "collectibleShown")) Variables::collectibleShown = boolOf(root, "collectibleShown");

    if (auto d = root.child(DIALOG); d && gameMap.dialogs) {
        if (auto dialog = gameMap.dialogs->getDialogById(textOf(d, "id"))) {
            dialog->userCitate = textOf(d, "user_citate");
            dialog->npcCitate = textOf(d, "npc_citate");
            dialog->shown = boolOf(d, "shown");
            core.currentDialog = dialog;
            const auto citates = indexOf<Citate>(*dialog);
            for (auto c : d.children(CITATE))
                if (auto citate = citates.find(idOf(c))) citate->enabled = boolOf(c, "enabled");
        }
    }

    // Keeps the global variable and the profile's own copy in step with Variables::showTutorial.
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
    // Has to come before the scenes: the item index, loadItem() and the inventory search all read
    // the mode from here.
    Variables::difficultNorm = boolOf(root, "difficultNorm");

    EngineVars::custom_casual_glints = boolOf(root, "custom_casual_glints");
    EngineVars::custom_hint_charge_time = numberOf(root, "custom_hint_charge_time");
    EngineVars::custom_ho_glow = boolOf(root, "custom_ho_glow");
    EngineVars::custom_ho_penalty = boolOf(root, "custom_ho_penalty");
    EngineVars::custom_ho_silhouette = boolOf(root, "custom_ho_silhouette");
    EngineVars::custom_skip_charge_time = numberOf(root, "custom_skip_charge_time");
    EngineVars::custom_difficulty = boolOf(root, "custom_difficulty");
    // Called once the mode and the custom_ settings are in place, and before the saved times and
    // SHOW_ flags are read, so those saved values win over whatever the call sets.
    EngineVars::setDifficultyNorm();
    // A saved VAR of the same name is applied further down and replaces this value.
    if (auto difficulty = GlobalVariables::instance().getVariableByName("DIFFICULTY"))
        difficulty->setValue(Variables::difficultNorm ? C.ITEM_DIFICULTY_HARD : C.ITEM_DIFICULTY_EASY);
    Variables::showClickFloodMessage = boolOf(root, "showClickFloodMessage");
    // Both flags are needed: a save with difficultNorm false gives false here even when its
    // extended flag is true.
    EngineVars::difficulty_norm_extended(Variables::difficultNorm && boolOf(root, "difficulty_norm_extended"));
    EngineVars::HINT_TIME = intOf(root, "HINT_TIME");
    EngineVars::firstHOWasOpened = boolOf(root, "firstHOWasOpened");
    EngineVars::SKIP_TIME = intOf(root, "SKIP_TIME");
    EngineVars::FLOOD_MAXIMAL_CLICKS = intOf(root, "FLOOD_MAXIMAL_CLICKS");
    EngineVars::SHOW_HO_SILHOUETTE = boolOf(root, "SHOW_HO_SILHOUETTE");
    EngineVars::COLORIZE_HIDDEN = boolOf(root, "COLORIZE_HIDDEN");
    EngineVars::SHOW_GLINT = boolOf(root, "SHOW_GLINT");
    EngineVars::SHOW_HINT = boolOf(root, "SHOW_HINT");
    EngineVars::SHOW_SKIP = boolOf(root, "SHOW_SKIP");
    core.player = textOf(root, "player");
    if (hasText(root, "firstTutorialShown")) core.firstTutorialShown = boolOf(root, "firstTutorialShown");

    // The list is replaced as a whole, but only when the save names at least one text.
    if (root.child(TUTORIAL)) {
        EngineVars::shownTexts.clear();
        for (auto t : root.children(TUTORIAL)) EngineVars::shownTexts.add(textOf(t, "id"));
    }
    if (!gameMap.diary) gameMap.diary = std::make_shared<Diary>();
    if (root.child(VISIBLE_DIARY_RECORD)) {
        Diary& diary = *gameMap.diary;
        const auto savedRecords = root.children(VISIBLE_DIARY_RECORD);
        const auto saved = std::distance(savedRecords.begin(), savedRecords.end());
        FirstById<std::shared_ptr<DiaryItem>> records;
        // Present and saved records together are the most the index can hold, so it need not
        // rehash while it is filled.
        records.reserve(std::size_t(diary.itemsCount() + saved));
        for (int i = 0; i < diary.itemsCount(); ++i)
            if (auto record = diary.getItem(i)) records.add(record->id, record);
        for (auto r : root.children(VISIBLE_DIARY_RECORD)) {
            const std::string_view id = idOf(r);
            auto record = records.find(id);
            if (!record) {
                // An id the diary lacks gets a bare record of its own. As it is made visible
                // below, it also goes into the next save.
                record = std::make_shared<DiaryItem>(std::string(id), "");
                diary.addItem(record);
                // This key views the document's text rather than the record's id, and the document
                // outlives the index. Adding it also keeps an id repeated in the save from
                // creating a second record.
                records.add(id, record);
            }
            record->visible = true;
        }
    }
    if (root.child(VAR)) {
        // Variables are looked up and not added: a saved name that the globals lack is ignored.
        const auto variables = indexOf<GameVariable>(GlobalVariables::instance());
        for (auto v : root.children(VAR))
            if (auto variable = variables.find(idOf(v, "name"))) variable->setValue(textOf(v, "value"));
    }
    // Called a second time because the saved variables may have brought another value of the wish,
    // and Variables::showTutorial has to win.
    applyTutorialWish();

    gameMap.setCurrentChapter(chapter);
    chapter->loaded = true;
    if (hasText(chapterNode, "sndId")) chapter->soundId = textOf(chapterNode, "sndId");

    // Hints are built anew and not matched, so the old ones must go first or the chapter would
    // hold both sets.
    chapter->clearHints();
    for (auto h : chapterNode.children(HINT)) {
        auto hint = std::make_shared<Hint>();
        hint->txt = textOf(h, "txt");
        hint->actionId = textOf(h, "actionId");
        hint->activated = boolOf(h, "activated");
        hint->eventFired = boolOf(h, "eventFired");
        hint->actionPassed = boolOf(h, "actionPassed");
        loadEvents(*hint, h);
        chapter->addHint(hint);
    }
    FirstById<ScenePtr> scenes;
    for (int i = 0; i < chapter->scenesCount(); ++i)
        if (auto scene = chapter->getScene(i)) scenes.add(scene->id(), scene);
    SceneItemIndex items;
    for (auto s : chapterNode.children(C.SAVE_SCENE.c_str())) {
        auto scene = scenes.find(idOf(s));
        if (!scene) {
            Tracer::show("game load error: Can't find scene " + textOf(s, "id"));
            continue;
        }
        scene->wasOpened = has(s, "wasOpened");
        scene->foundCount = intOf(s, "foundCount");
        if (hasText(s, "defaultCharacter")) scene->defaultCharacter = textOf(s, "defaultCharacter");
        if (hasText(s, "soundId")) scene->soundId = textOf(s, "soundId");
        // save() writes no items or events for such a scene, so they stay as the chapter has them.
        // The attributes above are still taken over.
        if (scene->type == C.SCENE_TYPE_HIDDENOBJECT && !scene->wasOpened) continue;
        for (auto i : s.children(ITEM)) {
            auto item = items.find(*scene, idOf(i));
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
    // The element may be missing; a null node has no children, and the game events then stay as
    // they are.
    loadGameEvents(*chapter->gameEvents, chapterNode.child(C.SAVE_GAMEEVENTS.c_str()));
    if (chapterNode.child(INVENTORY_ITEM)) {
        if (!core.inventory) core.inventory = std::make_shared<Inventory>();
        core.inventory->clear();
        // GameCore::getItemById: the first item of that id, in chapter and scene
        // order, that the mode shows.
        FirstById<SceneItemPtr> anywhere;
        // Every chapter in the map is searched, not just the current one, because an item in the
        // inventory may belong to a scene of another chapter.
        for (const auto& c : gameMap.chapters)
            for (int s = 0; s < c->scenesCount(); ++s)
                for (const auto& item : c->getScene(s)->items)
                    if (item && Scene::fitsDifficulty(*item, Variables::difficultNorm)) anywhere.add(item->id(), item);
        // Items are put back in the order of the save; an id that no item answers to is passed
        // over without a trace line.
        for (auto it : chapterNode.children(INVENTORY_ITEM))
            if (auto item = anywhere.find(idOf(it))) core.inventory->putItem(item, false);
    }
    // Reached even when single records were passed over: Ok says that the chapter was found and
    // that a resume scene, if one was named, exists.
    return LoadResult::Ok;
}
