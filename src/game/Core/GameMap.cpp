/*
 * Turns the game-script document into chapters, scenes, items, events and mini-game records, and
 * answers lookups over them. A load reads the shared material once per map, then takes each wanted
 * chapter through reading and three passes: item defaults, placeholder animation items, action
 * ids. The order matters, since the passes expect the chapter's scenes and events to be complete
 * and the item pass adds actions that the id pass must still reach. Diary records are collected as
 * a side effect of reading actions and filed under the chapter's diarychapter. Subtitle sets and
 * particle ids go into EngineVars, outside the map.
 */
#include "Core/GameMap.h"

#include <exception>
#include <string_view>

#include "CONFIG/Config.h"
#include "Core/Action.h"
#include "Core/ActionsDiary.h"
#include "Core/AnimationItem.h"
#include "Core/Attributes.h"
#include "Core/Consts.h"
#include "Core/Dialogs.h"
#include "Core/EngineVars.h"
#include "Core/EventList.h"
#include "Core/Expression.h"
#include "Core/GameEvent.h"
#include "Core/GlobalVariables.h"
#include "Core/HOScene.h"
#include "Core/InteractiveItem.h"
#include "Core/NumberAttribute.h"
#include "Core/SceneItemCharacter.h"
#include "Core/SubTitleSet.h"
#include "Core/Utils.h"
#include "Core/Variables.h"
#include "Interactive/ClassesList.h"
#include "Tracer.h"

using namespace std::string_view_literals;

namespace {

// pugixml answers an empty string for a missing attribute or a null node, so callers cannot tell
// absent from empty and need not check the node first.
std::string text(const pugi::xml_node& node, const char* attr) { return node.attribute(attr).value(); }

// Expects the type as the document writes it: readItem turns the two scene-changing types into
// active_area, but only after it has called this.
bool isActiveByDefault(const std::string& type) {
    const Consts& C = Consts::instance();
    return type == C.ITEM_TYPE_ACTIVE_AREA || type == C.ITEM_TYPE_ACTIVE_TO_SUBSCENE ||
           type == C.ITEM_TYPE_ACTIVE_TO_SCENE || type == C.ITEM_TYPE_CLICKABLE_ITEM ||
           type == C.ITEM_TYPE_STANDARD_INVENTORY || type == C.ITEM_TYPE_INTERACTIVE ||
           type == C.ITEM_TYPE_HIDDENOBJECT || type == C.ITEM_TYPE_INFO_AREA;
}

// Lets generated actions join the script's own event of that id when there is one. The returned
// event is the one held in the list, so actions added to it take effect there.
std::shared_ptr<GameEvent> firstOrNewEvent(EventList& events, const std::string& id) {
    if (auto ev = events.getEventById(id)) return ev;
    auto ev = std::make_shared<GameEvent>(id);
    events.addEvent(ev);
    return ev;
}

// Sets no id; confugureActions later gives a random one to scene and item actions whose id is
// still empty.
std::shared_ptr<Action> makeAction(const std::string& type, const std::string& param) {
    auto a = std::make_shared<Action>(type);
    a->addParameter(param);
    return a;
}

// For these types processAnimationsInEvents takes the first parameter as the instance name of an
// item in the scene.
bool isAnimationAction(const std::string& type) {
    const Consts& C = Consts::instance();
    return type == C.ACTION_PLAY_ANIMATION || type == C.ACTION_LOAD_CUTSCENE_MOVIE || type == C.ACTION_GOTO_AND_PLAY ||
           type == C.ACTION_GOTO_AND_STOP;
}

}  // namespace

GameMap::GameMap()
    : diary(std::make_shared<Diary>()),
      dialogs(std::make_shared<Dialogs>()),
      pedia(std::make_shared<Pedia>()),
      actionsDiary(&ActionsDiary::instance()) {
    loadFromXMLAndConfigure("");
}

void GameMap::loadFromXMLAndConfigure(const std::string& chapterId) {
    NumberAttribute::forgetReported();
    std::set<std::string> held;
    for (const auto& c : chapters) {
        // Marks the chapters of earlier loads, so that the passes without an argument leave them
        // alone.
        c->configured = true;
        held.insert(c->id());
    }
    const pugi::xml_node root = CONFIG::Config::xml().document_element();

    if (!stuffLoaded_) {
        // Set before the reading, so the block is entered once per map even if something in it
        // throws. Passing null refills the shared global variables from the configuration
        // document, so building another map replaces the variables for the whole program.
        stuffLoaded_ = true;
        GlobalVariables::loadFromXML(nullptr);
        if (auto node = root.child("dialogs")) dialogs->loadFromXML(node);
        readPedia(root);
        // The flag lives in EngineVars, not in the map, because loadTitles appends: a second map
        // would otherwise add the same subtitle sets again.
        if (!EngineVars::subtitlesInitialized) loadTitles(root);
        EngineVars::subtitlesInitialized = true;
    }

    std::string request = chapterId;
    // Matters only for the partial-loading test below: if the first chapter has the id "ch1", the
    // request "0" becomes "ch1" and chapters with other ids are skipped. Without partial loading
    // the request has no effect.
    if (request == "0"sv) request = text(root.child("chapter"), "id");
    for (auto node : root.children("chapter")) {
        const std::string id = text(node, "id");
        if (partitialLoad && id != request) continue;
        // A chapter held already (a second full read, or a save naming a chapter
        // the map has) would come back as a duplicate with its mini-games and
        // diary records.
        if (held.count(id)) continue;
        // The passes of a chapter change nothing that reading a later one reads, so
        // running them per chapter, while its records are still warm, gives what
        // running each pass over all new chapters in turn gives.
        Chapter& chapter = readChapter(node);
        configureItems(chapter);
        configureAnimations(chapter);
        confugureActions(chapter);
    }
}

void GameMap::readPedia(const pugi::xml_node& root) {
    try {
        for (auto cat : root.child("pedia").children("category")) {
            auto category = std::make_shared<PediaCategory>(text(cat, "id"));
            category->name = text(cat, "name");
            // The category joins the encyclopedia before its articles are read, so an exception
            // midway leaves what was added until then in place; the rest is dropped and loading
            // goes on.
            pedia->addCategory(category);
            for (auto art : cat.children("article")) {
                auto article = std::make_shared<PediaArtice>(text(art, "id"));
                article->text = text(art, "text");
                article->name = text(art, "name");
                article->imageId = text(art, "img");
                // Needs the exact text "true"; an article without the attribute starts disabled.
                article->enabled = text(art, "active") == "true"sv;
                category->addArticle(article);
            }
        }
    } catch (const std::exception&) {
        Tracer::show("---------------------------------------------- EXCEPTION 8dddddkjdhjk");
    }
}

void GameMap::loadTitles(const pugi::xml_node& document) {
    if (!EngineVars::subtitlesSets) EngineVars::subtitlesSets = std::make_shared<ObjectList<std::shared_ptr<SubTitleSet>>>();
    // Accepts the document node or its root element. For a document it walks past a declaration,
    // comments and the like to the first element; if there is none, root ends up null and the
    // loops below do nothing.
    pugi::xml_node root = document;
    if (document.type() == pugi::node_document)
        for (root = document.first_child(); root && root.type() != pugi::node_element; root = root.next_sibling()) {
        }
    for (auto vs : root.children("videosubtitles"))
        for (auto setNode : vs.children("subtitleset")) EngineVars::subtitlesSets->add(SubTitleSet::fromXML(setNode));
}

// Null both before any titles were loaded and for an unknown id; when ids repeat, the set added
// earliest wins.
std::shared_ptr<SubTitleSet> GameMap::getSubtitlesSetById(const std::string& id) {
    if (!EngineVars::subtitlesSets) return nullptr;
    for (const auto& s : *EngineVars::subtitlesSets)
        if (s && s->id == id) return s;
    return nullptr;
}

std::shared_ptr<Action> GameMap::readAction(const pugi::xml_node& element) { return Action::readFromXML(element); }

void GameMap::parseConditions(const std::string& source, Action& action) {
    for (auto& e : Expression::parseConditions(source)) action.addCondition(std::move(e));
}

void GameMap::parseCompoundAction(const std::shared_ptr<Action>& action, GameEvent& event) {
    // The sub-actions are taken from the first parameter, so an action without parameters has
    // nothing to contribute.
    if (!action || action->paramCount() == 0) return;
    event.parseCompoundAction(*action);
}

void GameMap::readEventActions(const pugi::xml_node& eventNode, GameEvent& event, const std::string& diaryChapter) {
    const Consts& C = Consts::instance();
    for (auto a : eventNode.children("action")) {
        auto action = readAction(a);
        // The diary record is made while loading, from the action's first parameter. The test sees
        // actions as the document lists them, so a diary action nested in a compound one gets no
        // record here.
        if (action->type == C.ACTION_SHOW_DIARY_ITEM)
            diary->addItem(std::make_shared<DiaryItem>(action->getParameter(0), diaryChapter));
        // A compound action is not kept itself; its sub-actions take its place in the order. A
        // plain A, a compound of B and C, then a plain D end up as A, B, C, D.
        if (action->type == C.ACTION_COMPOUND) parseCompoundAction(action, event);
        else event.addAction(action);
    }
}

namespace {
// One event or game event with its flags; its conditions hold the given attribute.
std::shared_ptr<GameEvent> readEvent(const pugi::xml_node& e, const char* conditionAttribute) {
    // The enumerators index the names below, so both must stay in the same order.
    enum { ID, KEY, RANDOM, KEEP_IN_HAND };
    static const Attributes<4>::Names names = {"id", "key", "random", "keepInHand"};
    const Attributes<4> at(e, names);
    auto event = std::make_shared<GameEvent>(std::string(at[ID]));
    event->key = Utils::strToBool(std::string(at[KEY]), false);
    if (!at[RANDOM].empty()) event->random = Utils::strToBool(std::string(at[RANDOM]), false);
    if (!at[KEEP_IN_HAND].empty()) event->keepInHand = Utils::strToBool(std::string(at[KEEP_IN_HAND]), false);
    for (auto c : e.children("condition")) event->conditions.add(c.attribute(conditionAttribute).value());
    return event;
}
}  // namespace

void GameMap::loadEvents(const pugi::xml_node& eventsNode, EventList& list, const std::string& diaryChapter) {
    for (auto e : eventsNode.children("event")) {
        auto event = readEvent(e, "item_id");
        list.addEvent(event);
        readEventActions(e, *event, diaryChapter);
    }
}

void GameMap::loadGameEvents(const pugi::xml_node& gameEventsNode, EventList& list, const std::string& diaryChapter) {
    for (auto e : gameEventsNode.children("gameEvent")) {
        auto event = readEvent(e, "action_id");
        list.addEvent(event);
        readEventActions(e, *event, diaryChapter);
    }
}

Chapter& GameMap::readChapter(const pugi::xml_node& node) {
    auto chapter = std::make_shared<Chapter>();
    chapter->setId(text(node, "id"));
    chapter->soundId = text(node, "soundId");
    chapter->diarychapter = text(node, "diarychapter");
    chapter->date = text(node, "date");
    chapter->period = text(node, "period");
    chapter->name = text(node, "name");
    chapters.add(chapter);
    // A reference into the chapter, which stays alive through the shared pointer for the whole
    // reading. The diarychapter has to be set before the first event is read, since diary records
    // are filed under it.
    const std::string& dc = chapter->diarychapter;

    for (auto h : node.children("hint")) {
        auto hint = std::make_shared<Hint>();
        hint->txt = text(h, "txt");
        hint->actionId = text(h, "action_id");
        if (auto ts = text(h, "target_scene"); !ts.empty()) hint->targetScene = ts;
        chapter->addHint(hint);
        for (auto e : h.children("event")) {
            auto event = std::make_shared<GameEvent>(text(e, "id"));
            hint->addEvent(event);
            for (auto a : e.children("action")) {
                auto action = readAction(a);
                // Overrides whatever repeat count readAction produced. Hint actions bypass
                // readEventActions, so a compound one stays whole and a diary one makes no record.
                action->repeatCount = 1;
                event->addAction(action);
            }
        }
    }

    for (auto m : node.children("minigame")) {
        auto mg = std::make_shared<MiniGame>();
        mg->setId(text(m, "id"));
        mg->instructions = text(m, "instructions");
        mg->source = text(m, "source");
        mg->scene = text(m, "scene");
        // Mini-games go into one list for the whole map rather than into the chapter, yet their
        // diary records are filed under the chapter being read.
        minigames_.add(mg);
        loadEvents(m.child("events"), *mg->events, dc);
    }

    loadEvents(node.child("events"), *chapter->events, dc);
    loadGameEvents(node.child("gameEvents"), *chapter->gameEvents, dc);

    for (auto s : node.children("scene")) readScene(s, *chapter);
    return *chapter;
}

void GameMap::readScene(const pugi::xml_node& node, Chapter& chapter) {
    const Consts& C = Consts::instance();
    const std::string type = text(node, "type");
    // The class is chosen here from the type, and getAllScenes later recognises hidden-object
    // scenes by this class, not by the type text.
    ScenePtr scene = type == C.SCENE_TYPE_HIDDENOBJECT ? std::make_shared<HOScene>() : std::make_shared<Scene>();
    chapter.addScene(scene);
    scene->type = type;
    scene->setId(text(node, "id"));
    scene->soundId = text(node, "soundId");
    scene->name = text(node, "name");
    scene->frame = text(node, "frame");
    scene->amulet_state = text(node, "amulet_state");
    scene->source = text(node, "source");
    // Relies on the id set above: a subscene "attic" without a source gets the source "attic".
    // Other scene types keep their empty source.
    if (type == C.SCENE_TYPE_SUBSCENE && scene->source.empty()) scene->source = scene->id();
    // Only a hidden-object scene can turn the contour off. For other types the attribute is
    // ignored and the result is true, as it is when the attribute is empty.
    const std::string contour = text(node, "showContour");
    scene->showContour =
        type == C.SCENE_TYPE_HIDDENOBJECT && !contour.empty() ? Utils::strToBool(contour, false) : true;
    loadEvents(node.child("events"), *scene->events, chapter.diarychapter);
    for (auto i : node.children("item")) readItem(i, *scene, chapter.diarychapter);
}

void GameMap::readItem(const pugi::xml_node& node, Scene& scene, const std::string& diaryChapter) {
    const Consts& C = Consts::instance();
    // Must match the names below entry by entry, and COUNT must stay last because it sizes the
    // table. A new attribute goes in at the same place in both.
    enum {
        TYPE, ID, INSTANCE, NAME, DESCRIPTION, MESSAGE, TARGET, CONTAINER, CURSOR, KIND, SHOW_ON_DIFFICULTY,
        DIFFICULTY_NORM, ACTIVE, VISIBLE, CASUAL_HINT, GLINT, IS_HIDDEN, HIDDEN_FOR_AMULET, REMOVE_DUPLICATE,
        ON_TAKE_MSG, DYNAMIC, PUT_UNDER, WIDTH, HEIGHT, ALPHA, FRAMERATE, REPEAT_DELAY, BUBBLE_ANCHOR,
        INTERACTIVE_CLASS, COUNT
    };
    static const Attributes<COUNT>::Names names = {
        "type",         "id",           "instance",   "name",           "description",     "message",
        "target",       "container",    "cursor",     "kind",           "showOnDifficulty", "difficulty_norm",
        "active",       "visible",      "casualHintShow", "hoGlintShow", "isHidden",        "hiddenforamulet",
        "remove_duplicate", "onTakeMsg", "dynamic",   "putUnder",       "width",           "height",
        "alpha",        "framerate",    "repeatdelay", "bubbleAnchor",  "interactive_class"};
    const Attributes<COUNT> at(node, names);
    const std::string type(at[TYPE]);
    SceneItemPtr item;
    if (type == C.ITEM_TYPE_ANIMATION) {
        item = std::make_shared<AnimationItem>();
    } else if (type == C.ITEM_TYPE_CHARACTER) {
        auto c = std::make_shared<SceneItemCharacter>();
        c->anchor = std::string(at[BUBBLE_ANCHOR]);
        item = c;
    } else if (type == C.ITEM_TYPE_INTERACTIVE_OBJECT) {
        auto ii = std::make_shared<InteractiveItem>();
        ii->className = std::string(at[INTERACTIVE_CLASS]);
        // A class that ClassesList does not deliver is only traced; the item still joins the
        // scene, without an object set.
        if (auto object = ClassesList::create(Consts::instance().INTERACTIVE_CLASS_PREFIX + ii->className))
            ii->setObject(object);
        else
            Tracer::show("-----------------EXCEPTION INTERACTIVE!!!");
        item = ii;
    } else {
        item = std::make_shared<SceneItem>();
    }
    scene.addItem(item);

    // An interactive object keeps the type it was constructed with. The checks further down use
    // the local type, which stays as the document wrote it even when item->type changes.
    if (type != C.ITEM_TYPE_INTERACTIVE_OBJECT) item->type = type;
    auto str = [&](std::size_t i) { return std::string(at[i]); };
    item->setId(str(ID));
    // Needs the id first, as it serves for a missing instance. The animation pass finds items by
    // instance, so an item "lamp" without one is found as "lamp".
    item->instance = at[INSTANCE].empty() ? item->id() : str(INSTANCE);
    item->name = str(NAME);
    item->description = str(DESCRIPTION);
    item->message = str(MESSAGE);
    if (!at[TARGET].empty()) item->target = str(TARGET);
    if (!at[CONTAINER].empty()) item->containerId = str(CONTAINER);
    item->cursor = str(CURSOR);
    item->kind = str(KIND);
    // Hidden objects without a kind would otherwise all share the empty one; a random text sets
    // them apart from each other.
    if (type == C.ITEM_TYPE_HIDDENOBJECT && item->kind.empty()) item->kind = Utils::generateRandomString(10);
    if (!at[SHOW_ON_DIFFICULTY].empty()) item->showOnDifficulty = str(SHOW_ON_DIFFICULTY);
    // Without the attribute the item is marked dualDifficulty and takes difficultNorm as it stands
    // at load time.
    if (!at[DIFFICULTY_NORM].empty()) {
        item->difficulty_norm = Utils::strToBool(str(DIFFICULTY_NORM), false);
    } else {
        item->dualDifficulty = true;
        item->difficulty_norm = Variables::difficultNorm;
    }
    item->setActive(at[ACTIVE].empty() ? isActiveByDefault(type) : Utils::strToBool(str(ACTIVE), false));
    // Not the last word: configureItems hides active areas and info areas whatever the attribute
    // says.
    item->visible = at[VISIBLE].empty() ? true : Utils::strToBool(str(VISIBLE), false);
    item->casualHintShow = at[CASUAL_HINT].empty()
                               ? (type == C.ITEM_TYPE_HIDDENOBJECT || type == C.ITEM_TYPE_CLICKABLE_ITEM ||
                                  type == C.ITEM_TYPE_STANDARD_INVENTORY)
                               : Utils::strToBool(str(CASUAL_HINT), false);
    if (!at[GLINT].empty()) item->hoGlintShow = Utils::strToBool(str(GLINT), false);
    if (!at[IS_HIDDEN].empty()) item->isHidden = Utils::strToBool(str(IS_HIDDEN), false);
    item->hiddenForAmulet = at[HIDDEN_FOR_AMULET] == "true"sv;
    if (!at[REMOVE_DUPLICATE].empty()) item->removeDuplicate = Utils::strToBool(str(REMOVE_DUPLICATE), false);
    if (!at[ON_TAKE_MSG].empty()) item->onTakeMsg = str(ON_TAKE_MSG);
    // Tests for presence, not for truth: dynamic="false" gives true as well. hiddenForAmulet
    // above, by contrast, needs the exact text "true".
    item->isDynamic = !at[DYNAMIC].empty();
    if (!at[PUT_UNDER].empty()) item->putUnder = str(PUT_UNDER);
    item->width = NumberAttribute::read(node, "width", at[WIDTH], 1366);
    item->height = NumberAttribute::read(node, "height", at[HEIGHT], 768);
    item->alpha = NumberAttribute::read(node, "alpha", at[ALPHA], -1);
    item->framerate = NumberAttribute::read(node, "framerate", at[FRAMERATE], 0);
    if (!at[REPEAT_DELAY].empty()) {
        // The text is a range with its two ends parted by a dash: "3-7" gives a delay from 3 to 7.
        auto parts = Utils::getToken(str(REPEAT_DELAY), '-');
        // A missing part reads as 0.
        item->repeatDelayFrom = NumberAttribute::convert(node, "repeatdelay", parts.token, 0);
        item->repeatDelayTo = NumberAttribute::convert(node, "repeatdelay", parts.string, 0);
    }

    // Has to come before the generated click actions below, so that they find the script's own
    // click event and join it instead of creating a second one.
    loadEvents(node.child("events"), *item->events, diaryChapter);

    if (type == C.ITEM_TYPE_ACTIVE_TO_SCENE || type == C.ITEM_TYPE_ACTIVE_TO_SUBSCENE) {
        item->type = "active_area";
        // Appended, so the scene change stands after the script's own click actions. An item
        // leading to a scene with the target "hall" ends its click event with a load-scene action
        // for "hall".
        firstOrNewEvent(*item->events, C.EVENT_ON_CLICK)
            ->addAction(makeAction(type == C.ITEM_TYPE_ACTIVE_TO_SCENE ? C.ACTION_LOAD_SCENE : C.ACTION_LOAD_SUBSCENE,
                                   item->target));
    } else if (type == C.ITEM_TYPE_STANDARD_INVENTORY) {
        // Goes in at the front, so that taking the item stands ahead of the script's own click
        // actions.
        firstOrNewEvent(*item->events, C.EVENT_ON_CLICK)
            ->insertAction(makeAction(C.ACTION_PUT_ITEM_TO_INVENTORY, item->id()), 0);
    }
}

// Like the other two passes without an argument, this one does not mark the chapters it handles;
// loadFromXMLAndConfigure marks them at its next call.
void GameMap::configureItems() {
    for (const auto& chapter : chapters)
        if (!chapter->configured) configureItems(*chapter);
}

void GameMap::configureItems(Chapter& chapter) {
    const Consts& C = Consts::instance();
    for (int s = 0; s < chapter.scenesCount(); ++s) {
        auto scene = chapter.getScene(s);
        for (const auto& item : scene->items) {
            // The scene's defaults go in before the choices by type, so the cursor test sees the
            // item with them applied. Types without a case below keep an empty cursor.
            scene->defaults.fillItem(*item);
            if (item->cursor.empty()) {
                if (item->type == C.ITEM_TYPE_INVENTORY || item->type == C.ITEM_TYPE_INTERACTIVE)
                    item->cursor = C.CURSOR_QUESTION;
                else if (item->type == C.ITEM_TYPE_ACTIVE_AREA || item->type == C.ITEM_TYPE_INFO_AREA)
                    item->cursor = C.CURSOR_LOOK;
                else if (item->type == C.ITEM_TYPE_HIDDENOBJECT) item->cursor = C.CURSOR_STANDARD;
            }
            if (item->type == C.ITEM_TYPE_ACTIVE_AREA || item->type == C.ITEM_TYPE_INFO_AREA) item->visible = false;
            // Added behind the script's click actions, even when the message is empty. Each run
            // appends one more, so this pass should meet a chapter only once.
            if (item->type == C.ITEM_TYPE_INFO_AREA)
                firstOrNewEvent(*item->events, C.EVENT_ON_CLICK)
                    ->addAction(makeAction(C.ACTION_SHOW_MESSAGE, item->message));
            if (item->type == "particle"sv) EngineVars::particles.add(item->id());
        }
    }
}

// Gives the animations named by actions an item to work on where the scene has none. Such an item
// starts inactive and invisible, so it does not show merely because an action mentions it.
void GameMap::processAnimationsInEvents(Scene& scene, const EventList& events) {
    for (const auto& ev : events) {
        if (!ev) continue;
        for (const auto& action : *ev) {
            if (!action || !isAnimationAction(action->type)) continue;
            const std::string instance = action->getParameter(0);
            // Also prevents duplicates: the item added for the first action naming "smoke" is
            // found here when a second action names it, because its instance is set before it is
            // added.
            if (scene.getItemByInstance(instance)) continue;
            auto anim = std::make_shared<AnimationItem>(instance);
            anim->type = "animation";
            anim->instance = instance;
            anim->setActive(false);
            anim->visible = false;
            scene.addItem(anim);
        }
    }
}

void GameMap::configureAnimations() {
    for (const auto& chapter : chapters)
        if (!chapter->configured) configureAnimations(*chapter);
}

void GameMap::configureAnimations(Chapter& chapter) {
    for (int s = 0; s < chapter.scenesCount(); ++s) {
        // Items are walked by index, with the count read afresh each round, because
        // processAnimationsInEvents appends to the same scene; iterators into a growing list could
        // be left dangling.
        auto scene = chapter.getScene(s);
        processAnimationsInEvents(*scene, *scene->events);
        // Items appended on the way are visited too; they have no events.
        for (int i = 0; i < scene->itemsCount(); ++i)
            if (auto item = scene->getItem(i)) processAnimationsInEvents(*scene, *item->events);
    }
}

void GameMap::confugureActions() {
    for (const auto& chapter : chapters)
        if (!chapter->configured) confugureActions(*chapter);
}

void GameMap::confugureActions(Chapter& chapter) {
    // Chapter events, then scene by scene the scene's events and its items' events:
    // the order in which the actions are gathered, walked in place.
    auto giveIds = [](const EventList& events) {
        // Ids written in the script are kept, since other parts of it may refer to them: game
        // event conditions and hints name actions by id.
        for (const auto& ev : events)
            if (ev)
                for (const auto& action : *ev)
                    if (action && action->id().empty()) action->setId(Utils::generateRandomString(10));
    };
    // Actions of hints, game events and mini-games are not visited and keep the id they were read
    // with, even an empty one.
    giveIds(*chapter.events);
    for (int s = 0; s < chapter.scenesCount(); ++s) {
        auto scene = chapter.getScene(s);
        giveIds(*scene->events);
        for (const auto& item : scene->items) giveIds(*item->events);
    }
}

void GameMap::setCurrentChapter(const ChapterPtr& chapter) {
    Utils::clear_memory();
    Utils::clear_memory();
    // The former chapter is still held while both clean-ups run and is let go only here. Null is
    // accepted and leaves no current chapter.
    currentChapter_ = chapter;
}

ChapterPtr GameMap::getChapterById(const std::string& id) const {
    for (const auto& c : chapters)
        if (c && c->id() == id) return c;
    return nullptr;
}

ChapterPtr GameMap::getChapterByScene(const ScenePtr& scene) const {
    for (const auto& c : chapters)
        if (c && c->getSceneIndex(scene) >= 0) return c;
    return nullptr;
}

MiniGamePtr GameMap::getMinigameById(const std::string& id) const {
    for (const auto& m : minigames_)
        if (m && m->id() == id) return m;
    return nullptr;
}

// Compares addresses, so it finds the record tied to that very game object. A null argument
// matches the first record that has no game.
MiniGamePtr GameMap::getMinigameByAbstract(const MinigameAbstract* game) const {
    for (const auto& m : minigames_)
        if (m && m->abstractGame == game) return m;
    return nullptr;
}

namespace {
// Distinct diary chapters in order of first appearance: chapters filed under A, A, B give the list
// A, B, so the count is 2 and B has index 1. It is rebuilt on each call, so indexes follow the
// chapters held at that moment; under partial loading they can shift as more are read.
StringList diaryChapters(const ObjectList<ChapterPtr>& chapters) {
    StringList list;
    for (const auto& c : chapters)
        if (c && list.indexOf(c->diarychapter) < 0) list.add(c->diarychapter);
    return list;
}
}  // namespace

int GameMap::getDiaryChaptersCount() const { return diaryChapters(chapters).count(); }

int GameMap::getDiaryChapterIndex(const std::string& id) const { return diaryChapters(chapters).indexOf(id); }

std::string GameMap::getDiaryChapterByIndex(int index) const { return diaryChapters(chapters).itemAt(index); }

// One unfinished chapter with this id is enough for false. An id that no held chapter carries
// gives true, as nothing contradicts it.
bool GameMap::isDiaryChapterComplete(const std::string& id) const {
    for (const auto& c : chapters)
        if (c && c->diarychapter == id && !c->complete) return false;
    return true;
}

// The results are fresh scenes carrying just an id and a type, not the chapters' own, so changing
// them does not touch the map.
ObjectList<ScenePtr> GameMap::getAllScenes() const {
    ObjectList<ScenePtr> result;
    for (const auto& c : chapters) {
        for (int s = 0; s < c->scenesCount(); ++s) {
            auto scene = c->getScene(s);
            auto add = [&](const std::string& id) {
                auto r = std::make_shared<Scene>();
                r->setId(id);
                r->type = scene->type;
                result.add(r);
            };
            // A hidden-object scene counts twice, once per difficulty: "attic" becomes
            // "attic_easy" and "attic_hard", and its plain id is not listed.
            if (std::dynamic_pointer_cast<HOScene>(scene)) {
                add(scene->id() + "_easy");
                add(scene->id() + "_hard");
            } else {
                add(scene->id());
            }
        }
    }
    return result;
}
