/*
 * Gives scene view tests a small game world: a library, three clocks, a config and the map made
 * from it, set into the engine's global state. The library is loaded once per suite, while clocks,
 * map and views belong to a single test. SetUp fills the globals and TearDown empties them, so a
 * derived fixture that overrides either must call the base version too. Tests call build() for a
 * view, step() to let time pass and the small lookups to ask what stands where.
 */
#pragma once
// Scene views built from the fixture library "sceneview" and the scenes of
// fixtures/sceneview/Config.xml as the game-script reader makes them, on clocks the
// test steps by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include <pugixml.hpp>

#include "AnimationManager.h"
#include "CONFIG/Config.h"
#include "Core/ActionsDiary.h"
#include "Core/Chapter.h"
#include "Core/EngineVars.h"
#include "Core/GameMap.h"
#include "Core/Locker.h"
#include "Core/SubTitleSet.h"
#include "Core/Variables.h"
#include "Interactive/InteractiveAbstractClass.h"
#include "UI/SceneMovie.h"
#include "platform/anim/Library.h"
#include "platform/anim/Movie.h"
#include "support/LibraryFixtures.h"
#include "support/TestPaths.h"
#include "utils/LibraryParser.h"

// Derived suites share the static library pointer in turn: the set-up of a suite fills it and the
// tear-down clears it.
class SceneViewFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        library = qftest::loadLibraryFixture("sceneview");
        ASSERT_TRUE(library);
    }
    static void TearDownTestSuite() { library.reset(); }

    void SetUp() override {
        // The clocks are members of the fixture object, which gtest makes anew for each test, so
        // nothing from an earlier test can be waiting on them.
        EngineVars::sceneJuggler = sceneClock;
        EngineVars::interfaceJuggler = uiClock;
        EngineVars::interfaceLibrary = library;
        InteractiveAbstractClass::mainJuggler = mainClock;
        EngineVars::visibleItemsInHO.clear();
        EngineVars::subtitlesSets = std::make_shared<ObjectList<std::shared_ptr<SubTitleSet>>>();
        // Flags and locks are process-wide and would otherwise carry over from whatever test ran
        // before.
        Variables::difficultNorm = false;
        Locker::resetTouchLocks();
        Locker::resetActionLocks();
        GameMap::partitialLoad = false;
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_file((qftest::sourceDir() + "/game/fixtures/sceneview/Config.xml").c_str()));
        CONFIG::Config::setXml(doc);
        ActionsDiary::resetForTests();
        // Made last, since its chapters come from the config set just above.
        map = std::make_shared<GameMap>();
    }
    void TearDown() override {
        // Animations go first, then the views, then whatever is left on the clocks. The global
        // clocks and the library stay set until the views are unloaded.
        AnimationManager::purge();
        // A view without a movie has nothing to unload and is passed over.
        for (auto& v : views)
            if (v && v->movie()) v->unload();
        views.clear();
        sceneClock->purge();
        uiClock->purge();
        mainClock->purge();
        EngineVars::sceneJuggler.reset();
        EngineVars::interfaceJuggler.reset();
        EngineVars::interfaceLibrary.reset();
        InteractiveAbstractClass::mainJuggler.reset();
        EngineVars::visibleItemsInHO.clear();
        Variables::difficultNorm = false;
        Locker::resetTouchLocks();
        Locker::resetActionLocks();
        // A bare root element takes the place of the test's config, so later tests in the process
        // do not find its scenes.
        pugi::xml_document empty;
        empty.load_string("<xml/>");
        CONFIG::Config::setXml(empty);
    }

    // Chapters are searched in map order and the first match wins; the result is null when no
    // chapter knows the id.
    ScenePtr sceneOf(const std::string& id) const {
        for (const auto& c : map->chapters)
            if (auto s = c->getSceneById(id)) return s;
        return nullptr;
    }
    // A new view of the scene over a fresh parse of the symbol.
    std::shared_ptr<SceneMovie> build(const std::string& sceneId, const std::string& symbol,
                                      std::shared_ptr<SceneMovie> opener = nullptr) {
        auto view = std::make_shared<SceneMovie>();
        view->setMovie(LibraryParser::parseGraphicsMovie(library, nullptr, sceneClock, symbol));
        view->setScene(sceneOf(sceneId));
        view->setBigBrother(std::move(opener));
        view->initialize();
        // Kept so that TearDown can unload the view even when the test has dropped its own
        // pointer.
        views.push_back(view);
        return view;
    }
    // All three clocks in small frames, as the controller and the framework step them.
    void step(double seconds, double frame = 1.0 / 60) {
        // Rounding absorbs the small error of the division: 0.5 s at 1/60 gives 30 frames. Less
        // than half a frame gives none, as 0.005 s is 0.3 of a frame and rounds to 0.
        for (int n = int(std::lround(seconds / frame)); n > 0; --n) {
            // The order main, scene, interface holds within a frame, so an animation that the main
            // clock puts on the scene clock can already move in the same frame.
            mainClock->advanceTime(frame);
            sceneClock->advanceTime(frame);
            uiClock->advanceTime(frame);
        }
    }
    static std::shared_ptr<platform::DisplayObject> child(const SceneMovie& v, const std::string& name) {
        return v.getChildByName(name);
    }
    // Null both when the child is missing and when it is no movie.
    static std::shared_ptr<platform::anim::Movie> movieOf(const SceneMovie& v, const std::string& name) {
        return std::dynamic_pointer_cast<platform::anim::Movie>(v.getChildByName(name));
    }
    static int indexOf(const SceneMovie& v, const std::string& name) {
        auto c = v.getChildByName(name);
        // A missing name gives -1, which keeps it apart from index 0, the first child.
        return c ? v.movie()->getChildIndex(c.get()) : -1;
    }
    static int countItems(const Scene& s, const std::string& id) {
        int n = 0;
        // The comparison adds 1 or 0, and null entries are skipped before their id is read.
        for (const auto& it : s.items) n += it && it->id() == id;
        return n;
    }

    // Inline, so that the header can define it and still be included by several test files.
    static inline std::shared_ptr<platform::anim::Library> library;
    std::shared_ptr<platform::AnimationClock> sceneClock = std::make_shared<platform::AnimationClock>();
    std::shared_ptr<platform::AnimationClock> uiClock = std::make_shared<platform::AnimationClock>();
    std::shared_ptr<platform::AnimationClock> mainClock = std::make_shared<platform::AnimationClock>();
    std::shared_ptr<GameMap> map;
    std::vector<std::shared_ptr<SceneMovie>> views;
};
