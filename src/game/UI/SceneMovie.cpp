/*
 * Builds the picture of one scene or subscene from its record and its art, turns touches into item
 * clicks and runs scripted fades, tweens, animations and hints. initialize needs _movie and scene_
 * set and binds items to art by instance name. A touch goes through router() to routeTouch, which
 * picks the topmost hit item, and on to clickItem, which applies the held item, finds a hidden
 * object or fires the click event. Scripted changes are also handed to _bigBrother, the view
 * behind this one, in several operations. unload ends what runs on the scene clock and lets the
 * art go.
 */
#include "UI/SceneMovie.h"

#include <algorithm>
#include <any>
#include <cmath>
#include <exception>
#include <functional>

#include "Core/Consts.h"
#include "Core/ConstsSoundFx.h"
#include "Core/EngineVars.h"
#include "Core/EventManager.h"
#include "Core/HOScene.h"
#include "Core/InteractiveItem.h"
#include "Core/Locker.h"
#include "Core/SceneItemCharacter.h"
#include "Core/Utils.h"
#include "Core/Variables.h"
#include "AnimationManager.h"
#include "Interactive/ClassesList.h"
#include "Interactive/InteractiveAbstractClass.h"
#include "Scroller.h"
#include "Tracer.h"
#include "UI/ISceneInput.h"
#include "UI/UIInventoryItem.h"
#include "platform/display/Stage.h"
#include "utils/LibraryParser.h"
#include "platform/anim/Library.h"
#include "platform/anim/Tween.h"
#include "platform/display/Quad.h"
#include "platform/particles/ParticleSystem.h"
#include "qx/NumberText.h"
#include "qx/debug/Trace.h"

using platform::DisplayObject;
using platform::DisplayObjectContainer;
using platform::Point;
using platform::TouchPhase;
using platform::anim::Movie;

namespace {

const Consts& C() { return Consts::instance(); }

std::shared_ptr<Movie> asMovie(const std::shared_ptr<DisplayObject>& o) { return std::dynamic_pointer_cast<Movie>(o); }

bool isHOSceneRecord(const ScenePtr& scene) { return dynamic_cast<const HOScene*>(scene.get()) != nullptr; }

// The pointer form of any_cast gives null when the event carries no string, so such an event
// counts as another label instead of throwing.
bool isLastFrameLabel(const platform::Event& e) {
    const auto* label = std::any_cast<std::string>(&e.data());
    return label && *label == Movie::LAST_FRAME_LABEL;
}

// The framework's main clock: scripted fades run on it, so they outlive the scene.
std::shared_ptr<platform::AnimationClock> mainClock() { return InteractiveAbstractClass::mainJuggler; }

// The list is looked up by item id, so it answers for an item of a subscene as well as for one of
// the main scene.
bool listedInHO(const SceneItem& item) { return EngineVars::visibleItemsInHO.getItemById(item.id()) != nullptr; }

// A length too large for a number would never end, and a locked fade would hold the game for good.
double runTime(double seconds, const std::string& name) {
    // A length of -2 becomes 0 and 1.5 stays 1.5. NaN and infinity both end as 0, but infinity
    // alone is traced.
    if (std::isfinite(seconds)) return std::max(0.0, seconds);
    if (!std::isnan(seconds)) qx::debug::_trace("SCENE VIEW: endless length of the move of", name, "ends it at once");
    return 0;
}

}  // namespace

SceneMovie::SceneMovie() = default;

SceneMovie::~SceneMovie() {
    // The timer was made on the shared scene clock, so it is stopped along with the view that its
    // ticks serve.
    if (floodTimer) floodTimer->stop();
}

// ---------------------------------------------------------------------------------
// Build

void SceneMovie::initialize() {
    if (!_movie || !scene_) {
        qx::debug::_trace("SCENE VIEW: nothing to build (no art or no scene)");
        return;
    }
    const std::string& SUBSCENE = C().SCENE_TYPE_SUBSCENE;
    // Made once per view: a second initialize, as for a reopened subscene, keeps the running
    // timer. Its listener holds the view weakly, so the timer does not keep the view alive.
    if (!floodTimer && EngineVars::sceneJuggler) {
        floodTimer = std::make_shared<platform::Timer>(EngineVars::sceneJuggler, C().FLOOD_INTERVAL);
        std::weak_ptr<SceneMovie> self = weak_from_this();
        floodTimer->addEventListener(platform::Timer::TIMER, [self](platform::Event&) {
            if (auto v = self.lock()) v->handleFloodTimer();
        });
        floodTimer->start();
    }
    initializeItems();
    const bool subscene = scene_->type == SUBSCENE;
    const bool hoSubscene = isHOSubscene();
    if (!subscene && !touchListener_) {
        std::weak_ptr<SceneMovie> self = weak_from_this();
        touchListener_ = _movie->addEventListener(platform::TouchEvent::TOUCH, [self](platform::Event& e) {
            if (auto v = self.lock())
                if (auto* t = e.as<platform::TouchEvent>()) v->handleSceneTouch(*t);
        });
    }
    // Added to the record before the build loop, so the loop treats it like other dynamic items
    // and makes its blackout. Alpha 0 makes it clear, and the empty instance name keeps it from
    // being bound to art.
    if (!subscene && !scene_->getItemById("bg_black")) {
        auto black = std::make_shared<SceneItem>("bg_black");
        black->isDynamic = true;
        black->visible = true;
        black->setActive(true);
        black->alpha = 0;
        black->instance = "";
        black->type = "";
        scene_->addItem(black);
    }
    // Must come after the record is complete and before the first buildItem, whose lookups then
    // use the maps instead of walking the art for each item.
    indexArt();
    ObjectList<SceneItemPtr> dynamics;
    bool rebuiltInteractive = false;
    for (int i = 0; i < scene_->itemsCount(); ++i) {
        // buildItem may put a new InteractiveItem at the same index. Comparing the pointers before
        // and after is how the loop learns of it.
        auto before = scene_->getItem(i);
        buildItem(i, dynamics, hoSubscene);
        if (scene_->getItem(i) != before) rebuiltInteractive = true;
    }
    // From now on a reopened subscene keeps its interactive objects and their progress; a main
    // scene has them rebuilt on each initialize.
    if (subscene && rebuiltInteractive) ssInteractiveInitialized = true;
    // Runs after the loop, when the blackouts exist, and before disableMouse, which takes its own
    // copy of the children.
    restack(dynamics);
    disableMouse();
    // The maps are right only while the build is the one changing the art. Dropping them sends
    // later lookups to the live children, so art moved or removed in play is not found by an old
    // entry.
    walkIndex_.clear();
    rootIndex_.clear();
    kindPresent_.clear();
    indexed_ = false;
}

// Fills walkIndex_ with the first node of each name at any depth and rootIndex_ with the root's
// direct children. With root children A (holding X) and then X, walkIndex_ gives the X inside A
// and rootIndex_ gives the outer one.
void SceneMovie::indexArt() {
    walkIndex_.clear();
    rootIndex_.clear();
    kindPresent_.clear();
    // Pre-order: the first node of a name is the walk's first match.
    std::vector<std::pair<const DisplayObjectContainer*, std::size_t>> path{{_movie.get(), 0}};
    while (!path.empty()) {
        // Both names refer into path. The last use of them comes before push_back, which may move
        // the vector's storage and leave them dangling.
        auto& [container, next] = path.back();
        if (next >= container->children().size()) {
            path.pop_back();
            continue;
        }
        const DisplayPtr& child = container->children()[next++];
        if (!child) continue;
        walkIndex_.try_emplace(child->name(), child);
        if (container == _movie.get()) rootIndex_.try_emplace(child->name(), child);
        if (const auto* c = child->asContainer()) path.push_back({c, 0});
    }
    indexed_ = true;
}

// A blackout is appended behind the existing children, so in walk order it comes last. try_emplace
// therefore keeps an earlier node of the same name, just as a fresh walk would.
void SceneMovie::indexNew(const DisplayPtr& child) {
    if (!indexed_ || !child) return;
    walkIndex_.try_emplace(child->name(), child);
    rootIndex_.try_emplace(child->name(), child);
}

// Searches the whole tree, unlike rootChild. Outside a build it walks the live art and takes the
// first match, so both ways give the same node for the same tree.
SceneMovie::DisplayPtr SceneMovie::bound(const std::string& name) const {
    if (!indexed_) {
        ObjectList<DisplayPtr> found;
        getChildDisplayObject(_movie.get(), name, found);
        return found.getItem(0);
    }
    auto it = walkIndex_.find(name);
    return it == walkIndex_.end() ? nullptr : it->second;
}

// Sees direct children of the root alone, and an empty name finds nothing in either branch.
// Shadows and existing blackouts are looked up this way.
SceneMovie::DisplayPtr SceneMovie::rootChild(const std::string& name) const {
    if (!indexed_) return getChildByName(name);
    if (name.empty()) return nullptr;
    auto it = rootIndex_.find(name);
    return it == rootIndex_.end() ? nullptr : it->second;
}

// Remembers the answer per kind for the length of one build, since many hidden objects may share a
// kind. The prefix keeps the own scene's answer ("o:lamp") apart from that of the scene behind
// ("b:lamp").
bool SceneMovie::kindPresent(const ScenePtr& reference, const std::string& kind) {
    // Neither kinds nor modes change during a build.
    const std::string key = (reference == scene_ ? "o:" : "b:") + kind;
    auto it = kindPresent_.find(key);
    if (it != kindPresent_.end()) return it->second;
    return kindPresent_[key] = reference->isKindPresentInDifficulty(Variables::difficultNorm, kind);
}

// Items meant for both modes take on the current one before the build, so the later comparisons of
// difficulty_norm with the mode hold for them.
void SceneMovie::initializeItems() {
    for (const auto& item : scene_->items)
        if (item && item->dualDifficulty) item->difficulty_norm = Variables::difficultNorm;
}

bool SceneMovie::isHOSubscene() const {
    return scene_ && scene_->type == C().SCENE_TYPE_SUBSCENE && scene_->hasHiddenObjects();
}

bool SceneMovie::fitsMode(const SceneItem& item) const {
    return item.difficulty_norm == Variables::difficultNorm || item.dualDifficulty;
}

// The shadow is tied to its item by name alone: the instance name plus the postfix, directly under
// the root. Art without such a child gives null, which the callers check.
SceneMovie::DisplayPtr SceneMovie::shadowOf(const SceneItem& item) const {
    return rootChild(item.instance + C().ITEM_SHADOW_POSTFIX);
}

// Brings the art and the record of one item into agreement. The steps build on one another:
// special types first change the item's flags, then touch and visibility are copied to the art,
// and stored values go on last. An item without an instance name or without art ends early, though
// a dynamic one has its blackout by then.
void SceneMovie::buildItem(int index, ObjectList<SceneItemPtr>& dynamics, bool hoSubscene) {
    SceneItemPtr item = scene_->getItem(index);
    if (!item) return;
    const bool mode = Variables::difficultNorm;
    // a. Dynamic items get their blackout.
    if (item->isDynamic) {
        // Collected even if the item has no art, because restack needs the list after the loop.
        dynamics.add(item);
        makeBlackout(item);
    }
    // b. The first match of the walk.
    if (item->instance.empty()) return;
    DisplayPtr object = bound(item->instance);
    if (!object) return;
    auto movie = asMovie(object);
    // c. Particles start with most of their particles alive.
    if (item->type == "particle")
        if (auto ps = std::dynamic_pointer_cast<platform::ParticleSystem>(object))
            ps->populate(int(0.8 * ps->maxNumParticles()));
    // d. Background animations.
    if (item->type == C().ITEM_TYPE_BACKGROUND_ANIMATION && movie) {
        startBackgroundAnimation(item, movie);
        movie->setVisible(item->visible);
    }
    // e. Characters are drawn by the dialogue screen, not by the art.
    if (std::dynamic_pointer_cast<SceneItemCharacter>(item)) {
        // Hides the art but keeps its position in the record, so the place of the character stays
        // known although nothing is drawn here.
        object->setVisible(false);
        item->visible = false;
        item->setActive(false);
        item->x = object->x();
        item->y = object->y();
    }
    // f. Interactive objects are made afresh.
    if (auto interactive = std::dynamic_pointer_cast<InteractiveItem>(item);
        interactive && !(scene_->type == C().SCENE_TYPE_SUBSCENE && ssInteractiveInitialized))
        item = rebuildInteractive(index, interactive, object);
    // g. Animations wait for the script.
    if (item->type == C().ITEM_TYPE_ANIMATION) {
        if (movie) {
            // Rests on its first frame, hidden and inactive, until playAnimation shows it. A frame
            // rate of zero, below zero or not finite leaves the movie's own rate.
            movie->goToAndStop(0);
            movie->setVisible(false);
            if (item->framerate > 0 && std::isfinite(item->framerate)) movie->setFrameRate(item->framerate);
        }
        item->setActive(false);
        item->visible = false;
    }
    const bool activeArea = Consts::isTypeAnyActiveArea(item->type);
    // h. Items of one mode only.
    if (item->showOnDifficulty == "easy" || item->showOnDifficulty == "hard") {
        // For "easy" the item is absent when difficultNorm is true, for "hard" when it is false.
        // So "easy" in normal mode gives true == true and is switched off, while "hard" in the
        // same mode gives true == false and stays.
        const bool otherMode = item->showOnDifficulty == "easy";  // the mode in which it does not exist
        if (mode == otherMode) {
            if (activeArea) {
                // An area loses just its active flag; its art is made transparent further down in
                // either case.
                if (item->active()) item->setActive(false);
            } else if (item->visible) {
                item->visible = false;
                item->setActive(false);
                object->setTouchable(false);
            }
        }
    }
    // i.
    object->setTouchable(item->active());
    // j. Active areas are invisible touch zones.
    if (activeArea) {
        // Alpha 0 instead of invisible, so the area is still there to be hit. The return also
        // means that stored position, rotation and alpha are not applied to areas.
        object->setAlpha(0);
        object->setTouchable(item->active());
        return;
    }
    // k.
    object->setVisible(item->visible);
    DisplayPtr shadow = shadowOf(*item);
    if (shadow) {
        shadow->setVisible(item->visible);
        shadow->setTouchable(false);
    }
    // l.
    if (item->type == C().ITEM_TYPE_HIDDENOBJECT) applyHORule(item, object, shadow, hoSubscene);
    // m.
    if (movie && !object->visible()) {
        // Steps before this may have hidden the movie while the item was still active, so touch
        // and shadow are taken away to match what is seen.
        object->setTouchable(false);
        if (shadow) shadow->setVisible(false);
    }
    // n. Stored state.
    if (item->x != -1) object->setX(float(item->x));
    // -1 marks a value that was not stored, so the art keeps its own; 0 is a real value and is
    // applied. As this comes last, a stored alpha of 0.5 replaces the 1 that applyHORule gives a
    // shown object.
    if (item->y != -1) object->setY(float(item->y));
    if (item->rotation != -1) object->setRotation(float(item->rotation));
    if (item->alpha != -1) object->setAlpha(float(item->alpha));
}

// Decides whether a hidden object appears in the current mode. Its own mode shows it when visible.
// An object of the other mode appears as well if its kind has none in this mode, but it ends
// inactive and untouchable, so it is scenery and cannot be found.
void SceneMovie::applyHORule(const SceneItemPtr& item, const DisplayPtr& object, const DisplayPtr& shadow,
                             bool hoSubscene) {
    const bool mode = Variables::difficultNorm;
    bool shown = item->difficulty_norm == mode && item->visible;
    // disableMouse makes background items of unmatched movies; listing the shadow here keeps it
    // out of that.
    backgroundExceptions.add(shadow);
    if (!shown) {
        // The kinds of a hidden-object subscene are judged against the scene behind it when there
        // is one, otherwise against its own record.
        ScenePtr reference = hoSubscene && _bigBrother && _bigBrother->scene() ? _bigBrother->scene() : scene_;
        if (!kindPresent(reference, item->kind) && item->visible) {
            shown = true;
            item->setActive(true);
            object->setTouchable(true);
        }
    }
    // Takes back the activation above for an object of the other mode. Items for both modes are
    // not affected, since initializeItems gave them the current one.
    if (item->active() && item->difficulty_norm != mode) item->setActive(false);
    if (shadow && asMovie(shadow)) shadow->setTouchable(false);
    object->setVisible(shown);
    item->visible = shown;
    if (shown) object->setAlpha(1);
    if (shadow) shadow->setVisible(shown);
    if (item->difficulty_norm != mode && !item->dualDifficulty) {
        object->setTouchable(false);
        item->setActive(false);
    }
}

void SceneMovie::startBackgroundAnimation(const SceneItemPtr& item, const std::shared_ptr<Movie>& movie) {
    // One loop per movie for the life of the view: a reopened subscene restarts it.
    for (const auto& a : backgoundAnimations)
        if (a && a->movie() == movie) {
            a->play();
            return;
        }
    // -1 is passed as the fixed third argument, while frame rate and the two repeat delays come
    // from the record. The list keeps the Animation alive and lets unload stop it.
    auto animation = std::make_shared<Animation>(movie, item->framerate, -1, item->repeatDelayFrom, item->repeatDelayTo);
    backgoundAnimations.add(animation);
    animation->play();
}

// Swaps the record's interactive item for a fresh one at the same index and returns it; the caller
// must go on with the returned item, as the old one is no longer in the scene. An object that is
// missing or fails to initialize is traced, and the item stays without stopping the build.
SceneItemPtr SceneMovie::rebuildInteractive(int index, const std::shared_ptr<InteractiveItem>& old,
                                           const DisplayPtr& object) {
    // An earlier object would go on moving on the main clock after its scene.
    if (const auto& earlier = old->object(); earlier && !earlier->isDestroyed) earlier->destructor();
    // Removed before the insertion below, so the new item takes the freed index and the build
    // loop's count and order stay the same.
    scene_->removeItem(old);
    auto item = std::make_shared<InteractiveItem>(old->id());
    // The new item is bound by the old id, not by the old instance name, so later lookups by
    // instance need art that bears the id.
    item->instance = old->id();
    item->type = C().ITEM_TYPE_INTERACTIVE;
    item->events = old->events;
    item->setActive(old->active());
    item->visible = old->visible;
    item->className = old->className;
    // The fields copied here are the ones that survive; others start with the defaults of a new
    // InteractiveItem. The save data goes along so that load can use it below.
    item->saveData = old->saveData;
    scene_->items.insert(index, item);
    if (auto created = ClassesList::create(C().INTERACTIVE_CLASS_PREFIX + item->className))
        item->setObject(created);
    else
        Tracer::show("---------------------------------------------- EXCEPTION 0");
    item->x = object->x();
    item->y = object->y();
    if (const auto& obj = item->object()) {
        // An exception from one object is caught here, so the remaining items of the scene are
        // still built. initialized stays unset and load is then skipped.
        try {
            obj->initialize(qx::Value(object), Variables::difficultNorm);
            item->initialized = true;
        } catch (const std::exception& e) {
            Tracer::show("INTERACTIVE OBJECT", item->id(), "not initialized:", e.what());
        }
        // load needs an initialized object. The data is emptied only after load has returned, so
        // it is not loaded twice, and after an exception it is still there.
        if (item->initialized && item->saveData && !item->saveData->data.empty()) {
            try {
                obj->load(*item->saveData);
                item->saveData->data = "";
            } catch (const std::exception& e) {
                Tracer::show("INTERACTIVE OBJECT", item->id(), "load failed:", e.what());
            }
        }
    }
    return item;
}

// Depth first, in drawing order. The return ends the search of one container alone: its parents go
// on with their next children, so the list can hold several matches. bound uses the first.
void SceneMovie::getChildDisplayObject(const DisplayObjectContainer* container, const std::string& name,
                                       ObjectList<DisplayPtr>& list) {
    if (!container) return;
    for (const auto& child : container->children()) {
        if (!child) continue;
        if (child->name() == name) {
            list.add(child);
            return;
        }
        if (const auto* c = child->asContainer()) getChildDisplayObject(c, name, list);
    }
}

// Gives a dynamic item something to draw. A direct child with its instance name is used as it is;
// otherwise a black sprite is added on top, named by the item's id so that restack can find it.
SceneMovie::DisplayPtr SceneMovie::makeBlackout(const SceneItemPtr& item) {
    if (!_movie || !item) return nullptr;
    // Unnamed art never stands for an item.
    if (auto existing = rootChild(item->instance)) return existing;
    auto blackout = std::make_shared<platform::Sprite>();
    blackout->setName(item->id());
    // The quad is one unit square, so the scale is the size: an item 300 wide and 200 high gets
    // scales 300 and 200.
    auto black = std::make_shared<platform::Quad>(1, 1, 0x000000);
    black->setScaleX(float(item->width));
    black->setScaleY(float(item->height));
    // Brings the stored alpha into range: the mark -1 for no value becomes 0, a clear blackout,
    // and 1.5 becomes 1.
    black->setAlpha(float(std::clamp(item->alpha, 0.0, 1.0)));
    blackout->addChild(black);
    _movie->addChild(blackout);
    blackout->setTouchable(true);
    indexNew(blackout);
    return blackout;
}

// Puts the dynamic items into their drawing order, working through the list so that later items
// are placed among those already moved. Children are looked up by item id, so art whose name
// differs from the id stays where it is.
void SceneMovie::restack(const ObjectList<SceneItemPtr>& dynamics) {
    for (const auto& item : dynamics) {
        if (!item) continue;
        auto child = _movie->getChildByName(item->id());
        if (!child) continue;
        int p = _movie->numChildren();
        if (!item->putUnder.empty())
            if (auto under = _movie->getChildByName(item->putUnder))
                p = std::max(0, _movie->getChildIndex(under.get()) - 1);
        _movie->removeChild(child.get());
        _movie->addChildAt(child, p);
        // Goes to the bottom whatever putUnder says, behind the rest of the art.
        if (child->name() == "bg_black") _movie->setChildIndex(child.get(), 0);
    }
}

// Sorts the root's named movies by the record: background animations and backgrounds lose touch,
// shadows too. A movie that no item claims gets a background item of its own, so that a lookup by
// instance finds one.
void SceneMovie::disableMouse() {
    if (!_movie || !scene_) return;
    // The first item of each instance name, as the lookup by instance would find it.
    std::unordered_map<std::string, SceneItemPtr> byInstance;
    for (const auto& it : scene_->items)
        if (it) byInstance.try_emplace(it->instance, it);
    // Works on a copy of the list, so the loop does not rest on the live children while it changes
    // them and the record.
    const std::vector<DisplayPtr> children = _movie->children();
    for (const auto& child : children) {
        if (!asMovie(child) || child->name().empty()) continue;
        const std::string& name = child->name();
        const bool shadow = name.find("_shadow") != std::string::npos;
        auto found = byInstance.find(name);
        SceneItemPtr item = found == byInstance.end() ? nullptr : found->second;
        if (item && item->type == C().ITEM_TYPE_BACKGROUND_ANIMATION) {
            item->setActive(false);
            child->setTouchable(false);
        } else if (!item && !shadow) {
            // Objects listed as exceptions, the shadows of hidden objects, get no background item
            // but still lose touch.
            if (backgroundExceptions.getItemIndex(child) < 0) {
                auto bg = std::make_shared<SceneItem>(name);
                bg->type = C().ITEM_TYPE_BACKGROUND;
                bg->setActive(true);
                bg->visible = true;
                // Keeps scenery out of hints: useHint passes over items that are not marked for a
                // hint or that count as already used.
                bg->casualHintShow = false;
                bg->userInteracted = true;
                bg->instance = name;
                scene_->addItem(bg);
                // Keeps the map in step with the record, so a second movie of the same name finds
                // this item and no duplicate is added.
                byInstance.try_emplace(name, bg);
            }
            child->setTouchable(false);
        } else if (item && item->type == C().ITEM_TYPE_BACKGROUND) {
            child->setTouchable(false);
        }
        if (shadow) child->setTouchable(false);
    }
}

// Picks one of five sounds at random for a find; the default branch serves 4 and also guarantees a
// name for the compiler and for other numbers.
std::string SceneMovie::getHOFoundClassName() const {
    switch (Utils::randRange(0, 4)) {
        case 0: return ConstsSoundFx::SOUNDFX_GEN_HO_FOUND_OBJECT_0;
        case 1: return ConstsSoundFx::SOUNDFX_GEN_HO_FOUND_OBJECT_1;
        case 2: return ConstsSoundFx::SOUNDFX_GEN_HO_FOUND_OBJECT_2;
        case 3: return ConstsSoundFx::SOUNDFX_GEN_HO_FOUND_OBJECT_3;
        default: return ConstsSoundFx::SOUNDFX_GEN_HO_FOUND_OBJECT_4;
    }
}

// ---------------------------------------------------------------------------------
// Touch

void SceneMovie::handleSceneTouch(platform::TouchEvent& event) { router().handleSceneTouch(*this, event); }

// Works on the view handed in, not on this object, so scene, children and miss count come from the
// view that was touched.
void SceneMovie::handleSceneTouch(SceneMovie& view, platform::TouchEvent& event) { view.routeTouch(event); }

void SceneMovie::sceneItemClick(SceneMovie& view, const SceneItemPtr& item, const DisplayPtr& object, Point,
                                TouchPhase phase) {
    view.clickItem(item, object, phase);
}

SceneItemPtr SceneMovie::itemInHand() const {
    const auto& held = EngineVars::inventoryItemInHand;
    return held ? held->item : nullptr;
}

// Starts the miss count again at each tick, so a flood means too many misses within one
// FLOOD_INTERVAL and not over the whole scene.
void SceneMovie::handleFloodTimer() { floodTicksCount_ = 0; }

// Finds the topmost item under a press or release. Hovering and moving end early. The first item
// that qualifies takes the touch and ends the walk, with a click on release and nothing more on
// press; if none does, the touch counts as a miss and may lead to punish.
void SceneMovie::routeTouch(platform::TouchEvent& event) {
    if (!_movie || !scene_) return;
    if (event.firstTouch(TouchPhase::HOVER)) return;
    const auto held = EngineVars::inventoryItemInHand;
    // Moves only carry the dragged icon: never a click, never a miss.
    if (const platform::Touch* moved = event.firstTouch(TouchPhase::MOVED)) {
        // Only an item being dragged follows the finger. One selected by a tap stays where it is,
        // but the move is swallowed all the same.
        if (held && held->state == UIInventoryItem::UI_INVENTORY_ITEM_STATE_MOVING) {
            stuffPoint = {moved->globalX, moved->globalY};
            if (held->inhandIcon) held->inhandIcon->setPosition(stuffPoint.x, stuffPoint.y);
            if (const auto& ps = held->particles()) {
                ps->setEmitterPosition(stuffPoint.x, stuffPoint.y);
                ps->setVisible(false);
                ps->setTouchable(false);
            }
        }
        return;
    }
    const platform::Touch* ended = event.firstTouch(TouchPhase::ENDED);
    const platform::Touch* began = event.firstTouch(TouchPhase::BEGAN);
    if (ended) touchEndPoint = {ended->globalX, ended->globalY};
    const Point pressPoint = began ? Point{began->globalX, began->globalY} : Point{};
    const std::string& HO = C().ITEM_TYPE_HIDDENOBJECT;
    // A copy: a click may change the children.
    const std::vector<DisplayPtr> children = _movie->children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        const DisplayPtr& child = *it;
        // Unnamed art stands for no item (the view's own bottom layer has no instance name).
        if (!child || child->name().empty()) continue;
        // The cheap bounds test first: most children are missed.
        const bool releasedOn = ended && Utils::hitTest(touchEndPoint, child.get(), true);
        const bool pressedOn = !releasedOn && began && Utils::hitTest(pressPoint, child.get(), true);
        if (!releasedOn && !pressedOn) continue;
        SceneItemPtr item = scene_->getItemByInstance(child->name());
        if (!item) continue;
        // A hidden object that is not on the current list lets the touch through to what lies
        // under it.
        if (item->type == HO && !listedInHO(*item)) continue;
        if (item->type == C().ITEM_TYPE_ANIMATION || item->type == C().ITEM_TYPE_BACKGROUND_ANIMATION) continue;
        // A hit needs an active item, shown or an area (which is shown transparent).
        if (!item->active() || !(item->visible || Consts::isTypeAnyActiveArea(item->type))) continue;
        if (releasedOn) {
            // The bottom layer only sends the held item back. With continue in place of return,
            // the touch still goes on to the miss handling below.
            if (item->id() == "bg_black") {
                EventManager::instance().fireActionWithType(C().ACTION_PUT_ITEM_BACK);
                continue;
            }
            floodTicksCount_ = 0;
            // A release that ends a panning of the scene is no click, yet it returns like one, so
            // it does not count as a miss either.
            if (!Scroller::instance()->isPanning())
                router().sceneItemClick(*this, item, child, touchEndPoint, TouchPhase::ENDED);
            return;
        }
        // A press on an item is no miss; the click ignores it.
        router().sceneItemClick(*this, item, child, pressPoint, TouchPhase::BEGAN);
        return;
    }
    // Releasing on bare art puts an item selected by a tap back. A dragged one is in the MOVING
    // state and is not handled here.
    if (ended && ended->isTouching(_movie.get()) && held &&
        held->state == UIInventoryItem::UI_INVENTORY_ITEM_STATE_SELECTED)
        EventManager::instance().fireActionWithType(C().ACTION_PUT_ITEM_BACK);
    // Press and release both come this way, so one missed tap adds 2. With a limit of 5 the third
    // missed tap within the interval brings the count to 6 and is punished. Counting goes on in
    // other scene types, but the limit applies to hidden-object scenes alone.
    floodTicksCount_ += 1;
    if (scene_->type != C().SCENE_TYPE_HIDDENOBJECT) return;
    const int limit = Variables::difficultNorm ? C().FLOOD_MAXIMAL_CLICKS_NORMAL : C().FLOOD_MAXIMAL_CLICKS_CASUAL;
    if (floodTicksCount_ > limit) punish();
}

// Locks touch for three seconds, shows a message and plays a particle burst. The burst is
// optional: if it cannot be made, the message and the lock still happen.
void SceneMovie::punish() {
    qx::debug::_trace("SCENE VIEW: click flood in", scene_ ? scene_->id() : std::string(), "- touch locked for 3 s");
    Locker::lockTouch();
    floodTicksCount_ = 0;
    EventManager::instance().fireMessageAction(C().MESSAGE_CLICKFLOOD);
    const std::string PARTICLE = "particle_click_flood";
    auto& ps = EngineVars::floodParticle;
    // The burst is kept in EngineVars and reused by later scenes. It is made again only when there
    // is none or the old one has been disposed.
    if (!ps || ps->isDisposed()) {
        ps.reset();
        const auto& assets = LibraryParser::applicationAssets();
        auto settings = assets ? assets->getXml(PARTICLE) : nullptr;
        const auto& library = EngineVars::interfaceLibrary;
        // The symbol is tested before the picture is fetched, so a library without it leads to the
        // trace below.
        auto texture = library && !library->isDisposed() && library->isImageSymbol(PARTICLE)
                           ? library->getImageTexture(PARTICLE)
                           : nullptr;
        std::string error = "no settings or interface picture \"" + PARTICLE + "\"";
        if (settings && texture) ps = platform::ParticleSystem::fromXml(settings.get(), texture, PARTICLE, &error);
        if (ps)
            ps->setTouchable(false);
        else
            qx::debug::_trace("SCENE VIEW: the click-flood burst is not made:", error);
    }
    if (ps) {
        EngineVars::animationPlace->addChild(ps);
        stuffPoint = {_movie ? _movie->width() / 2 : 0.0f, _movie ? _movie->height() / 2 : 0.0f};
        ps->setEmitterPosition(stuffPoint.x, stuffPoint.y);
        ps->start();
        // A reused burst may still be on the clock from the last time; the test avoids adding it
        // again.
        if (EngineVars::interfaceJuggler && !EngineVars::interfaceJuggler->contains(ps.get()))
            EngineVars::interfaceJuggler->add(ps);
    }
    Locker::lockTouchForTime(3);
    // Captures nothing and goes through EngineVars, so it works even when this view has been
    // closed within the three seconds. Without an interface clock it runs at once, so touch is not
    // left locked.
    auto end = [] {
        if (EngineVars::floodParticle) EngineVars::floodParticle->stop();
        Locker::unlockTouch();
    };
    if (EngineVars::interfaceJuggler)
        EngineVars::interfaceJuggler->delayedCall(end, 3);
    else
        end();
}

// Tells whether the item in hand hovers over something that reacts to items. It tests the icon's
// position against plain bounds and also leaves that point in stuffPoint.
bool SceneMovie::hasItemUnderInventory() {
    const auto held = EngineVars::inventoryItemInHand;
    if (!held || !held->inhandIcon || !_movie || !scene_) return false;
    stuffPoint = {held->inhandIcon->x(), held->inhandIcon->y()};
    const std::string& INTERACT = C().EVENT_ON_INTERACT;
    const auto& children = _movie->children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        DisplayObject* child = it->get();
        if (!child || child->name().empty()) continue;
        if (!child->hitTestBounds(child->globalToLocal(stuffPoint))) continue;
        auto item = scene_->getItemByInstance(child->name());
        // An inactive item or one without an interact event does not end the search, so a reacting
        // item beneath it is still found.
        if (item && item->active() && item->events->getEventById(INTERACT)) return true;
    }
    return false;
}

void SceneMovie::unsubscribe() {
    // A scene view listens on its root, a subscene view gets the controller's calls.
}

// ---------------------------------------------------------------------------------
// Clicks

namespace {

// A dragged item is sent back with the extra parameter "true", one selected by a tap without it.
// The parameter has to be on the action before it is fired.
void putItemBack(bool dragged) {
    if (!dragged) {
        EventManager::instance().fireActionWithType(C().ACTION_PUT_ITEM_BACK);
        return;
    }
    auto action = std::make_shared<Action>(C().ACTION_PUT_ITEM_BACK);
    action->addParameter("true");
    EventManager::instance().fireAction(action);
}

// The symbol of the picture a tapped item flies as: its "_hand" image, else its own.
std::string flyingSymbol(const SceneItem& item) {
    const auto& library = EngineVars::interfaceLibrary;
    if (!library || library->isDisposed()) return "";
    // The "_hand" picture must be an image, while the item's own symbol may be of another kind. An
    // empty result tells useHeldItem that nothing flies.
    if (library->isImageSymbol(item.id() + "_hand")) return item.id() + "_hand";
    return library->hasSymbol(item.id()) ? item.id() : "";
}

// The call is lost if the scene clock is purged in the meantime, as unload does, so a click does
// not fire into a closed scene. Without a clock it runs at once.
void fireAfterOnSceneClock(std::function<void()> fn, double seconds) {
    if (EngineVars::sceneJuggler)
        EngineVars::sceneJuggler->delayedCall(std::move(fn), seconds);
    else
        fn();
}

}  // namespace

// Carries out a finished tap on an item. A held item is applied first and usually ends the click.
// Otherwise hidden-object scenes handle finds and draggables, then the item's own click event
// follows after a short delay. Presses and inactive items leave at once, except that an inactive
// hidden object gets through to the checks of step 4.
void SceneMovie::clickItem(const SceneItemPtr& item, const DisplayPtr& object, TouchPhase phase) {
    // 1.
    if (!item || !scene_) return;
    if (!item->active() && item->type != C().ITEM_TYPE_HIDDENOBJECT) return;
    if (phase != TouchPhase::ENDED) return;
    // 2.
    const auto held = EngineVars::inventoryItemInHand;
    SceneItemPtr use;
    if (held) {
        use = held->item;
        // A scene object carried in the hand was hidden while dragged. Its art is shown again
        // before the use, so it is back in place if the target refuses it.
        if (use && use->type == C().ITEM_TYPE_DRAGGABLE) {
            held->setState(UIInventoryItem::UI_INVENTORY_ITEM_STATE_NORMAL);
            if (auto own = getChildByName(use->instance)) {
                own->setVisible(true);
                own->setTouchable(true);
            }
        }
    } else {
        EventManager::instance().fireActionWithType(C().ACTION_PUT_ITEM_BACK);
    }
    bool clickDropped = false;
    // 3.
    if (use) {
        const auto& events = *item->events;
        // A target that opens a scene or subscene takes no item: the use is skipped and the held
        // item stays in hand while the player moves on.
        const bool leadsElsewhere = events.hasActionInEvent(C().ACTION_LOAD_SUBSCENE, C().EVENT_ON_CLICK) ||
                                    events.hasActionInEvent(C().ACTION_LOAD_SCENE, C().EVENT_ON_CLICK) ||
                                    item->type == C().ITEM_TYPE_ACTIVE_TO_SUBSCENE;
        if (!leadsElsewhere) {
            interactingItem = item;
            // useHeldItem is true only for a refused use. So a refusal leaves the click alive for
            // the target, and an accepted use drops it.
            clickDropped = !useHeldItem(held, use, item, object);
            interactingItem = nullptr;
        }
        // With an item in hand the tap ends here, unless the target leads into a subscene; then it
        // goes on to the click event.
        if (!scene_->isItemEnteringToSubscene(*item)) return;
    }
    // 4.
    if (isHOSceneRecord(scene_) || isHOSubscene()) {
        // A draggable is sent to its taker and still gets its click event below.
        if (item->type == C().ITEM_TYPE_DRAGGABLE) {
            processDraggableClick(item);
        } else if (item->type == C().ITEM_TYPE_HIDDENOBJECT || item->type == C().ITEM_TYPE_BACKGROUND) {
            auto own = getChildByName(item->instance);
            // These returns end the whole tap: a hidden object or background of the other mode, or
            // without art, fires no click event and is not marked as used.
            if (!own || item->difficulty_norm != Variables::difficultNorm) return;
            if (item->type == C().ITEM_TYPE_HIDDENOBJECT) {
                if (!listedInHO(*item)) return;
                findHiddenObject(item, own);
            }
        }
    }
    // 5.
    if (!clickDropped) {
        // Held weakly, so an item that vanishes within the 0.1 s is simply skipped. clicked is set
        // before the event, so whatever the event runs already sees it.
        std::weak_ptr<SceneItem> weak = item;
        fireAfterOnSceneClock(
            [weak] {
                if (auto it = weak.lock()) {
                    it->clicked = true;
                    it->fireEvent(C().EVENT_ON_CLICK);
                }
            },
            0.1);
    }
    // 6.
    if (listedInHO(*item)) item->userInteracted = true;
}

// Applies the held item to the target. Returns true only when the target refuses, which tells
// clickItem to let the click go on; an accepted use gives false, even if its effect waits for the
// flight to end.
bool SceneMovie::useHeldItem(const std::shared_ptr<UIInventoryItem>& held, const SceneItemPtr& use,
                             const SceneItemPtr& target, const DisplayPtr& object) {
    if (target->type == C().ITEM_TYPE_STANDARD_INVENTORY) {
        EventManager::instance().fireActionWithType(C().ACTION_PUT_ITEM_BACK);
        return false;
    }
    // Only a tapped entry flies; its picture is made once the use is sure to fly.
    const bool tapped = held && held->state == UIInventoryItem::UI_INVENTORY_ITEM_STATE_SELECTED;
    const std::string symbol = tapped ? flyingSymbol(*use) : "";
    const bool flies = !symbol.empty();
    // With a flight ahead, the third argument is false and the interaction is asked for again with
    // true on landing. Without one it is true here, so the effect comes from this single call.
    if (!Scene::interact(use, target, !flies)) {
        putItemBack(held && held->state == UIInventoryItem::UI_INVENTORY_ITEM_STATE_MOVING);
        // The target's own reaction to a failed use has precedence; without one, the event goes to
        // the held item.
        if (target->events->getEventById(C().EVENT_ON_INTERACT_WRONG))
            EventManager::instance().fireItemEvent(C().EVENT_ON_INTERACT_WRONG, target);
        else
            EventManager::instance().fireItemEvent(C().EVENT_ON_INTERACT_WRONG, use);
        return true;
    }
    if (!flies) {
        EventManager::instance().fireActionWithType(C().ACTION_PUT_ITEM_BACK);
        return false;
    }
    DisplayPtr picture;
    // A picture that cannot be made does not stop the use: picture stays null, and the steps below
    // test it before touching it.
    try {
        picture = EngineVars::interfaceLibrary->createDisplay(symbol);
    } catch (const std::exception& e) {
        qx::debug::_trace("SCENE VIEW: the flying picture", symbol, "is not made:", e.what());
    }
    std::weak_ptr<UIInventoryItem> weakHeld = held;
    // Hides both icons of the inventory entry once the picture has taken over. The entry is held
    // weakly because it may be gone when the delay of 0.05 s is over.
    auto hide = [weakHeld] {
        if (auto h = weakHeld.lock()) {
            if (h->inhandIcon) h->inhandIcon->setVisible(false);
            if (h->slotIcon()) h->slotIcon()->setVisible(false);
        }
    };
    if (EngineVars::interfaceJuggler)
        EngineVars::interfaceJuggler->delayedCall(hide, 0.05);
    else
        hide();
    if (picture) {
        const auto& slot = held->slotIcon();
        // Starts at the slot's corner in stage coordinates. The picture is put on the stage
        // itself, so it can cross from the inventory into the scene without being bound to either.
        const Point from = slot ? slot->localToGlobal({0, 0}) : Point{};
        picture->setPosition(from.x, from.y);
        platform::Stage* stage = slot && slot->stage() ? slot->stage() : _movie ? _movie->stage() : nullptr;
        if (stage) stage->addChild(picture);
    }
    // Nothing else may be tapped or scripted during the flight. The landing callback is the
    // counterpart that opens both locks, so it has to run for each flight.
    Locker::lockTouch();
    Locker::lockActions();
    AnimationManager::animateApplyInventory(picture, object, [use, target, picture] {
        Locker::unlockActions();
        Locker::unlockTouch();
        // The locks are open by now, so actions started by the interaction are not held up by
        // them. The result decides how the item goes back: a refusal on landing uses the dragged
        // form, with its parameter.
        const bool fired = Scene::interact(use, target, true);
        putItemBack(!fired);
        if (picture) picture->removeFromParent(true);
    });
    return false;
}

// Takes a found object out of the scene and lets it fly to the list. The count and the sound
// follow at once, while the item-found action waits for the end of the flight.
void SceneMovie::findHiddenObject(const SceneItemPtr& item, const DisplayPtr& object) {
    const bool mode = Variables::difficultNorm;
    // A find in a subscene counts for the hidden-object scene behind it. With neither, the object
    // still flies but nothing is counted.
    std::shared_ptr<HOScene> reference = std::dynamic_pointer_cast<HOScene>(scene_);
    if (!reference && _bigBrother) reference = std::dynamic_pointer_cast<HOScene>(_bigBrother->scene());
    // 2-3.
    if (auto shadow = shadowOf(*item)) shadow->setVisible(false);
    // Where it stands on the stage (its position point, which a pivot moves off its origin).
    const Point origin = object->parent() ? object->parent()->localToGlobal({object->x(), object->y()})
                                          : Point{object->x(), object->y()};
    const auto& place = EngineVars::animationPlace;
    place->addChild(object);
    const Point kept = place->globalToLocal(origin);
    object->setPosition(kept.x, kept.y);
    // 4-5.
    EventManager::instance().fireActionWithType(C().ACTION_LOCK_BACK);
    // Both are held weakly, so a flight that outlasts the view or the item keeps neither alive.
    std::weak_ptr<SceneMovie> self = weak_from_this();
    std::weak_ptr<SceneItem> weakItem = item;
    AnimationManager::animateFoundHOItem(object, {683, 384}, {400, 768}, {}, [self, weakItem] {
        // Fired before the checks, so going back is allowed again even if the view was closed
        // during the flight.
        EventManager::instance().fireActionWithType(C().ACTION_UNLOCK_BACK);
        auto v = self.lock();
        auto it = weakItem.lock();
        if (!v || !it) return;
        // The view has one action object for its finds, so the id is written right before firing.
        v->actionItemFound->setParameter(0, it->id());
        EventManager::instance().fireAction(v->actionItemFound);
    });
    // 6.
    floodTicksCount_ = -1;
    // 7. The last find.
    if (reference && reference->foundCount == reference->getItemsForScene(mode).count() - 1) {
        // The test above reads foundCount before itemFound is told of this find, hence the minus
        // 1: of 12 objects, it holds at 11. Touch and the hint button then wait the same four
        // seconds.
        Locker::lockTouchForTime(4);
        EventManager::instance().fireActionWithType(C().ACTION_HIDE_BACK);
        auto show = [] { EventManager::instance().fireActionWithType(C().ACTION_SHOW_HINT_BUTTON); };
        if (EngineVars::interfaceJuggler)
            EngineVars::interfaceJuggler->delayedCall(show, 4);
        else
            show();
    }
    // 8-9. Opened from a scene that is no hidden-object scene, a find counts nothing.
    if (reference) reference->itemFound(item);
    Utils::firePlaySoundAction(getHOFoundClassName());
}

// Sends a tapped draggable to the first item of the record that accepts it. If nothing in the
// scene does, the tap has no effect here.
void SceneMovie::processDraggableClick(const SceneItemPtr& draggable) {
    if (!draggable || !scene_) return;
    SceneItemPtr taker;
    // The order of the record decides when several items would accept it. The draggable itself is
    // left out.
    for (const auto& it : scene_->items)
        if (it && it != draggable && it->canInteractWith(*draggable)) {
            taker = it;
            break;
        }
    if (!taker) return;
    auto own = getChildByName(draggable->instance);
    auto takerObject = getChildByName(taker->instance);
    // Shared by both ways of arriving, with and without a flight. It holds draggable, taker and
    // art strongly, so they last until the landing.
    auto land = [draggable, taker, own] {
        Scene::interact(draggable, taker, true);
        if (own) own->setVisible(false);
    };
    // Nothing to fly: it is taken at once.
    if (!own || !takerObject) {
        land();
        return;
    }
    Locker::lockTouch();
    AnimationManager::animateApplyDraggable(own, takerObject, [land] {
        // Touch is opened before the interaction, so the lock does not cover whatever the
        // interaction starts.
        Locker::unlockTouch();
        land();
    });
}

// ---------------------------------------------------------------------------------
// Scripted operations

SceneMovie::DisplayPtr SceneMovie::getChildByName(const std::string& name) const {
    // The empty name is ruled out first, because unnamed art would otherwise match an item that
    // has no instance name.
    return _movie && !name.empty() ? _movie->getChildByName(name) : nullptr;
}

// Changes the art and its shadow here and in the view behind, so a script in an open subscene also
// reaches the main scene. The record's visible flag is not written. Alpha is set to 1 even when
// hiding, which clears what an earlier fade left.
void SceneMovie::showHide(const std::string& itemId, bool show) {
    if (scene_)
        if (auto item = scene_->getItemById(itemId)) {
            if (auto object = getChildByName(item->instance)) {
                object->setAlpha(1);
                object->setVisible(show);
            }
            if (auto shadow = shadowOf(*item)) shadow->setVisible(show);
        }
    if (_bigBrother) _bigBrother->showHide(itemId, show);
}

void SceneMovie::activateDeactivate(const std::string& itemId, bool activate) {
    if (scene_)
        if (auto item = scene_->getItemById(itemId)) {
            // A hidden object of the other mode cannot be switched on by a script. The return also
            // keeps the call from the view behind.
            if (item->type == C().ITEM_TYPE_HIDDENOBJECT && item->difficulty_norm != Variables::difficultNorm &&
                !item->dualDifficulty) {
                item->setActive(false);
                return;
            }
            // Only the art's touch is switched here; the item's own active flag is left alone.
            if (auto object = getChildByName(item->instance)) object->setTouchable(activate);
        }
    if (_bigBrother) _bigBrother->activateDeactivate(itemId, activate);
}

// Fades art to an alpha and writes the goal into the record at once. Full alpha starts from 0,
// other goals start from the present value: from 0.8, a goal of 0.3 fades down, while a goal of 1
// first drops to 0. The view behind gets the same call first.
void SceneMovie::tweenFade(const std::string& name, double seconds, double alpha, bool lock) {
    if (!_movie) return;
    if (_bigBrother) _bigBrother->tweenFade(name, seconds, alpha, lock);
    auto object = getChildByName(name);
    if (!object) return;
    // Locked only after the art was found, so each lock taken here has the matching unlock in
    // finish.
    if (lock) {
        Locker::lockActions();
        Locker::lockTouch();
    }
    SceneItemPtr item = scene_ ? scene_->getItemByInstance(name) : nullptr;
    if (alpha == 1) {
        object->setAlpha(0);
        object->setVisible(true);
        if (item && item->active()) object->setTouchable(true);
    } else if (alpha == 0) {
        object->setVisible(true);
        // Switched off at the start and not at the end, so an item that is fading out can no
        // longer be clicked.
        if (item) item->setActive(false);
    }
    // Art of a subscene may belong to an item of the scene behind. That record is then the one to
    // keep the result.
    if (!item && _bigBrother && _bigBrother->scene()) item = _bigBrother->scene()->getItemByInstance(name);
    if (item) {
        if (alpha > 0) {
            // The record is changed before the fade has run, so a view rebuilt in the middle shows
            // the end state. For dynamic items the flag is written directly, without going through
            // setActive.
            item->visible = true;
            if (item->isDynamic) item->_active = true;
        }
        item->alpha = alpha;
    }
    const bool endVisible = alpha != 0;
    // Holds the art itself and not the view, so it can end a fade and release the locks after the
    // scene has been closed.
    auto finish = [object, lock, endVisible] {
        if (lock) {
            Locker::unlockActions();
            Locker::unlockTouch();
        }
        object->setVisible(endVisible);
    };
    auto clock = mainClock();
    if (!clock) {
        qx::debug::_trace("SCENE VIEW: no main clock, fade of", name, "done at once");
        object->setAlpha(float(alpha));
        finish();
        return;
    }
    // A length of 0 comes from runTime for negative or endless input, so the fade still ends and
    // finish runs.
    auto tween = clock->tween(object, runTime(seconds, name), platform::Transitions::linear);
    tween->fadeTo(alpha);
    tween->onComplete = finish;
}

// Names are matched exactly, case included; an unknown or empty one gives an even pace.
platform::Transition SceneMovie::easingFor(const std::string& name) {
    if (name == "easeIn") return platform::Transitions::easeIn;
    if (name == "easeOut") return platform::Transitions::easeOut;
    if (name == "easeInOut") return platform::Transitions::easeInOut;
    return platform::Transitions::linear;
}

// Reads pairs such as "x:+20,y:50,rotation:-90" into end values. Starting from x 100, y 10 and
// rotation 0 this gives x 120, y 50 and rotation -1.57. Unknown names and unreadable numbers are
// skipped, so those values keep their start.
SceneMovie::TweenValues SceneMovie::applyPropertyList(TweenValues v, const std::string& properties) {
    std::string rest = properties;
    while (!rest.empty()) {
        Utils::Token pair = Utils::getToken(rest, ',');
        rest = pair.string;
        Utils::Token nv = Utils::getToken(pair.token, ':');
        const std::string name = Utils::fullTrim(nv.token);
        const std::string text = Utils::fullTrim(nv.string);
        double* target = name == "x" ? &v.x
                         : name == "y" ? &v.y
                         : name == "rotation" ? &v.rotation
                         : name == "alpha" ? &v.alpha
                         : name == "scale" ? &v.scale
                                           : nullptr;
        if (!target) continue;
        // A leading sign makes the value a step from the present one: "x:-5" from 100 is 95, so a
        // negative end position cannot be written directly. Repeated pairs add up: "x:+10,x:+10"
        // moves by 20.
        const bool relative = !text.empty() && (text[0] == '+' || text[0] == '-');
        double number = qx::NumberText::parse(text);
        // An infinity ("1e999") would throw the object out of the picture just the same.
        if (!std::isfinite(number)) {
            qx::debug::_trace("SCENE VIEW: tween value is no number, kept the start value:", pair.token);
            continue;
        }
        // Degrees, whole ones only.
        if (name == "rotation") number = std::trunc(number) * M_PI / 180;
        *target = relative ? *target + number : number;
    }
    return v;
}

// Moves art on the scene clock and passes the same request to the view behind. Unlike tweenFade it
// needs that clock: without it, neither art nor record changes in this view. On the end,
// endEventId is run as a game event.
void SceneMovie::tween(const std::string& name, double seconds, const std::string& properties,
                       const std::string& ease, const std::string& endEventId) {
    if (!_movie) return;
    if (auto object = getChildByName(name); object && EngineVars::sceneJuggler) {
        // The start scale is read from scaleX alone, and the end value drives both axes, so art
        // with unequal scales becomes even.
        TweenValues start{object->x(), object->y(), object->rotation(), object->alpha(), object->scaleX()};
        TweenValues end = applyPropertyList(start, properties);
        if (scene_)
            if (auto item = scene_->getItemByInstance(object->name())) {
                // The end values go into the record before the move begins, so a rebuild shows the
                // art at its goal. The scale has no place there and is not kept.
                item->x = end.x;
                item->y = end.y;
                item->alpha = end.alpha;
                item->rotation = end.rotation;
            }
        auto t = EngineVars::sceneJuggler->tween(object, runTime(seconds, name), easingFor(ease));
        t->animate("x", end.x).animate("y", end.y).animate("rotation", end.rotation).animate("alpha", end.alpha);
        t->animate("scaleX", end.scale).animate("scaleY", end.scale);
        if (!endEventId.empty())
            t->onComplete = [endEventId] {
                auto action = std::make_shared<Action>(C().ACTION_RUN_GAME_EVENT);
                action->addParameter(endEventId);
                EventManager::instance().fireAction(action);
            };
    }
    if (_bigBrother) _bigBrother->tween(name, seconds, properties, ease, endEventId);
}

// Plays a movie once from its first frame and hides it afterwards. A second call for the running
// name is ignored, so locks and listener are not doubled; an unknown name leaves before anything
// is locked.
void SceneMovie::playAnimation(const std::string& name) {
    if (name == playingAnimation) return;
    auto movie = asMovie(getChildByName(name));
    if (!movie) return;
    playingAnimation = name;
    movie->setVisible(true);
    // The listener needs its own id to remove itself, but the id exists only after the listener is
    // added. The shared number bridges this, and 0 also marks the run as finished.
    auto listener = std::make_shared<platform::ListenerId>(0);
    std::weak_ptr<SceneMovie> self = weak_from_this();
    std::weak_ptr<Movie> weakMovie = movie;
    *listener = movie->addEventListener(Movie::LABEL_PASSED, [self, weakMovie, listener](platform::Event& e) {
        // The built-in last-frame label also marks a run carried past the end by one step.
        if (!isLastFrameLabel(e) || !*listener) return;
        auto m = weakMovie.lock();
        if (!m) return;
        m->removeEventListener(Movie::LABEL_PASSED, *listener);
        *listener = 0;
        m->stop();
        m->setVisible(false);
        Locker::unlockActions();
        // Actions are free at once, touch 1.5 s later. The name is cleared together with touch, so
        // until then the same animation cannot start again.
        auto release = [self] {
            if (auto v = self.lock()) v->playingAnimation = "";
            Locker::unlockTouch();
        };
        if (EngineVars::interfaceJuggler)
            EngineVars::interfaceJuggler->delayedCall(release, 1.5);
        else
            release();
    });
    // Taken after the listener is in place and before playing, so the end of even a very short
    // movie finds something that releases them.
    Locker::lockActions();
    Locker::lockTouch();
    movie->goToAndPlay(0);
}

// Applies a dragged item at a point by treating the topmost fitting item as clicked. Touchable art
// is required here, unlike in routeTouch, and the click goes through router() with phase ENDED, as
// clickItem ignores the others.
void SceneMovie::doIntercation(platform::Point point) {
    if (!_movie || !scene_) return;
    const std::vector<DisplayPtr> children = _movie->children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        const DisplayPtr& child = *it;
        if (!child->visible() || !child->touchable()) continue;
        // Tests the art itself and not just its bounds; a miss or an item without a record lets
        // the search go on below.
        if (!child->hitTest(child->globalToLocal(point))) continue;
        auto item = scene_->getItemByInstance(child->name());
        if (!item || !item->active()) continue;
        router().sceneItemClick(*this, item, child, point, platform::TouchPhase::ENDED);
        return;
    }
    // Nothing takes a dragged scene object: it goes back where it was.
    auto inHand = router().itemInHand();
    // Needed because the art of a dragged scene object is hidden while it is in the hand;
    // otherwise it would stay out of sight after a drop on nothing.
    if (inHand && inHand->type == C().ITEM_TYPE_DRAGGABLE)
        if (auto object = getChildByName(inHand->instance)) {
            object->setVisible(true);
            object->setTouchable(true);
        }
}

// ---------------------------------------------------------------------------------
// Hints, glints, show-all

bool SceneMovie::isHOOpened() const {
    // Walks from this view through the ones behind it, so the answer is also true in a plain
    // subscene opened over a hidden-object scene.
    for (const SceneMovie* v = this; v; v = v->_bigBrother.get())
        if (isHOSceneRecord(v->scene_)) return true;
    return false;
}

// Plays the pointer over an item and tells whether it could. useHint relies on false to try the
// next item, so hidden art, missing art and a missing symbol all give false with nothing added.
bool SceneMovie::showHint(const SceneItemPtr& item) {
    auto object = item ? getChildByName(item->instance) : nullptr;
    if (!object || !object->visible()) return false;
    const auto& library = EngineVars::interfaceLibrary;
    if (!library || !library->isMovieSymbol("mc_hint_animation")) {
        qx::debug::_trace("SCENE VIEW: no hint pointer \"mc_hint_animation\" in the interface library");
        return false;
    }
    EventManager::instance().fireActionWithType(C().ACTION_RESET_ZOOM);
    auto pointer = library->createMovie("mc_hint_animation");
    if (EngineVars::sceneJuggler) pointer->addToClock(EngineVars::sceneJuggler);
    pointer->setTouchable(false);
    // Both boxes are measured because the pointer's origin need not be its middle. A target from x
    // 200, 50 wide, has its centre at 225; a pointer box from -10, 60 wide, has its own at 20, so
    // the pointer is placed at 205.
    const platform::Rect target = object->getBounds(_movie.get());
    const platform::Rect own = pointer->getBounds(pointer.get());
    pointer->setPosition(target.x + target.width / 2 - (own.x + own.width / 2),
                         target.y + target.height / 2 - (own.y + own.height / 2));
    _movie->addChild(pointer);
    // Gone once it has shown its last frame (a step that carries it past the end too).
    std::weak_ptr<Movie> weak = pointer;
    pointer->addEventListener(Movie::LABEL_PASSED, [weak](platform::Event& e) {
        if (!isLastFrameLabel(e)) return;
        // The strong pointer keeps the movie alive through the three calls, since leaving parent
        // and clock may drop the last other owners.
        if (auto p = weak.lock()) {
            p->removeEventListeners(Movie::LABEL_PASSED);
            p->removeFromParent();
            p->removeFromClock();
        }
    });
    pointer->goToAndPlay(0);
    return true;
}

// Points at the first item in record order that is worth a hint and returns whether it did. While
// active hidden objects remain to be found, only they qualify; after that come listed items, their
// containers and items usable on others. Outside hidden-object scenes, it needs HINT_GLOW_ENABLED.
bool SceneMovie::useHint() {
    // Set before the checks, so even a use that finds nothing to show sets the waiting time.
    Variables::hint_timeout = EngineVars::HINT_TIME;
    const bool hoOpen = isHOOpened();
    if (!C().HINT_GLOW_ENABLED && !hoOpen) return false;
    if (!scene_ || !_movie) return false;
    const bool mode = Variables::difficultNorm;
    if (isHOSceneRecord(scene_) || (_bigBrother && isHOSceneRecord(_bigBrother->scene())))
        for (const auto& it : scene_->getNotFoundAndActiveObjectsNoHint()) {
            // Makes items hinted or touched earlier eligible again, otherwise an object not yet
            // found could get no second hint.
            it->hintShown = false;
            if (!it->found) it->userInteracted = false;
        }
    const bool onlyHO = hoOpen && scene_->hasNotFoundActiveHOItems();
    // A copy, so the walk stays valid even if the action fired by showHint changes the record.
    const std::vector<SceneItemPtr> items(scene_->items.begin(), scene_->items.end());
    for (const auto& item : items) {
        if (!item || item->found) continue;
        const bool ho = item->type == C().ITEM_TYPE_HIDDENOBJECT;
        if (hoOpen) {
            if (onlyHO && !ho) continue;
            // An item that is not on the list is not pointed at itself. The inner loop looks for
            // an active item that can be used on it and shows that one instead; the outer item is
            // passed over in either case.
            if (!onlyHO && !listedInHO(*item)) {
                // Reached only through an item that can be used on it; asking changes nothing.
                for (const auto& user : items) {
                    if (!user || user == item || !user->active()) continue;
                    if (!item->events->getEventForCondition(C().EVENT_ON_INTERACT, user->id())) continue;
                    if (!showHint(user)) continue;
                    user->userInteracted = false;
                    user->casualHintShow = true;
                    user->hintShown = false;
                    return true;
                }
                continue;
            }
            // A listed item that is no hidden object qualifies only if it lies in a container.
            if (!ho && item->containerId.empty()) continue;
        }
        SceneItemPtr candidate = item;
        // An inactive item that fits the mode cannot be clicked yet, so the hint moves to its
        // container. The container's flags are set to pass the filter below, but hintShown is not,
        // so one already pointed at is skipped.
        if (!onlyHO && !item->active() && !item->userInteracted && fitsMode(*item))
            if (auto container = scene_->getItemContainer(item)) {
                candidate = container;
                container->userInteracted = false;
                container->casualHintShow = true;
            }
        const bool candidateHO = candidate->type == C().ITEM_TYPE_HIDDENOBJECT;
        if (candidateHO && !listedInHO(*candidate)) continue;
        if (!candidate->casualHintShow || !candidate->active() || candidate->hintShown || candidate->userInteracted)
            continue;
        if (candidateHO && candidate->difficulty_norm != mode && !candidate->dualDifficulty) continue;
        if (!showHint(candidate)) continue;
        // Set only after the pointer was really shown; the next use then goes on to another item
        // unless the reset above clears the mark.
        candidate->hintShown = true;
        return true;
    }
    return false;
}

// Lets one item glint per call, in casual mode only. glintList is a queue: it is filled when empty
// and each call takes from the front, so repeated calls go round the items before one comes again.
void SceneMovie::doGlint() {
    if (Variables::difficultNorm || !_movie || !scene_) return;
    try {
        if (glintList.count() == 0)
            for (const auto& it : scene_->getGlintItems()) glintList.add(it);
        while (glintList.count() > 0) {
            SceneItemPtr front = glintList.getItem(0);
            DisplayPtr object = front && front->isGlintable() ? getChildByName(front->instance) : nullptr;
            if (!object) {
                // Items no longer glintable or without art are dropped and the next is tried.
                // Since each pass removes one entry, the loop ends even if none fits.
                glintList.remove(0, false);
                continue;
            }
            // The animation is given the item alone, so the art travels in its data field. unload
            // clears it there to let the art go.
            front->data = object;
            glintList.remove(0, false);
            AnimationManager::animateGlint(front);
            break;
        }
    } catch (const std::exception& e) {
        qx::debug::_trace("SCENE VIEW: glint skipped:", e.what());
    }
}

// Lights up the glint items at once, in either mode, and hides the cursor art three seconds later.
void SceneMovie::glowAll() {
    if (scene_ && _movie) {
        std::vector<SceneItemPtr> items;
        for (const auto& it : scene_->getGlintItems()) {
            if (auto object = getChildByName(it->instance))
                it->data = object;
            else
                it->data.reset();
            // Items without art are handed over as well, with data cleared so that art from an
            // earlier glint is not used.
            items.push_back(it);
        }
        AnimationManager::animateGlowAll(items);
    }
    if (!EngineVars::interfaceJuggler) return;
    std::weak_ptr<SceneMovie> self = weak_from_this();
    EngineVars::interfaceJuggler->delayedCall(
        [self] {
            // The call sits on the interface clock, which unload does not purge, so the view may
            // be gone or emptied by then.
            auto v = self.lock();
            if (!v || !v->_movie) return;
            for (const auto& child : v->_movie->children())
                if (child->name().find("_cursor") != std::string::npos) child->setVisible(false);
        },
        3.0);
}

// ---------------------------------------------------------------------------------
// Housekeeping

void SceneMovie::endInteractiveObjects() {
    if (!scene_) return;
    // isDestroyed is tested first, so an object is not ended twice when unload follows an earlier
    // teardown or runs again.
    for (const auto& it : scene_->items)
        if (auto interactive = std::dynamic_pointer_cast<InteractiveItem>(it))
            if (const auto& obj = interactive->object(); obj && !obj->isDestroyed)
                obj->destructor();
}

// Takes the view apart in an order that matters: first what moves the art, then the touch listener
// and the children, then the clock and the root. A repeated call is harmless, because _movie is
// null by then and the lists are empty.
void SceneMovie::unload() {
    for (const auto& a : backgoundAnimations)
        if (a) a->stop();
    // Their moves run on the main clock, which no unload purges.
    endInteractiveObjects();
    if (floodTimer) floodTimer->stop();
    if (_movie) {
        // Removed while _movie still exists; the id is then set to 0 so that a later initialize
        // would subscribe again.
        if (touchListener_) _movie->removeEventListener(platform::TouchEvent::TOUCH, touchListener_);
        touchListener_ = 0;
        for (const auto& child : _movie->children()) {
            // Children leave the clock before they are disposed below, so no tick can reach
            // disposed art.
            if (auto movie = asMovie(child)) movie->removeFromClock();
            if (auto ps = std::dynamic_pointer_cast<platform::ParticleSystem>(child)) {
                ps->stop();
                if (EngineVars::sceneJuggler) EngineVars::sceneJuggler->remove(ps.get());
            }
        }
        _movie->removeChildren(0, -1, true);
    }
    // Ends what is still waiting on the scene clock, including tweens and delayed clicks. Fades
    // are not affected, as they run on the main clock.
    if (EngineVars::sceneJuggler) EngineVars::sceneJuggler->purge();
    if (_movie) {
        if (_movie->parent()) _movie->removeFromParent(true);
        _movie.reset();
    }
    // Whatever still holds this view or the scene's items (the world lives on until the
    // next game) must not keep the closed scene's art, and with it the library's atlases.
    backgoundAnimations.clear();
    backgroundExceptions.clear();
    glintList.clear();
    if (scene_)
        for (const auto& it : scene_->items)
            if (it && (std::any_cast<DisplayPtr>(&it->data) || std::any_cast<ContainerPtr>(&it->data)))
                it->data.reset();
}

// Puts the movies under a container back on a clock; without a container it starts at the root.
// Plain containers are searched further, a movie is not entered.
void SceneMovie::returnToJuggler(const std::shared_ptr<platform::AnimationClock>& clock, ContainerPtr container) {
    if (!clock) return;
    if (!container) container = _movie;
    if (!container) return;
    for (const auto& child : container->children()) {
        // A movie drives the movies of its own layers: on the clock too, they would run twice as fast.
        if (auto movie = asMovie(child)) {
            // The test makes repeated calls possible without adding a movie twice.
            if (!clock->contains(movie.get())) movie->addToClock(clock);
        } else if (auto c = std::dynamic_pointer_cast<DisplayObjectContainer>(child)) {
            returnToJuggler(clock, c);
        }
    }
}

// Restarts the first background loop whose movie bears the name, from its first frame. Only movies
// that startBackgroundAnimation has registered are found; other names do nothing.
void SceneMovie::playBgAnimation(const std::string& name) {
    for (const auto& a : backgoundAnimations)
        if (a && a->movie() && a->movie()->name() == name) {
            a->goToAndPlay(0);
            return;
        }
}
