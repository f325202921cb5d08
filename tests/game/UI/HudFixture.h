/*
 * Supplies HUD tests with a UIIngame wired to a clock, a stage and a millisecond counter that move
 * only when run() is called. SetUp prepares texts, global state and two listeners; the test then
 * calls build(), sends touches through touch() or tap(), and reads what was announced from fired
 * and itemEvents. The same globals are put back in TearDown, because they are shared by the whole
 * process. Static helpers make scene items and let one item accept another.
 */
#pragma once
// The HUD built from the demo interface library on a stage of its own, with the
// interface clock, the stage's frames and the hint control's real time stepped by hand.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AnimationManager.h"
#include "Core/EngineVars.h"
#include "Core/EventEx.h"
#include "Core/EventManager.h"
#include "Core/GameEvent.h"
#include "Core/HOScene.h"
#include "Core/Locale.h"
#include "Core/Locker.h"
#include "Core/Variables.h"
#include "UI/ISceneMovie.h"
#include "UI/UIIngame.h"
#include "platform/anim/Library.h"
#include "platform/assets/AssetStore.h"
#include "platform/display/Stage.h"
#include "platform/input/TouchEvent.h"
#include "platform/text/BitmapFont.h"
#include "utils/LibraryParser.h"
#include "TextFieldQB.h"
#include "platform/anim/Movie.h"
#include "platform/text/TextField.h"
#include "game/InterfaceFixture.h"
#include "support/BuiltContent.h"
#include "support/TestText.h"
#include "support/Touches.h"

// A scene view that only has its scene.
struct FakeSceneView : ISceneMovie {
    ScenePtr scene_;
    explicit FakeSceneView(ScenePtr s) : scene_(std::move(s)) {}
    ScenePtr scene() const override { return scene_; }
    // Finds no child under any name, so code that looks one up here has to cope with null.
    std::shared_ptr<platform::DisplayObject> getChildByName(const std::string&) const override { return nullptr; }
    void doGlint() override {}
    void glowAll() override {}
    void playAnimation(const std::string&) override {}
    void tweenFade(const std::string&, double, double, bool) override {}
    void tween(const std::string&, double, const std::string&, const std::string&, const std::string&) override {}
    void showHide(const std::string&, bool) override {}
    void activateDeactivate(const std::string&, bool) override {}
    void handleSceneTouch(platform::TouchEvent&) override {}
    void doIntercation(platform::Point) override {}
};

class HudFixture : public TextInterfaceFixture {
protected:
    void SetUp() override {
        // The base comes first: the clock, stage and library used here are not declared in this
        // class but inherited.
        TextInterfaceFixture::SetUp();
        useText(
            "<data><localeitem id=\"I_HINT_UNAVAIL\">hint later</localeitem>"
            "<localeitem id=\"I_SKIP_UNAVAIL\">skip later</localeitem>"
            "<localeitem id=\"COLLECT_GOT_FIRST\">first paw</localeitem>"
            "<localeitem id=\"COLLECT_GOT\">a paw</localeitem>"
            "<localeitem id=\"HO_KEY\">Key</localeitem><localeitem id=\"HO_CUP\">Cup</localeitem>"
            "<localeitem id=\"ITEM_KEY\">Old key</localeitem>"
            "<localeitem id=\"ITEM_KEY_DESC\">A heavy key|for the chest</localeitem></data>");
        // These are process-wide, so values left by an earlier test would otherwise decide what
        // this one sees.
        EngineVars::inventoryItemInHand = nullptr;
        EngineVars::currentSceneMovie = nullptr;
        EngineVars::visibleItemsInHO.clear();
        EngineVars::dx = 0;
        Variables::difficultNorm = false;
        Variables::collectibleShown = false;
        Locker::resetTouchLocks();
        Locker::resetActionLocks();
        // Keeps the action types in the order they were fired. An event that is not an EventEx, or
        // has no action, leaves no entry.
        actionListener = EventManager::instance().addEventListener(EventManager::ON_ACTION, [this](platform::Event& e) {
            if (auto* ex = e.as<EventEx>())
                if (auto a = ex->action()) fired.push_back(a->type);
        });
        eventListener = EventManager::instance().addEventListener(EventManager::ON_EVENT, [this](platform::Event& e) {
            auto* ex = e.as<EventEx>();
            if (!ex) return;
            // The pointer form of any_cast gives null for another payload type instead of
            // throwing, so events with other data are passed over.
            if (const auto* ev = std::any_cast<std::shared_ptr<GameEvent>>(&ex->data()))
                if (auto item = ex->sender.as<SceneItem>()) itemEvents.push_back(item->id() + " " + (*ev)->id());
        });
    }

    void TearDown() override {
        // The HUD goes first, while the clock, the stage and the listeners it may still use exist.
        hud.reset();
        // The event manager is a singleton and both callbacks hold this fixture's address, so they
        // must be gone before the fixture is.
        EventManager::instance().removeEventListener(EventManager::ON_ACTION, actionListener);
        EventManager::instance().removeEventListener(EventManager::ON_EVENT, eventListener);
        AnimationManager::purge();
        clock->purge();
        EngineVars::inventoryItemInHand = nullptr;
        EngineVars::currentSceneMovie = nullptr;
        EngineVars::visibleItemsInHO.clear();
        Variables::difficultNorm = false;
        Variables::collectibleShown = false;
        Locker::resetTouchLocks();
        TextInterfaceFixture::TearDown();
    }

    // Not called by SetUp, so a test can set up globals first. The parsed tree must be on the
    // stage and handed to initialize() before hud is used.
    void build() {
        auto root = LibraryParser::parseGraphicsMovie(library, nullptr, clock, "mc_ingame_ui");
        stage->addChild(root);
        hud = std::make_shared<UIIngame>();
        hud->initialize(root);
        // The callback reads nowMs at the time of the call, so hint timers follow run() and not
        // the machine's clock.
        hud->hintControl().setTimeSource([this] { return nowMs; });
    }

    // Frames of 16 ms: the interface clock, the stage (the drawer's rolls) and real time.
    void run(double seconds) {
        // A started frame counts in full: run(0.1) takes 7 frames, 0.112 s. The small margin stops
        // rounding errors in t from adding a frame when the time is a whole multiple, such as 0.48
        // s for 30 frames.
        for (double t = 0; t < seconds - 1e-9; t += 0.016) {
            clock->advanceTime(0.016);
            stage->advanceTime(0.016);
            nowMs += 16;
            // Polled after nowMs has moved, so a timer that falls due in this frame fires in it.
            // The check allows run() before build().
            if (hud) hud->hintControl().pollTimers();
        }
    }

    // The event is delivered through the stage in either case; target only names the object the
    // touch is said to have hit, by default the stage itself.
    void touch(platform::TouchPhase phase, float x, float y, std::shared_ptr<platform::DisplayObject> target = nullptr) {
        platform::TouchEvent e({qftest::touchAt(phase, {x, y}, target ? target : stage)});
        stage->deliverTouch(e);
    }
    // With releaseDx the finger lifts to the side of where it went down while the target stays the
    // same, and no MOVED phase is sent in between.
    void tap(float x, float y, std::shared_ptr<platform::DisplayObject> target = nullptr, float releaseDx = 0) {
        touch(platform::TouchPhase::BEGAN, x, y, target);
        touch(platform::TouchPhase::ENDED, x + releaseDx, y, target);
    }
    platform::Point centreOf(const std::shared_ptr<platform::DisplayObject>& o) const {
        // Bounds are taken relative to the stage, the coordinates touch() expects.
        auto b = o->getBounds(stage.get());
        return {b.x + b.width / 2, b.y + b.height / 2};
    }

    static SceneItemPtr item(const std::string& id, const std::string& name = "", const std::string& kind = "") {
        auto i = std::make_shared<SceneItem>(id);
        i->name = name;
        i->kind = kind;
        i->difficulty_norm = false;
        return i;
    }
    // `target` takes `held` by its "on_interact".
    static void accepts(const SceneItemPtr& target, const SceneItemPtr& held) {
        auto ev = std::make_shared<GameEvent>("on_interact");
        ev->conditions.add(held->id());
        target->events->addEvent(ev);
    }

    std::shared_ptr<UIIngame> hud;
    // Starts well above 0, so a time of 0 stays distinct from the present. Each frame adds 16, so
    // run(0.1) ends at 100112.
    double nowMs = 100000;
    std::vector<std::string> fired, itemEvents;
    platform::ListenerId actionListener = 0, eventListener = 0;
};
