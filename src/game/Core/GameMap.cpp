#include "Core/GameMap.h"

#include <cmath>
#include <exception>
#include <tuple>

#include "CONFIG/Config.h"
#include "Core/Action.h"
#include "Core/ActionsDiary.h"
#include "Core/AnimationItem.h"
#include "Core/Dialogs.h"
#include "Core/EngineVars.h"
#include "Core/EventList.h"
#include "Core/Expression.h"
#include "Core/GameEvent.h"
#include "Core/GlobalVariables.h"
#include "Core/HOScene.h"
#include "Core/InteractiveItem.h"
#include "Core/SceneItemCharacter.h"
#include "Core/SubTitleSet.h"
#include "Core/SubtitleItem.h"
#include "Core/Utils.h"
#include "Core/Variables.h"
#include "Interactive/ClassesList.h"
#include "Tracer.h"
#include "qx/NumberText.h"

namespace {

// A bad number is named once per reading, not once per use.
std::set<std::tuple<std::string, std::string, std::string>>& reportedNumbers() {
    static std::set<std::tuple<std::string, std::string, std::string>> reported;
    return reported;
}

// A number that is not a number keeps the attribute's default: a NaN width or
// delay would spread silently through layout and timing.
double numberOr(const pugi::xml_node& node, const char* attr, const std::string& text, double fallback) {
    double v = qx::NumberText::parse(text);
    if (!std::isnan(v)) return v;
    if (reportedNumbers().emplace(node.name(), attr, text).second)
        Tracer::show("game script: <" + std::string(node.name()) + "> " + attr + "=\"" + text +
                         "\" is not a number; using", fallback);
    return fallback;
}

// Converted only when the attribute is not empty.
double readNumber(const pugi::xml_node& node, const char* attr, double fallback) {
    std::string text = node.attribute(attr).value();
    return text.empty() ? fallback : numberOr(node, attr, text, fallback);
}

std::string text(const pugi::xml_node& node, const char* attr) { return node.attribute(attr).value(); }

// The attribute of the element followed by those of its descendants, joined.
void joinAttr(const pugi::xml_node& node, const char* attr, std::string& out) {
    out += node.attribute(attr).value();
    for (auto child = node.first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_element) joinAttr(child, attr, out);
}

std::string joinedAttr(const pugi::xml_node& node, const char* attr) {
    std::string out;
    joinAttr(node, attr, out);
    return out;
}

bool isActiveByDefault(const std::string& type) {
    return type == "active_area" || type == "active_to_subscene" || type == "active_to_scene" ||
           type == "clickable_item" || type == "standart_inventory" || type == "interactive" ||
           type == "hiddenobject" || type == "info_area";
}

std::shared_ptr<GameEvent> firstOrNewEvent(EventList& events, const std::string& id) {
    if (auto ev = events.getEventById(id)) return ev;
    auto ev = std::make_shared<GameEvent>(id);
    events.addEvent(ev);
    return ev;
}

std::shared_ptr<Action> makeAction(const std::string& type, const std::string& param) {
    auto a = std::make_shared<Action>(type);
    a->addParameter(param);
    return a;
}

bool isAnimationAction(const std::string& type) {
    return type == "play_animation" || type == "load_cutscene_movie" || type == "goto_and_play" ||
           type == "goto_and_stop";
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
    reportedNumbers().clear();
    std::set<std::string> held;
    for (const auto& c : chapters) {
        c->configured = true;
        held.insert(c->id());
    }
    const pugi::xml_node root = CONFIG::Config::xml().document_element();

    if (!stuffLoaded_) {
        stuffLoaded_ = true;
        GlobalVariables::loadFromXML(nullptr);
        if (auto node = root.child("dialogs")) dialogs->loadFromXML(node);
        readPedia(root);
        if (!EngineVars::subtitlesInitialized) loadTitles(root);
        EngineVars::subtitlesInitialized = true;
    }

    std::string request = chapterId;
    if (request == "0") request = text(root.child("chapter"), "id");
    for (auto node : root.children("chapter")) {
        const std::string id = text(node, "id");
        if (partitialLoad && id != request) continue;
        // A chapter held already (a second full read, or a save naming a chapter
        // the map has) would come back as a duplicate with its mini-games and
        // diary records.
        if (held.count(id)) continue;
        readChapter(node);
    }

    configureItems();
    configureAnimations();
    confugureActions();
}

void GameMap::readPedia(const pugi::xml_node& root) {
    try {
        for (auto cat : root.child("pedia").children("category")) {
            auto category = std::make_shared<PediaCategory>(text(cat, "id"));
            category->name = text(cat, "name");
            pedia->addCategory(category);
            for (auto art : cat.children("article")) {
                auto article = std::make_shared<PediaArtice>(text(art, "id"));
                article->text = text(art, "text");
                article->name = text(art, "name");
                article->imageId = text(art, "img");
                article->enabled = text(art, "active") == "true";
                category->addArticle(article);
            }
        }
    } catch (const std::exception&) {
        Tracer::show("---------------------------------------------- EXCEPTION 8dddddkjdhjk");
    }
}

void GameMap::loadTitles(const pugi::xml_node& document) {
    if (!EngineVars::subtitlesSets) EngineVars::subtitlesSets = std::make_shared<ObjectList<std::shared_ptr<SubTitleSet>>>();
    pugi::xml_node root = document;
    if (document.type() == pugi::node_document)
        for (root = document.first_child(); root && root.type() != pugi::node_element; root = root.next_sibling()) {
        }
    for (auto vs : root.children("videosubtitles")) {
        for (auto setNode : vs.children("subtitleset")) {
            auto set = std::make_shared<SubTitleSet>();
            set->id = text(setNode, "id");
            EngineVars::subtitlesSets->add(set);
            for (auto sub : setNode.children("subtitle")) {
                auto item = std::make_shared<SubtitleItem>(
                    text(sub, "text"),
                    qx::NumberText::toUInt32(numberOr(sub, "startframe", text(sub, "startframe"), 0)),
                    qx::NumberText::toUInt32(numberOr(sub, "endframe", text(sub, "endframe"), 0)),
                    qx::NumberText::toUInt32(readNumber(sub, "color", 0)));
                item->vo = text(sub, "vo");
                set->params.push_back(item);
            }
        }
    }
}

std::shared_ptr<SubTitleSet> GameMap::getSubtitlesSetById(const std::string& id) {
    if (!EngineVars::subtitlesSets) return nullptr;
    for (const auto& s : *EngineVars::subtitlesSets)
        if (s && s->id == id) return s;
    return nullptr;
}

std::shared_ptr<Action> GameMap::readAction(const pugi::xml_node& element) {
    auto action = std::make_shared<Action>();
    action->setId(text(element, "id"));
    action->type = joinedAttr(element, "type");
    action->enabled = Utils::strToBool(text(element, "enabled"), true);
    const std::string conditions = joinedAttr(element, "conditions");
    if (!conditions.empty()) {
        action->szConditions = conditions;
        parseConditions(conditions, *action);
    }
    action->repeatCount = readNumber(element, "repeatCount", -1);
    action->probability = readNumber(element, "probability", 1);
    action->delay = readNumber(element, "delay", -1);
    if (auto b = text(element, "blocker"); !b.empty()) action->blocker = Utils::strToBool(b, false);
    if (auto tc = text(element, "target_chapter"); !tc.empty()) action->targetChapter = tc;
    static const char* const params[] = {"param0", "param1", "param2", "param3", "param4"};
    for (const char* p : params) action->addParameter(text(element, p));
    return action;
}

void GameMap::parseConditions(const std::string& source, Action& action) {
    for (auto& e : Expression::parseConditions(source)) action.addCondition(std::move(e));
}

void GameMap::parseCompoundAction(const std::shared_ptr<Action>& action, GameEvent& event) {
    if (!action || action->paramCount() == 0) return;
    event.parseCompoundAction(*action);
}

void GameMap::readEventActions(const pugi::xml_node& eventNode, GameEvent& event, const std::string& diaryChapter) {
    for (auto a : eventNode.children("action")) {
        auto action = readAction(a);
        if (action->type == "show_diary_item")
            diary->addItem(std::make_shared<DiaryItem>(action->getParameter(0), diaryChapter));
        if (action->type == "compound") parseCompoundAction(action, event);
        else event.addAction(action);
    }
}

void GameMap::loadEvents(const pugi::xml_node& eventsNode, EventList& list, const std::string& diaryChapter) {
    for (auto e : eventsNode.children("event")) {
        auto event = std::make_shared<GameEvent>(text(e, "id"));
        event->key = Utils::strToBool(text(e, "key"), false);
        if (auto r = text(e, "random"); !r.empty()) event->random = Utils::strToBool(r, false);
        if (auto k = text(e, "keepInHand"); !k.empty()) event->keepInHand = Utils::strToBool(k, false);
        list.addEvent(event);
        for (auto c : e.children("condition")) event->conditions.add(text(c, "item_id"));
        readEventActions(e, *event, diaryChapter);
    }
}

void GameMap::loadGameEvents(const pugi::xml_node& gameEventsNode, EventList& list, const std::string& diaryChapter) {
    for (auto e : gameEventsNode.children("gameEvent")) {
        auto event = std::make_shared<GameEvent>(text(e, "id"));
        event->key = Utils::strToBool(text(e, "key"), false);
        if (auto r = text(e, "random"); !r.empty()) event->random = Utils::strToBool(r, false);
        if (auto k = text(e, "keepInHand"); !k.empty()) event->keepInHand = Utils::strToBool(k, false);
        list.addEvent(event);
        for (auto c : e.children("condition")) event->conditions.add(text(c, "action_id"));
        readEventActions(e, *event, diaryChapter);
    }
}

void GameMap::readChapter(const pugi::xml_node& node) {
    auto chapter = std::make_shared<Chapter>();
    chapter->setId(text(node, "id"));
    chapter->soundId = text(node, "soundId");
    chapter->diarychapter = text(node, "diarychapter");
    chapter->date = text(node, "date");
    chapter->period = text(node, "period");
    chapter->name = text(node, "name");
    chapters.add(chapter);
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
        minigames_.add(mg);
        loadEvents(m.child("events"), *mg->events, dc);
    }

    loadEvents(node.child("events"), *chapter->events, dc);
    loadGameEvents(node.child("gameEvents"), *chapter->gameEvents, dc);

    for (auto s : node.children("scene")) readScene(s, *chapter);
}

void GameMap::readScene(const pugi::xml_node& node, Chapter& chapter) {
    const std::string type = text(node, "type");
    ScenePtr scene = type == "hiddenobject" ? std::make_shared<HOScene>() : std::make_shared<Scene>();
    chapter.addScene(scene);
    scene->type = type;
    scene->setId(text(node, "id"));
    scene->soundId = text(node, "soundId");
    scene->name = text(node, "name");
    scene->frame = text(node, "frame");
    scene->amulet_state = text(node, "amulet_state");
    scene->source = text(node, "source");
    if (type == "subscene" && scene->source.empty()) scene->source = scene->id();
    const std::string contour = text(node, "showContour");
    scene->showContour = type == "hiddenobject" && !contour.empty() ? Utils::strToBool(contour, false) : true;
    loadEvents(node.child("events"), *scene->events, chapter.diarychapter);
    for (auto i : node.children("item")) readItem(i, *scene, chapter.diarychapter);
}

void GameMap::readItem(const pugi::xml_node& node, Scene& scene, const std::string& diaryChapter) {
    const std::string type = text(node, "type");
    SceneItemPtr item;
    if (type == "animation") {
        item = std::make_shared<AnimationItem>();
    } else if (type == "character") {
        auto c = std::make_shared<SceneItemCharacter>();
        c->anchor = text(node, "bubbleAnchor");
        item = c;
    } else if (type == "interactive_object") {
        auto ii = std::make_shared<InteractiveItem>();
        ii->className = text(node, "interactive_class");
        if (auto object = ClassesList::create("Interactive." + ii->className)) ii->setObject(object);
        else Tracer::show("-----------------EXCEPTION INTERACTIVE!!!");
        item = ii;
    } else {
        item = std::make_shared<SceneItem>();
    }
    scene.addItem(item);

    if (type != "interactive_object") item->type = type;
    item->setId(text(node, "id"));
    item->instance = text(node, "instance");
    if (item->instance.empty()) item->instance = item->id();
    item->name = text(node, "name");
    item->description = text(node, "description");
    item->message = text(node, "message");
    if (auto v = text(node, "target"); !v.empty()) item->target = v;
    if (auto v = text(node, "container"); !v.empty()) item->containerId = v;
    item->cursor = text(node, "cursor");
    item->kind = text(node, "kind");
    if (type == "hiddenobject" && item->kind.empty()) item->kind = Utils::generateRandomString(10);
    if (auto v = text(node, "showOnDifficulty"); !v.empty()) item->showOnDifficulty = v;
    if (auto v = text(node, "difficulty_norm"); !v.empty()) {
        item->difficulty_norm = Utils::strToBool(v, false);
    } else {
        item->dualDifficulty = true;
        item->difficulty_norm = Variables::difficultNorm;
    }
    const std::string active = text(node, "active");
    item->setActive(active.empty() ? isActiveByDefault(type) : Utils::strToBool(active, false));
    const std::string visible = text(node, "visible");
    item->visible = visible.empty() ? true : Utils::strToBool(visible, false);
    const std::string hint = text(node, "casualHintShow");
    item->casualHintShow = hint.empty()
                               ? (type == "hiddenobject" || type == "clickable_item" || type == "standart_inventory")
                               : Utils::strToBool(hint, false);
    if (auto v = text(node, "hoGlintShow"); !v.empty()) item->hoGlintShow = Utils::strToBool(v, false);
    if (auto v = text(node, "isHidden"); !v.empty()) item->isHidden = Utils::strToBool(v, false);
    item->hiddenForAmulet = text(node, "hiddenforamulet") == "true";
    if (auto v = text(node, "remove_duplicate"); !v.empty()) item->removeDuplicate = Utils::strToBool(v, false);
    if (auto v = text(node, "onTakeMsg"); !v.empty()) item->onTakeMsg = v;
    item->isDynamic = !text(node, "dynamic").empty();
    if (auto v = text(node, "putUnder"); !v.empty()) item->putUnder = v;
    item->width = readNumber(node, "width", 1366);
    item->height = readNumber(node, "height", 768);
    item->alpha = readNumber(node, "alpha", -1);
    item->framerate = readNumber(node, "framerate", 0);
    if (auto rd = node.attribute("repeatdelay"); rd) {
        auto parts = Utils::getToken(rd.value(), '-');
        item->repeatDelayFrom = numberOr(node, "repeatdelay", parts.token, 0);
        item->repeatDelayTo = numberOr(node, "repeatdelay", parts.string, 0);
    }

    loadEvents(node.child("events"), *item->events, diaryChapter);

    if (type == "active_to_scene" || type == "active_to_subscene") {
        item->type = "active_area";
        firstOrNewEvent(*item->events, "on_click")
            ->addAction(makeAction(type == "active_to_scene" ? "load_scene" : "load_subscene", item->target));
    } else if (type == "standart_inventory") {
        firstOrNewEvent(*item->events, "on_click")->insertAction(makeAction("put_item_to_inventory", item->id()), 0);
    }
}

void GameMap::configureItems() {
    for (const auto& chapter : chapters) {
        if (chapter->configured) continue;
        for (int s = 0; s < chapter->scenesCount(); ++s) {
            auto scene = chapter->getScene(s);
            for (const auto& item : scene->items) {
                scene->defaults.fillItem(*item);
                if (item->cursor.empty()) {
                    if (item->type == "inventory_item" || item->type == "interactive") item->cursor = "i_cursor_question";
                    else if (item->type == "active_area" || item->type == "info_area") item->cursor = "i_cursor_look";
                    else if (item->type == "hiddenobject") item->cursor = "i_cursor_standard";
                }
                if (item->type == "active_area" || item->type == "info_area") item->visible = false;
                if (item->type == "info_area")
                    firstOrNewEvent(*item->events, "on_click")->addAction(makeAction("show_message", item->message));
                if (item->type == "particle") EngineVars::particles.add(item->id());
            }
        }
    }
}

void GameMap::processAnimationsInEvents(Scene& scene, const EventList& events) {
    for (int e = 0; e < events.eventsCount(); ++e) {
        auto ev = events.getEvent(e);
        if (!ev) continue;
        for (int a = 0; a < ev->actionsCount(); ++a) {
            auto action = ev->getAction(a);
            if (!action || !isAnimationAction(action->type)) continue;
            const std::string instance = action->getParameter(0);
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
    for (const auto& chapter : chapters) {
        if (chapter->configured) continue;
        for (int s = 0; s < chapter->scenesCount(); ++s) {
            auto scene = chapter->getScene(s);
            processAnimationsInEvents(*scene, *scene->events);
            // Items appended on the way are visited too; they have no events.
            for (int i = 0; i < scene->itemsCount(); ++i)
                if (auto item = scene->getItem(i)) processAnimationsInEvents(*scene, *item->events);
        }
    }
}

void GameMap::confugureActions() {
    for (const auto& chapter : chapters) {
        if (chapter->configured) continue;
        GameEvent all;
        chapter->getAllSimpleActions(all);
        for (int s = 0; s < chapter->scenesCount(); ++s) {
            auto scene = chapter->getScene(s);
            scene->getAllSimpleActions(all);
            for (const auto& item : scene->items) item->getAllSimpleActions(all);
        }
        for (int a = 0; a < all.actionsCount(); ++a)
            if (auto action = all.getAction(a); action && action->id().empty()) action->setId(Utils::generateRandomString(10));
    }
}

void GameMap::setCurrentChapter(const ChapterPtr& chapter) {
    Utils::clear_memory();
    Utils::clear_memory();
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

MiniGamePtr GameMap::getMinigameByAbstract(const MinigameAbstract* game) const {
    for (const auto& m : minigames_)
        if (m && m->abstractGame == game) return m;
    return nullptr;
}

namespace {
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

bool GameMap::isDiaryChapterComplete(const std::string& id) const {
    for (const auto& c : chapters)
        if (c && c->diarychapter == id && !c->complete) return false;
    return true;
}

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
