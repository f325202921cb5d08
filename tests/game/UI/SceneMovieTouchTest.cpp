// Touches on a scene view: what reaches an item, what counts as a miss, the click-flood
// punishment, and what a click does with the item in hand, a hidden object or a draggable.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AnimationManager.h"
#include "Core/EngineVars.h"
#include "Core/EventEx.h"
#include "Core/EventManager.h"
#include "Core/HOScene.h"
#include "Core/Locker.h"
#include "Core/Variables.h"
#include "Interactive/InteractiveAbstractClass.h"
#include "Scroller.h"
#include "UI/SceneMovie.h"
#include "UI/UIInventoryItem.h"
#include "platform/anim/Library.h"
#include "platform/assets/AssetStore.h"
#include "platform/display/Quad.h"
#include "platform/display/Stage.h"
#include "platform/particles/ParticleSystem.h"
#include "utils/LibraryParser.h"
#include "game/InterfaceFixture.h"
#include "support/BuiltContent.h"
#include "support/Touches.h"

using platform::Point;
using platform::TouchPhase;

namespace {

// Tests arrange a scene with item() or hidden(), hand it to the view with build(), send touches,
// and let step() run delayed calls and flights. Results are read from `fired`, where the two
// listeners write actions and events in the order they arrive, and from Locker and the miss
// counter. Much of the state is global (EngineVars, Variables, Locker, Scroller), so SetUp and
// TearDown both reset it.
class SceneMovieTouchTest : public WithInterfaceLibrary<> {
public:
    static void SetUpTestSuite() {
        WithInterfaceLibrary::SetUpTestSuite();
        // Loaded once and shared by the tests of the suite; SetUp hands it to the parser and the
        // animation manager, and TearDown takes it back from them.
        assets = qftest::loadedAppFolder("particles");
        ASSERT_TRUE(assets);
    }
    static void TearDownTestSuite() {
        WithInterfaceLibrary::TearDownTestSuite();
        assets.reset();
    }

    void SetUp() override {
        WithInterfaceLibrary::SetUp();
        // The resets come first because they would undo the assignments below them.
        EngineVars::resetToDefaults();
        Variables::resetToDefaults();
        EngineVars::sceneJuggler = sceneClock;
        EngineVars::interfaceJuggler = uiClock;
        // The defaults just restored leave the game without its interface library.
        EngineVars::interfaceLibrary = library;
        // A third clock, the stage's own. step() advances only the scene and interface clocks.
        InteractiveAbstractClass::mainJuggler = stage->clock();
        LibraryParser::setApplicationAssets(assets);
        AnimationManager::setApplicationAssets(assets);
        // Locks are global, and several tests end in or pass through a locked state, so a lock
        // left over would spoil the next case.
        Locker::resetTouchLocks();
        Locker::resetActionLocks();
        stage->addChild(EngineVars::animationPlace);
        // An action is logged by its type, with " true" added when its first parameter is "true".
        // That is how "put_item_back true", the animated return, differs from a plain
        // "put_item_back".
        listener = EventManager::instance().addEventListener(EventManager::ON_ACTION, [this](platform::Event& e) {
            if (auto* ex = e.as<EventEx>())
                if (auto a = ex->action()) fired.push_back(a->type + (a->getParameter(0) == "true" ? " true" : ""));
        });
        // An event is logged as owner and event id, such as "lamp.on_click". The id comes from the
        // GameEvent if there is one, otherwise from the event itself; a sender without an idable
        // gives "?".
        eventListener = EventManager::instance().addEventListener(EventManager::ON_EVENT, [this](platform::Event& e) {
            auto* ex = e.as<EventEx>();
            if (!ex) return;
            auto* owner = ex->sender.idable();
            const std::string id = ex->gameEvent() ? ex->gameEvent()->id() : ex->eventId();
            fired.push_back((owner ? owner->id() : std::string("?")) + "." + id);
        });
    }
    void TearDown() override {
        // The listeners capture `this`, so they must go before the fixture does. Removing them
        // first also keeps the unloading below out of the log.
        EventManager::instance().removeEventListener(EventManager::ON_ACTION, listener);
        EventManager::instance().removeEventListener(EventManager::ON_EVENT, eventListener);
        // The view is null when fresh() has just run, as it has at the end of each table test.
        if (view && view->movie()) view->unload();
        AnimationManager::purge();
        // fresh() replaces the stage, root and scene but keeps these two clocks, so whatever a
        // case left on them has to be dropped here or it would run in the next case.
        sceneClock->purge();
        uiClock->purge();
        // The Scroller is a singleton. Only the pan case switches its input on, and its surface
        // must not stay bound after that case.
        if (auto& s = *Scroller::instance(); s.userInputEnabled()) {
            s.reset();
            s.unbind();
        }
        // EngineVars still points at this fixture's clocks and held entry; resetting it keeps them
        // from reaching the next test.
        EngineVars::resetToDefaults();
        Variables::resetToDefaults();
        Locker::resetTouchLocks();
        Locker::resetActionLocks();
        LibraryParser::setApplicationAssets(nullptr);
        AnimationManager::setApplicationAssets(nullptr);
        InteractiveAbstractClass::mainJuggler.reset();
        WithInterfaceLibrary::TearDown();
    }

    // An item with its art: a square at (x, y) in the scene's root.
    SceneItemPtr item(const std::string& id, const std::string& type, float x, float y, float size = 100) {
        // The art's name, the item's id and its instance are the same string, so
        // root->getChildByName(id) finds the art. (x, y) is the top left corner: at (100, 100)
        // with size 100 the square ends at (200, 200) and its middle is (150, 150). An item added
        // later lies above the earlier ones.
        auto it = std::make_shared<SceneItem>(id);
        it->type = type;
        it->instance = id;
        it->casualHintShow = true;
        scene->addItem(it);
        auto art = std::make_shared<platform::Sprite>();
        art->setName(id);
        art->addChild(std::make_shared<platform::Quad>(size, size, 0x808080));
        art->setPosition(x, y);
        root->addChild(art);
        return it;
    }
    static void onEvent(const SceneItemPtr& it, const std::string& id, const std::string& condition = "",
                        const std::string& actionType = "") {
        // For on_interact the condition is the id of the item the target accepts, such as
        // "key_floor". Empty strings leave the condition or the action out; an event without an
        // action is still logged when it fires.
        auto ev = std::make_shared<GameEvent>(id);
        if (!condition.empty()) ev->conditions.add(condition);
        if (!actionType.empty()) ev->addAction(std::make_shared<Action>(actionType));
        it->events->addEvent(ev);
    }
    void build() {
        // The view gets its movie and scene, and the root its place on the stage, before
        // initialize() runs. Tests add their items before this call; hold() may come before or
        // after it.
        view = std::make_shared<SceneMovie>();
        view->setMovie(root);
        view->setScene(scene);
        stage->addChild(root);
        view->initialize();
    }
    void hoScene() {
        // Replaces the scene, so call it before item() or hidden(): items added earlier would stay
        // with the discarded scene.
        scene = std::make_shared<HOScene>();
        scene->type = "hiddenobject";
    }
    // A hidden object of the current mode, on the list.
    SceneItemPtr hidden(const std::string& id, float x, float y) {
        // The square is 50 wide, so one at (100, 100) is tapped in the middle at (125, 125). The
        // mode is read here, so a test that changes difficultNorm must do it first. The kind
        // matches the id put on the list.
        auto it = item(id, "hiddenobject", x, y, 50);
        it->kind = id;
        it->difficulty_norm = Variables::difficultNorm;
        EngineVars::visibleItemsInHO.add(std::make_shared<IdableObject>(id));
        return it;
    }
    // The entry in the hand: tapped in the drawer (SELECTED) or dragged (MOVING).
    std::shared_ptr<UIInventoryItem> hold(const SceneItemPtr& it, const std::string& state) {
        // The held item is usually a bare SceneItem that belongs to no scene. The slot and the
        // in-hand icon both go on the stage, so take a pictures() count after this call. The icon
        // starts at (0, 0); the entry is returned so that a test can move it.
        auto entry = std::make_shared<UIInventoryItem>();
        entry->item = it;
        auto slot = std::make_shared<platform::Sprite>();
        slot->addChild(std::make_shared<platform::Quad>(70, 70));
        slot->setPosition(300, 650);
        stage->addChild(slot);
        entry->setSlotIcon(slot);
        entry->inhandIcon = std::make_shared<platform::Sprite>();
        stage->addChild(entry->inhandIcon);
        entry->state = state;
        EngineVars::inventoryItemInHand = entry;
        return entry;
    }

    void touch(TouchPhase phase, Point p) {
        // Calls the view's handler directly rather than dispatching through the stage, so a case
        // depends only on how the view looks up what is under the point.
        platform::TouchEvent e({qftest::touchAt(phase, p, root)});
        view->handleSceneTouch(e);
    }
    void tap(Point p) {
        // Two separate events, which is why a tap on nothing counts as two misses.
        touch(TouchPhase::BEGAN, p);
        touch(TouchPhase::ENDED, p);
    }
    void step(double seconds) {
        // Rounds to whole ticks: 2.05 * 100 comes out just under 205 in floating point, and a
        // plain cast would give 204. Advancing in ticks keeps the two clocks within 0.01 s of each
        // other.
        for (int n = int(seconds * 100 + 0.5); n > 0; --n) {
            sceneClock->advanceTime(0.01);
            uiClock->advanceTime(0.01);
        }
    }
    // A new view for the next case of a table.
    void fresh() {
        // Order matters: TearDown needs the old view to unload it, and SetUp attaches the
        // animation layer and main clock to the new stage. The log is cleared between them so that
        // nothing from the old case is left in it.
        TearDown();
        view.reset();
        root = std::make_shared<platform::DisplayObjectContainer>();
        scene = std::make_shared<Scene>();
        scene->type = "quest";
        stage = std::make_shared<platform::Stage>();
        fired.clear();
        SetUp();
    }
    // What stands on the stage apart from particle trails.
    int pictures() const {
        int n = 0;
        // Only direct children of the stage count. A failed cast gives null, and its negation adds
        // one. Particle systems are left out so that a trail does not upset a before and after
        // comparison.
        for (const auto& c : stage->children()) n += !std::dynamic_pointer_cast<platform::ParticleSystem>(c);
        return n;
    }
    bool firedHas(const std::string& what) const {
        return std::find(fired.begin(), fired.end(), what) != fired.end();
    }
    std::string joined() const {
        // Gives the log in order, for example "put_item_back | lamp.on_click". An empty string
        // means that nothing fired, so comparing the whole text also catches extra events.
        std::string s;
        for (const auto& f : fired) s += (s.empty() ? "" : " | ") + f;
        return s;
    }

    static inline std::shared_ptr<platform::AssetStore> assets;
    std::shared_ptr<platform::Stage> stage = std::make_shared<platform::Stage>();
    std::shared_ptr<platform::AnimationClock> sceneClock = std::make_shared<platform::AnimationClock>();
    std::shared_ptr<platform::AnimationClock> uiClock = std::make_shared<platform::AnimationClock>();
    std::shared_ptr<platform::DisplayObjectContainer> root = std::make_shared<platform::DisplayObjectContainer>();
    // A quest scene by default; hoScene() swaps it for a hidden object scene.
    ScenePtr scene = [] {
        auto s = std::make_shared<Scene>();
        s->type = "quest";
        return s;
    }();
    std::shared_ptr<SceneMovie> view;
    std::vector<std::string> fired;
    platform::ListenerId listener = 0, eventListener = 0;
};

}  // namespace

// Each row is arranged before build(), so its items are in the scene when the view initializes,
// and fresh() then clears the way for the next row.
TEST_F(SceneMovieTouchTest, RoutingOfPressesReleasesAndMisses) {
    struct Case {
        const char* name;
        std::function<void(SceneMovieTouchTest&)> arrange;
        std::function<void(SceneMovieTouchTest&)> act;
        std::function<void(SceneMovieTouchTest&)> check;
    } cases[] = {
        {"a hover changes nothing",
         [](auto& t) { t.item("lamp", "clickable_item", 100, 100); },
         [](auto& t) { t.touch(TouchPhase::HOVER, {150, 150}); },
         [](auto& t) {
             EXPECT_EQ(t.view->floodTicksCount_, 0);
             EXPECT_TRUE(t.fired.empty()) << t.joined();
         }},
        {"the view's bottom layer is no item: two misses, a tapped entry goes back",
         [](auto& t) { t.hold(std::make_shared<SceneItem>("key_floor"), "SELECTED"); },
         [](auto& t) { t.tap({900, 500}); },
         [](auto& t) {
             // The press and the release each add one, yet the entry is sent back only once.
             EXPECT_EQ(t.view->floodTicksCount_, 2);
             EXPECT_EQ(t.joined(), "put_item_back");
         }},
        {"a script's bg_black puts the item back and lets the item below be clicked",
         [](auto& t) {
             t.item("lamp", "clickable_item", 100, 100);
             // Added last and 1366 wide, so it covers the lamp and is met first.
             t.item("bg_black", "clickable_item", 0, 0, 1366);
         },
         [](auto& t) {
             t.tap({150, 150});
             // Just past the 0.1 s that on_click waits after a tap.
             t.step(0.11);
         },
         [](auto& t) {
             // One put_item_back comes from bg_black, the other from the lamp's click, which
             // empties the hand first as in the plain click case. Neither the press nor the
             // release counts as a miss.
             EXPECT_EQ(t.joined(), "put_item_back | put_item_back | lamp.on_click");
             EXPECT_EQ(t.view->floodTicksCount_, 0);
         }},
        {"a release during a pan clicks nothing and zeroes the counter",
         [](auto& t) { t.item("lamp", "clickable_item", 100, 100); },
         [](auto& t) {
             // Starts above zero so that the zero in the check proves a reset. The 0.2 s stepped
             // below is too short for the one-second timer to have done it.
             t.view->floodTicksCount_ = 3;
             auto& s = *Scroller::instance();
             auto place = std::make_shared<platform::DisplayObjectContainer>();
             auto surface = std::make_shared<platform::DisplayObjectContainer>();
             surface->addChild(std::make_shared<platform::Quad>(1366, 768));
             place->addChild(surface);
             t.stage->addChild(place);
             s.intialize(surface, t.sceneClock);
             s.setUserInputEnabled(true);
             // Zoomed in, so that a drag pans.
             s.setScale(2);
             // Leaves 300 pixels hidden on the left, so the 60 pixel drag to the right has room to
             // pan.
             surface->setPosition(-300, -200);
             // Feeds the Scroller alone. The previous position is filled in because a drag is the
             // difference between the two points.
             auto send = [&s](TouchPhase phase, Point at, Point prev) {
                 platform::Touch touch;
                 touch.phase = phase;
                 touch.globalX = at.x;
                 touch.globalY = at.y;
                 touch.previousGlobalX = prev.x;
                 touch.previousGlobalY = prev.y;
                 platform::TouchEvent e({touch});
                 s.onSlaveTouch(e);
             };
             send(TouchPhase::BEGAN, {500, 300}, {500, 300});
             send(TouchPhase::MOVED, {560, 300}, {500, 300});
             // A failed ASSERT leaves only this lambda; the row's check still runs.
             ASSERT_TRUE(s.isPanning());
             // The view sees just the release; the press and the move went to the Scroller. The
             // wait that follows is twice the click delay, so a click that got through would show
             // in the log.
             t.touch(TouchPhase::ENDED, {150, 150});
             t.step(0.2);
         },
         [](auto& t) {
             EXPECT_EQ(t.view->floodTicksCount_, 0);
             EXPECT_FALSE(t.firedHas("lamp.on_click")) << t.joined();
         }},
        {"an unlisted hidden object lets the tap through to the item below",
         [](auto& t) {
             t.hoScene();
             t.item("lamp", "clickable_item", 100, 100);
             auto cup = t.item("ho_cup", "hiddenobject", 100, 100);
             // Its kind is never put on visibleItemsInHO, unlike what hidden() does, so the cup
             // above the lamp is not a target.
             cup->kind = "cup";
         },
         [](auto& t) {
             t.tap({150, 150});
             t.step(0.11);
         },
         [](auto& t) { EXPECT_TRUE(t.firedHas("lamp.on_click")) << t.joined(); }},
        {"inactive and hidden items are passed over; an area at alpha 0 is hit",
         [](auto& t) {
             // Lies lowest, with the two lamps on the same square above it. Its click shows that
             // both were skipped and that hiding does not rule out an active_area.
             t.item("area", "active_area", 100, 100)->visible = false;
             t.item("hidden_lamp", "clickable_item", 100, 100)->visible = false;
             t.item("off_lamp", "clickable_item", 100, 100)->setActive(false);
         },
         [](auto& t) {
             t.tap({150, 150});
             t.step(0.11);
         },
         [](auto& t) {
             EXPECT_EQ(t.joined(), "put_item_back | area.on_click");
             EXPECT_EQ(t.root->getChildByName("area")->alpha(), 0) << "areas are shown transparent";
         }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange(*this);
        build();
        c.act(*this);
        c.check(*this);
        fresh();
    }
}

TEST_F(SceneMovieTouchTest, FastMissesArePunishedInHiddenObjectScenesOnly) {
    struct Case {
        const char* name;
        bool ho;
        bool normal;
        // Counts presses, not misses. Each earlier press also had a release, so the third press is
        // miss 2 * 2 + 1 = 5 and the fifth is miss 4 * 2 + 1 = 9.
        int pressesToPunish;  // 0: never
    } cases[] = {
        {"normal mode: the third press", true, true, 3},
        {"casual mode: the fifth press", true, false, 5},
        {"a quest scene never", false, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set again for each row, since fresh() restores the defaults.
        Variables::difficultNorm = c.normal;
        if (c.ho) hoScene();
        build();
        int presses = 0;
        // No time is stepped between touches, so the one-second timer cannot zero the counter.
        // Twelve presses are well past both limits and end the quest row, which never locks.
        for (; presses < 12 && !Locker::touchLocked(); ++presses) {
            touch(TouchPhase::BEGAN, {900, 500});
            if (Locker::touchLocked()) {
                // The break skips the loop's own increment, so the press that locked is counted
                // here.
                ++presses;
                break;
            }
            touch(TouchPhase::ENDED, {900, 500});
        }
        if (c.pressesToPunish == 0) {
            EXPECT_FALSE(Locker::touchLocked());
            EXPECT_FALSE(firedHas("show_message"));
        } else {
            EXPECT_EQ(presses, c.pressesToPunish);
            EXPECT_TRUE(firedHas("show_message"));
            auto burst = EngineVars::floodParticle;
            ASSERT_TRUE(burst);
            EXPECT_EQ(burst->parent(), EngineVars::animationPlace.get());
            EXPECT_TRUE(burst->isEmitting());
            EXPECT_FLOAT_EQ(burst->emitterX(), root->width() / 2);
            // 2.9 s and then 3.1 s in total: checking on both sides of the 3 s mark avoids
            // depending on the exact tick.
            step(2.9);
            EXPECT_TRUE(Locker::touchLocked());
            step(0.2);
            EXPECT_FALSE(Locker::touchLocked()) << "free after 3 s";
            EXPECT_FALSE(burst->isEmitting());
        }
        fresh();
    }
}

TEST_F(SceneMovieTouchTest, TheMissCounterFollowsTheFloodTimerAndFinds) {
    hoScene();
    hidden("ho_cup", 100, 100);
    build();
    tap({900, 500});
    // One tap on nothing, press and release.
    EXPECT_EQ(view->floodTicksCount_, 2);
    step(1.0);
    EXPECT_EQ(view->floodTicksCount_, 0) << "the timer zeroes it every second";
    // The counter is at 0 before this tap, so the find takes it below zero.
    tap({125, 125});
    EXPECT_EQ(view->floodTicksCount_, -1) << "a find allows one more miss";
}

TEST_F(SceneMovieTouchTest, AnItemUnderTheDraggedIconCountsWhileActiveWithAnInteractionEvenHidden) {
    auto chest = item("chest", "clickable_item", 100, 100);
    // The condition names the held item, which makes the chest a target; the lamp below has no
    // on_interact.
    onEvent(chest, "on_interact", "key_floor");
    item("lamp", "clickable_item", 400, 100);
    build();
    EXPECT_FALSE(view->hasItemUnderInventory()) << "nothing held";
    auto held = hold(std::make_shared<SceneItem>("key_floor"), "MOVING");
    // Inside the chest's square, which runs from (100, 100) to (200, 200). The icon's position is
    // what gets tested, not a touch.
    held->inhandIcon->setPosition(150, 150);
    // Hides the art only. The item stays active, and that is what counts.
    root->getChildByName("chest")->setVisible(false);
    EXPECT_TRUE(view->hasItemUnderInventory());
    chest->setActive(false);
    EXPECT_FALSE(view->hasItemUnderInventory());
    held->inhandIcon->setPosition(450, 150);
    EXPECT_FALSE(view->hasItemUnderInventory()) << "the lamp takes nothing";
}

TEST_F(SceneMovieTouchTest, ClicksWithAndWithoutAnItemInHand) {
    struct Case {
        const char* name;
        std::function<void(SceneMovieTouchTest&)> arrange;
        std::function<void(SceneMovieTouchTest&)> act;
        // The complete log at the end of the row, in order. Checks inside `act` look at the
        // moments in between.
        const char* expected;
    } cases[] = {
        {"a press does nothing",
         [](auto& t) { t.item("lamp", "clickable_item", 100, 100); },
         [](auto& t) {
             t.touch(TouchPhase::BEGAN, {150, 150});
             // Twice the click delay, so the empty log shows that the press started nothing.
             t.step(0.2);
         },
         ""},
        {"nothing held: the hand is emptied at once, on_click 0.1 s later",
         [](auto& t) { t.item("lamp", "clickable_item", 100, 100); },
         [](auto& t) {
             t.tap({150, 150});
             EXPECT_EQ(t.joined(), "put_item_back");
             t.step(0.11);
         },
         "put_item_back | lamp.on_click"},
        {"a tapped item flies onto the right target; on_interact when it lands, no on_click",
         [](auto& t) {
             onEvent(t.item("chest", "clickable_item", 100, 100), "on_interact", "key_floor");
             t.hold(std::make_shared<SceneItem>("key_floor"), "SELECTED");
         },
         [](auto& t) {
             // Taken after hold() has put its slot and icon on the stage, so the one extra picture
             // can only be the flying one.
             const int before = t.pictures();
             t.tap({150, 150});
             // The use is not reported until landing, and both locks hold meanwhile.
             EXPECT_TRUE(t.fired.empty()) << t.joined();
             EXPECT_TRUE(Locker::touchLocked() && Locker::actionsLocked());
             EXPECT_EQ(t.pictures(), before + 1) << "the picture flies on the stage";
             t.step(1.5);
             EXPECT_FALSE(Locker::touchLocked() || Locker::actionsLocked());
             EXPECT_EQ(t.pictures(), before) << "and goes when it has landed";
         },
         "chest.on_interact | put_item_back"},
        {"a tapped wrong item: the target's on_interact_wrong",
         [](auto& t) {
             // Has no on_interact, so the key does not fit. Compare the dragged case below, where
             // the event comes from the held item instead.
             onEvent(t.item("chest", "clickable_item", 100, 100), "on_interact_wrong");
             t.hold(std::make_shared<SceneItem>("key_floor"), "SELECTED");
         },
         [](auto& t) {
             const int before = t.pictures();
             t.tap({150, 150});
             EXPECT_EQ(t.pictures(), before) << "no picture is left behind";
             t.step(0.2);
         },
         "put_item_back | chest.on_interact_wrong"},
        {"a dragged wrong item goes back animated; the held item's on_interact_wrong",
         [](auto& t) {
             t.item("chest", "clickable_item", 100, 100);
             t.hold(std::make_shared<SceneItem>("key_floor"), "MOVING");
         },
         [](auto& t) { t.view->doIntercation({150, 150}); },
         "put_item_back true | key_floor.on_interact_wrong"},
        {"a dragged right item: on_interact at once",
         [](auto& t) {
             onEvent(t.item("chest", "clickable_item", 100, 100), "on_interact", "key_floor");
             t.hold(std::make_shared<SceneItem>("key_floor"), "MOVING");
         },
         [](auto& t) {
             t.view->doIntercation({150, 150});
             // Long enough for a delayed on_click to show up; the expected log has none.
             t.step(0.2);
         },
         "chest.on_interact | put_item_back"},
        {"held over an exit: nothing happens",
         [](auto& t) {
             // If the exit's click ran, the log would show door.on_click; it stays empty and the
             // item stays in the hand.
             onEvent(t.item("door", "active_to_scene", 100, 100), "on_click", "", "load_scene");
             t.hold(std::make_shared<SceneItem>("key_floor"), "SELECTED");
         },
         [](auto& t) {
             t.tap({150, 150});
             t.step(0.2);
             EXPECT_TRUE(EngineVars::inventoryItemInHand);
         },
         ""},
        {"held over a subscene entrance: no use, the entrance opens",
         [](auto& t) {
             // The condition matches the held key, yet the entrance type wins: the log has
             // on_click, no on_interact and no put_item_back.
             onEvent(t.item("drawer", "active_to_subscene", 100, 100), "on_interact", "key_floor");
             t.hold(std::make_shared<SceneItem>("key_floor"), "SELECTED");
         },
         [](auto& t) {
             t.tap({150, 150});
             t.step(0.11);
         },
         "drawer.on_click"},
        {"held over an item to pick up: the held item goes back, nothing is picked up",
         [](auto& t) {
             t.item("coin", "standart_inventory", 100, 100);
             t.hold(std::make_shared<SceneItem>("key_floor"), "SELECTED");
         },
         [](auto& t) {
             t.tap({150, 150});
             // Past the 0.1 s delay, so a coin.on_click would have been logged.
             t.step(0.2);
         },
         "put_item_back"},
        {"a draggable no item takes: the empty hand and its on_click",
         [](auto& t) {
             t.hoScene();
             t.item("stool", "draggable", 100, 100);
         },
         [](auto& t) {
             t.tap({150, 150});
             // As long as the whole flight in the next case, so a flight onto a taker would have
             // ended by now.
             t.step(1.6);
         },
         "put_item_back | stool.on_click"},
        {"a draggable taken flies; the taker's on_interact when it lands, the draggable hides",
         [](auto& t) {
             t.hoScene();
             t.item("stool", "draggable", 100, 100);
             // The taker's condition is the draggable's id, the same way a target names an
             // inventory item.
             onEvent(t.item("shelf", "clickable_item", 600, 100), "on_interact", "stool");
         },
         [](auto& t) {
             t.tap({150, 150});
             EXPECT_TRUE(Locker::touchLocked());
             // Still in the air at 1.3 s; the 0.3 s below brings the total to 1.6 s, by which time
             // it has landed.
             t.step(1.3);
             EXPECT_EQ(t.joined(), "put_item_back | stool.on_click") << "on_click while it flies";
             t.step(0.3);
             EXPECT_FALSE(Locker::touchLocked());
             EXPECT_FALSE(t.root->getChildByName("stool")->visible());
         },
         "put_item_back | stool.on_click | shelf.on_interact"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange(*this);
        build();
        c.act(*this);
        EXPECT_EQ(joined(), c.expected);
        fresh();
    }
}

TEST_F(SceneMovieTouchTest, TheLastFindEndsTheSearch) {
    hoScene();
    hidden("ho_cup", 100, 100);
    hidden("ho_ring", 400, 100);
    build();
    auto ho = std::static_pointer_cast<HOScene>(scene);
    tap({125, 125});
    // Another object is still to be found, so there is no hide_back and touches stay free.
    EXPECT_EQ(joined(), "put_item_back | lock_back | play_sound");
    EXPECT_FALSE(Locker::touchLocked());
    EXPECT_EQ(root->getChildByName("ho_cup"), nullptr) << "it flies in the animation layer";
    // Just past the 2 s after which the find is reported.
    step(2.05);
    EXPECT_TRUE(firedHas("unlock_back") && firedHas("item_found") && firedHas("ho_cup.on_click")) << joined();
    // Cleared so that the second find's log can be compared as a whole.
    fired.clear();
    tap({425, 125});
    // The last find adds hide_back and locks touches until the search has closed.
    EXPECT_EQ(joined(), "put_item_back | lock_back | hide_back | play_sound");
    EXPECT_EQ(ho->foundCount, 2);
    EXPECT_TRUE(Locker::touchLocked());
    step(2.05);
    EXPECT_TRUE(firedHas("item_found")) << joined();
    EXPECT_TRUE(Locker::touchLocked());
    // 3.05 s after the last find: on_ho_done has fired, while the hint button waits for the next
    // second.
    step(1.0);
    // hoScene() gives the scene no id, so the owner part may be empty, or "?" when the sender has
    // no idable; each form is accepted.
    EXPECT_TRUE(firedHas("sc.on_ho_done") || firedHas("?.on_ho_done") || firedHas(".on_ho_done")) << joined();
    EXPECT_FALSE(firedHas("show_hint_button"));
    // 4.05 s after the last find, when the lock ends and the hint button returns.
    step(1.0);
    EXPECT_TRUE(firedHas("show_hint_button"));
    EXPECT_FALSE(Locker::touchLocked()) << "free after 4 s, not 6";
}
