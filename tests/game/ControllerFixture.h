/*
 * Gives each test a MainController wired to a real stage and game core, with fakes for its
 * windows, scroller and skins that share one call log. SetUp installs the script first, then the
 * stage and its clock, then the controller, and last makes chapter 0 current. A test drives the
 * controller through item events, direct actions or pumped frames, and reads the outcome from the
 * log or from the script variable VAR_LOG. TearDown drops the controller before it resets the
 * statics and singletons, which outlive a single test.
 */
#pragma once
// A controller on a stage with a running game of the controller's game script,
// recording fakes for everything it calls, and a frame pump of its own.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Core/Achievements.h"
#include "Core/EngineVars.h"
#include "Core/EventManager.h"
#include "Core/GameCore.h"
#include "Core/GlobalVariables.h"
#include "Core/Locker.h"
#include "Core/PlayerManager.h"
#include "Core/SoundManager.h"
#include "Core/Time.h"
#include "Core/Variables.h"
#include "Interactive/InteractiveAbstractClass.h"
#include "MainController.h"
#include "game/ControllerFakes.h"
#include "game/Core/WorldFixture.h"
#include "platform/display/Stage.h"

class ControllerFixture : public WorldFixture {
public:
    // A failed ASSERT leaves only this method; the test body is then skipped but TearDown still
    // runs, so it has to cope with a null mc.
    void SetUp() override {
        WorldFixture::SetUp();
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_file((qftest::sourceDir() + "/game/fixtures/controller/Config.xml").c_str()));
        CONFIG::Config::setXml(doc);
        // The diary keeps the table it read at first use, so it is dropped here to be read again
        // from the script just installed.
        ActionsDiary::resetForTests();
        GlobalVariables::loadFromXML(nullptr);
        // The game clock may have started under an earlier test's fixed-step time.
        Time::instance().resetForTests();

        stage = std::make_shared<platform::Stage>();
        InteractiveAbstractClass::mainJuggler = stage->clock();
        place = std::make_shared<platform::DisplayObjectContainer>();
        stage->addChild(place);
        mc = std::make_unique<MainController>();
        mc->scroller = scroller;
        mc->setWorkingPlace(place);
        if (configure) mc->configurePlaces();

        mc->uiIngame = ingame;
        mc->uiMain = mainMenu;
        mc->uiOptions = std::make_shared<fakes::Window>(log, "UIOptions");
        mc->uiShopControl = std::make_shared<fakes::Window>(log, "UIShopControl");
        mc->uiAchievements = std::make_shared<fakes::Window>(log, "UIAchievementsWindow");
        mc->uiAlert = alert;
        mc->uiAlertText = alertText;
        mc->uiTutorial = tutorial;
        mc->uiDiary = std::make_shared<fakes::DiaryScreen>(log);
        mc->messagesBubble = bubble;
        mc->textInformer = informer;
        mc->uiDialog = dialogScreen;
        mc->skinFactory = std::make_shared<fakes::Skins>(log);

        mc->gameCore = std::make_shared<GameCore>();
        chapter = mc->gameCore->gameMap->getChapter(0);
        ASSERT_TRUE(chapter);
        // The map and the controller each hold a current chapter; both get the same object so that
        // they agree.
        mc->gameCore->gameMap->setCurrentChapter(chapter);
        mc->currentChapter = chapter;
        // Drops whatever the wiring above has logged, so a test's log begins with the calls it
        // causes itself.
        log.calls.clear();
    }

    void TearDown() override {
        mc.reset();
        InteractiveAbstractClass::mainJuggler.reset();
        EngineVars::sceneJuggler.reset();
        EngineVars::interfaceJuggler.reset();
        EngineVars::currentScene.reset();
        EngineVars::currentSceneMovie.reset();
        // These are process-wide, so a flag or text changed by one test would otherwise reach the
        // next.
        EngineVars::saveFrozen = false;
        EngineVars::rated = false;
        EngineVars::HINT_TIME = 0;
        EngineVars::SKIP_TIME = 0;
        EngineVars::diaryTask.clear();
        EngineVars::diaryTaskComment.clear();
        Variables::runningTweens.clear();
        Variables::hintButtonVisible = true;
        Variables::interfaceVisible = true;
        Variables::showTutorial = true;
        PlayerManager::instance().resetForTests();
        SoundManager::instance().resetForTests();
        WorldFixture::TearDown();
    }

    // Frames of the given length until that much time has passed.
    void run(double seconds, double frame = 1.0 / 60) {
        // Whole frames only: run(0.02) makes two frames of 1/60, about 0.033 seconds. The small
        // tolerance absorbs rounding in the sum, which could otherwise add a 61st frame to
        // run(1.0). The frame length must be positive or the loop does not end.
        for (double t = 0; t < seconds - 1e-9; t += frame) stage->advanceTime(frame);
    }

    static std::string var(const std::string& name) {
        auto v = GlobalVariables::instance().getVariableByName(name);
        // The marker tells a variable that does not exist from one whose value is empty.
        return v ? v->value() : "<none>";
    }
    static std::string trail() { return var("VAR_LOG"); }

    SceneItemPtr item(const std::string& id) const { return chapter->getItemById(id); }
    void fire(const std::string& itemId, const std::string& eventId) {
        // The event id goes first here, the reverse of this helper's own order. The item lookup is
        // passed on unchecked, so the id should exist in the chapter.
        EventManager::instance().fireItemEvent(eventId, item(itemId));
    }
    std::shared_ptr<fakes::SceneView> showScene(const std::string& sceneId) {
        auto view = std::make_shared<fakes::SceneView>(log, chapter->getSceneById(sceneId));
        mc->setCurrentSceneMovie(view);
        return view;
    }
    static std::shared_ptr<Action> action(const std::string& type, std::vector<std::string> params = {}) {
        auto a = std::make_shared<Action>(type);
        for (auto& p : params) a->addParameter(p);
        return a;
    }
    void dispatch(const std::string& type, std::vector<std::string> params = {}) {
        // Goes straight into the controller, without the EventManager that fire uses.
        mc->doProcessAction(action(type, std::move(params)));
    }

    // Read once inside SetUp, so a derived fixture must clear it before calling that; a change in
    // the test body comes too late.
    bool configure = true;
    // Must stay above the fakes: members are initialised in declaration order, and the
    // initialisers below pass the log in.
    fakes::CallLog log;
    std::shared_ptr<platform::Stage> stage;
    std::shared_ptr<platform::DisplayObjectContainer> place;
    std::shared_ptr<fakes::Scroller> scroller = std::make_shared<fakes::Scroller>(log);
    std::shared_ptr<fakes::Ingame> ingame = std::make_shared<fakes::Ingame>(log);
    std::shared_ptr<fakes::MainMenu> mainMenu = std::make_shared<fakes::MainMenu>(log);
    std::shared_ptr<fakes::Alert> alert = std::make_shared<fakes::Alert>(log, "uiAlert");
    std::shared_ptr<fakes::Alert> alertText = std::make_shared<fakes::Alert>(log, "uiAlertText");
    std::shared_ptr<fakes::Tutorial> tutorial = std::make_shared<fakes::Tutorial>(log);
    std::shared_ptr<fakes::Bubble> bubble = std::make_shared<fakes::Bubble>(log);
    std::shared_ptr<fakes::Informer> informer = std::make_shared<fakes::Informer>(log);
    std::shared_ptr<fakes::DialogScreen> dialogScreen = std::make_shared<fakes::DialogScreen>(log);
    std::unique_ptr<MainController> mc;
    ChapterPtr chapter;
};
