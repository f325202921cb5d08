/*
 * Resets the process-wide game state before and after each test and offers helpers that load a
 * script and look things up in the world built from it. The script has to be set with useFile or
 * useScript before a GameMap is made; story does both for Config.xml. Both loaders also reset
 * ActionsDiary, so it starts afresh with each script.
 */
#pragma once
// Puts a game-script document in place and gives every test a fresh run: no
// subtitle sets yet, no particles, casual difficulty, full reading.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <pugixml.hpp>

#include "CONFIG/Config.h"
#include "Core/ActionsDiary.h"
#include "Core/Chapter.h"
#include "Core/EngineVars.h"
#include "Core/GameMap.h"
#include "Core/GlobalVariables.h"
#include "Core/Locker.h"
#include "Core/SubTitleSet.h"
#include "Core/Variables.h"
#include "support/TestPaths.h"

class WorldFixture : public ::testing::Test {
protected:
    void SetUp() override { freshRun(); }
    void TearDown() override {
        freshRun();
        useScript("<xml/>");
    }

    static void freshRun() {
        GameMap::partitialLoad = false;
        EngineVars::resetToDefaults();
        Variables::resetToDefaults();
        // What the controller publishes when it is created.
        EngineVars::subtitlesSets = std::make_shared<ObjectList<std::shared_ptr<SubTitleSet>>>();
        Locker::resetTouchLocks();
        Locker::resetActionLocks();
    }

    static std::string fixture(const std::string& name) {
        return qftest::sourceDir() + "/game/fixtures/world/" + name;
    }

    static void useFile(const std::string& name) {
        pugi::xml_document doc;
        // A failed ASSERT returns only from this function: the test goes on, and story would still
        // build a map from the script set before.
        ASSERT_TRUE(doc.load_file(fixture(name).c_str())) << name;
        CONFIG::Config::setXml(doc);
        ActionsDiary::resetForTests();
    }

    static void useScript(const std::string& text) {
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_string(text.c_str())) << text;
        CONFIG::Config::setXml(doc);
        ActionsDiary::resetForTests();
    }

    // The story read whole.
    static std::shared_ptr<GameMap> story() {
        useFile("Config.xml");
        return std::make_shared<GameMap>();
    }

    static ScenePtr scene(const GameMap& map, const std::string& id) {
        // Chapters are searched in order and the first match wins; an unknown id gives null.
        for (const auto& c : map.chapters)
            if (auto s = c->getSceneById(id)) return s;
        return nullptr;
    }

    static std::string actionTypes(const GameEvent& ev) {
        std::string out;
        // The comma goes in front of every entry but the first, so types a and b give "a,b" and no
        // actions give an empty string.
        for (int i = 0; i < ev.actionsCount(); ++i) out += (i ? "," : "") + ev.getAction(i)->type;
        return out;
    }
};
