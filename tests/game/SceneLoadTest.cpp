// Chapters, new games, scene and subscene loads on the demo content, on a manually
// stepped clock: the cover, the switch-over, the build, the queued opening scripts,
// the subscene caches, and loads that cannot finish.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "Constants.h"
#include "Core/EventEx.h"
#include "Core/SceneItem.h"
#include "Core/SoundManager.h"
#include "Core/Time.h"
#include "Core/Variables.h"
#include "UI/SceneMovie.h"
#include "UI/UISubscene.h"
#include "game/DemoControllerFixture.h"
#include "support/GoldenWindow.h"
#include "platform/anim/Library.h"
#include "platform/display/Image.h"
#include "platform/render/RenderTexture.h"
#include "platform/util/MainThread.h"

namespace {

using platform::MainThread;

// Tests step the clock with run() and let libraries in with arrive(), so each phase of a load can
// be checked by itself. The fired list records the "on_open" and "on_close" events in order, and
// log records the calls made to the interface and the scroller.
class SceneLoadTest : public DemoControllerFixture {
protected:
    void SetUp() override { setUpDemo({"on_open", "on_close"}); }

    // Brings a test to an idle queue in the given scene. What the opening fired and logged stays
    // in the records, so a test that compares them exactly clears them first.
    void enterChapter(const std::string& sceneId) {
        mc->openChapter("ch1", sceneId);
        run(0.55);
        ASSERT_TRUE(arrive(sceneId));
        answerTutorialOffer();
        // The hall's delayed blocking sound holds the queue for 1.5 s.
        run(1.7);
        ASSERT_FALSE(Locker::actionsLocked());
    }
    // A full load from an idle state; the last 0.1 s lets the queue begin the scene's opening
    // actions.
    void enter(const std::string& sceneId) {
        mc->processLoadScene(sceneId);
        run(0.55);
        ASSERT_TRUE(arrive(sceneId));
        run(0.1);
    }
    void answerTutorialOffer() {
        // The offer comes from a queued script, so its handler exists only after a step of the
        // clock. With no offer the call does nothing. The exchange empties the handler before
        // running it, so it cannot be called twice.
        run(0.1);
        if (alertText->cancel) std::exchange(alertText->cancel, nullptr)();
    }
    // Gives null when no scene view is up, which tests use to see that a place has been taken
    // down.
    std::shared_ptr<SceneMovie> view() const { return std::dynamic_pointer_cast<SceneMovie>(mc->currentSceneMovie()); }

};

// The load has three phases: a cover over the old place, the switch-over at 0.5 s that unloads it,
// and the build when the library arrives. Opening actions run only after the third, from the
// queue.
TEST_F(SceneLoadTest, ASceneLoadStepByStep) {
    enterChapter("sc_library");
    auto old = view();
    ASSERT_TRUE(old);
    fired.clear();
    log.calls.clear();

    mc->processLoadScene("sc_hall");
    // 0 s: the lock and the cover over a snapshot of the old place.
    EXPECT_TRUE(Locker::actionsLocked());
    EXPECT_EQ(mc->currentSceneMovie(), old) << "the old place stays until the switch-over";
    ASSERT_TRUE(mc->loadingImage);
    EXPECT_EQ(mc->loadingImage->parent(), mc->scenePlace.get());
    EXPECT_FALSE(mc->loadingScene);
    // At 0.45 s the old view must still be there; the next 0.1 s crosses the 0.5 s mark.
    run(0.45);
    EXPECT_EQ(mc->currentSceneMovie(), old);

    // 0.5 s: the switch-over.
    run(0.1);
    ASSERT_TRUE(mc->loadingScene);
    EXPECT_EQ(mc->loadingScene->id(), "sc_hall");
    EXPECT_FALSE(mc->currentSceneMovie()) << "the old view is unloaded";
    // The test's own pointer keeps the old view object alive, so it can be seen to have given up
    // its art.
    EXPECT_FALSE(old->movie());
    EXPECT_EQ(mc->savedScene, "sc_hall");
    EXPECT_NE(log.joined().find("Scroller.userInputEnabled false"), std::string::npos);
    EXPECT_EQ(ingame->hudState, "UI_INGAME_STATE_QUEST");

    // The library's arrival: the new view, the locks reset, the opening script queued.
    ASSERT_TRUE(arrive("sc_hall"));
    EXPECT_FALSE(Locker::actionsLocked());
    EXPECT_FALSE(mc->loadingImage->parent()) << "the cover goes";
    // The event fires during the arrival, but its actions are only queued then. That is why the
    // default character is still empty here and set 0.05 s later.
    EXPECT_EQ(fired, std::vector<std::string>{"on_open sc_hall"});
    auto hall = mc->gameCore->getSceneById("sc_hall");
    EXPECT_TRUE(hall->defaultCharacter.empty()) << "queued behind the load, not run yet";
    EXPECT_FALSE(mc->actionsQueue.empty());
    run(0.05);
    EXPECT_EQ(hall->defaultCharacter, "cat");
    EXPECT_NE(log.joined().find("UIIngame.setLocationName SC_HALL_NAME"), std::string::npos);
    EXPECT_EQ(SoundManager::sceneSoundAssetId, "sc_hall_ambience");
}

TEST_F(SceneLoadTest, TheFirstLoadingScreenMakesTheSnapshotTargetThoughItHasNoSceneToDraw) {
    qftest::GoldenWindow window;
    // The texture needs a real GL context, so on a machine without one the test is skipped, not
    // failed.
    if (!window.open()) GTEST_SKIP() << "no GL context here";
    ASSERT_FALSE(view());
    mc->openChapter("ch1", "sc_hall");
    ASSERT_TRUE(mc->loadingTexture);
    EXPECT_FALSE(mc->loadingImage->parent()) << "nothing to snapshot yet";
    // The id is kept to compare with the second load: the same number means the target was reused,
    // not made again.
    const auto id = mc->loadingTexture->texture()->gpuId();
    EXPECT_NE(id, 0u) << "the target comes with the texture, not with the first snapshot";
    run(0.55);
    ASSERT_TRUE(arrive("sc_hall"));
    answerTutorialOffer();
    run(1.7);
    mc->processLoadScene("sc_library");
    EXPECT_EQ(mc->loadingImage->parent(), mc->scenePlace.get()) << "the hall is snapshot";
    EXPECT_EQ(mc->loadingTexture->texture()->gpuId(), id) << "one target for the run";
    // The GL objects go while their context is still there.
    mc->loadingImage->removeFromParent();
    // The window is a local and closes when the body ends, before TearDown, so leaving these to
    // the fixture would release them too late.
    mc->loadingImage.reset();
    mc->loadingTexture.reset();
}

TEST_F(SceneLoadTest, AChapterOpensWithItsSceneFirstItsMusicAndOneSave) {
    mc->chapterSaveTime = -1;  // a mark the save replaces by its time
    mc->openChapter("0");
    EXPECT_EQ(mc->currentChapter->id(), "ch1") << "\"0\" is the first chapter";
    // Unlike a scene load, which sets loadingScene at the switch-over, opening a chapter sets it
    // at once. Otherwise queued actions could run before the first scene exists.
    ASSERT_TRUE(mc->loadingScene) << "set before the load: the queue stays idle";
    EXPECT_EQ(mc->loadingScene->id(), "sc_hall");
    run(0.55);
    ASSERT_TRUE(arrive("sc_hall"));
    EXPECT_EQ(fired, (std::vector<std::string>{"on_open sc_hall", "on_open ch1"}));
    EXPECT_EQ(SoundManager::chapterSoundAssetId, "ch1_theme");
    const double chapterSave = mc->chapterSaveTime;
    EXPECT_GE(chapterSave, 0);
    EXPECT_FALSE(mc->chapterOpening);

    // The scene's script runs before the chapter's: the tutorial offer holds the
    // queue, and the chapter's task comes only after it is answered.
    run(0.1);
    EXPECT_NE(log.joined().find("uiAlertText.show"), std::string::npos);
    EXPECT_TRUE(EngineVars::diaryTask.empty());
    answerTutorialOffer();
    run(0.1);
    EXPECT_TRUE(EngineVars::diaryTask.empty()) << "the scene's delayed blocking sound waits first";
    // Together with the 0.1 s above this makes 1.7 s since the answer, past the hall's 1.5 s
    // sound, so the chapter's task can come through.
    run(1.6);
    EXPECT_EQ(EngineVars::diaryTask, "TASK_CH1");

    log.calls.clear();
    // Emptied as a mark: if the second scene started the chapter's music again, the id would be
    // filled in once more.
    SoundManager::chapterSoundAssetId = "";
    enter("sc_library");
    EXPECT_EQ(SoundManager::chapterSoundAssetId, "") << "no music again";
    EXPECT_EQ(mc->chapterSaveTime, chapterSave) << "no second chapter save";
    EXPECT_NE(log.joined().find("Scroller.userInputEnabled true"), std::string::npos) << "a hidden-object scene pans";
    EXPECT_EQ(ingame->hudState, "UI_INGAME_STATE_HO");
}

// The extra save needs both times to be long enough. 12 s since the chapter's save and 16 s since
// the scene's trigger it; cutting the first to 9 s or the second to 14 s stops it.
TEST_F(SceneLoadTest, TheExtraSaveOfChapterDoc) {
    enterChapter("sc_hall");
    // The chapter is renamed in place to put it under the rule, so no content of its own is
    // needed.
    mc->currentChapter->setId("chapter_doc");
    struct Row {
        double sinceChapter, sinceScene;
        bool saves;
    };
    // The targets alternate because a scene already shown is not loaded again, and then no save
    // could happen.
    const char* next[] = {"sc_library", "sc_hall", "sc_library"};
    int i = 0;
    for (const Row& r : {Row{12000, 16000, true}, Row{9000, 16000, false}, Row{12000, 14000, false}}) {
        SCOPED_TRACE(std::to_string(r.sinceChapter) + " " + std::to_string(r.sinceScene));
        const double now = Time::instance().getMilliseconds();
        mc->chapterSaveTime = now - r.sinceChapter;
        mc->sceneSaveTime = now - r.sinceScene;
        const double before = mc->sceneSaveTime;
        enter(next[i++]);
        // A save stamps sceneSaveTime with the current time, so a changed value means that one was
        // made.
        EXPECT_EQ(mc->sceneSaveTime != before, r.saves);
    }
}

TEST_F(SceneLoadTest, TheSceneShownIsNotLoadedAgain) {
    enterChapter("sc_hall");
    auto hall = view();
    log.calls.clear();
    mc->processLoadScene("sc_hall");
    // The whole log is compared, so a cover, an interface change or a rebuild that logged a call
    // would fail here as well.
    EXPECT_EQ(log.joined(), "Scroller.reset | Scroller.userInputEnabled false | Scroller.reset");
    EXPECT_FALSE(Locker::actionsLocked());
    // Waits beyond 0.5 s, when a load wrongly begun would have taken the hall down.
    run(0.6);
    EXPECT_EQ(view(), hall);
}

// Two caches with different lifetimes are checked: the subscene views last as long as their scene,
// while the frame around them is kept by symbol and outlives a scene change.
TEST_F(SceneLoadTest, SubscenesAreCachedForTheSceneAndReopenWithTheirOpening) {
    enterChapter("sc_hall");
    auto hall = view();
    fired.clear();
    // A subscene opens within the call, without cover or waiting, so its view can be read on the
    // next line.
    mc->processLoadSubscene("ss_drawer");
    auto drawer = view();
    ASSERT_TRUE(drawer);
    EXPECT_EQ(drawer->bigBrother(), hall);
    EXPECT_EQ(mc->gameCore->getSceneById("ss_drawer")->frame, "mc_subscene_bg_universal");
    ASSERT_TRUE(mc->uiSubscene);
    auto frame = mc->uiSubscene->uiMovie;
    EXPECT_EQ(frame->parent(), mc->scenePlace.get());
    EXPECT_EQ(mc->uiSubscene->sceneMovie, drawer);
    EXPECT_NE(log.joined().find("Scroller.zoomSubscene mc_subscene_bg_universal"), std::string::npos);

    mc->closeSubscene();
    EXPECT_EQ(view(), hall);
    EXPECT_FALSE(frame->parent());
    EXPECT_FALSE(mc->uiSubscene);
    // The cached view is shown again, yet "on_open" fires a second time: reuse covers the
    // graphics, not the script.
    mc->processLoadSubscene("ss_drawer");
    EXPECT_EQ(view(), drawer) << "the same view in the same scene";
    EXPECT_EQ(fired, (std::vector<std::string>{"on_open ss_drawer", "on_close ss_drawer", "on_open ss_drawer"}));

    // Loading another scene with the subscene open: its "on_close" first, the
    // snapshot over the parent, then everything built anew.
    fired.clear();
    mc->processLoadScene("sc_library");
    EXPECT_EQ(fired, std::vector<std::string>{"on_close ss_drawer"});
    EXPECT_EQ(view(), hall) << "the snapshot is of the parent";
    run(0.55);
    // The cache is emptied at the switch-over, not when the load is asked for.
    EXPECT_EQ(mc->openedSubscenes.count(), 0);
    ASSERT_TRUE(arrive("sc_library"));
    // Another subscene shares the one frame of that symbol.
    mc->processLoadSubscene("ss_box");
    EXPECT_EQ(mc->uiSubscene->uiMovie, frame);
    EXPECT_EQ(mc->subscenesGraphics.count(), 1);
    enter("sc_hall");
    mc->processLoadSubscene("ss_drawer");
    // The test still holds the old view, so a new one cannot happen to get the same address, and
    // the comparison is reliable.
    EXPECT_NE(view(), drawer) << "built anew after a scene change";
}

TEST_F(SceneLoadTest, TheMainMenuTakesTheClosedScenesCachedSubscenesWithIt) {
    // Their art comes from the scene's library, which closes with the scene.
    enterChapter("sc_hall");
    mc->processLoadSubscene("ss_drawer");
    auto drawer = std::dynamic_pointer_cast<SceneMovie>(view());
    ASSERT_TRUE(drawer && drawer->movie());
    // Watches the art without owning it, so that expired() below tells whether anything still
    // holds on to it.
    std::weak_ptr<platform::DisplayObject> art = drawer->movie();
    mc->closeSubscene();
    mc->showMainMenu();
    EXPECT_EQ(mc->openedSubscenes.count(), 0);
    EXPECT_FALSE(drawer->movie());
    // Drops the test's own reference to the view; the art must then be gone with no cache keeping
    // it.
    drawer.reset();
    EXPECT_TRUE(art.expired());
}

TEST_F(SceneLoadTest, ASecondSubsceneClosesTheFirst) {
    enterChapter("sc_hall");
    auto hall = view();
    mc->processLoadSubscene("ss_drawer");
    fired.clear();
    mc->processLoadSubscene("ss_box");
    // The first subscene closes completely before the second opens, so their scripts never
    // overlap.
    EXPECT_EQ(fired, (std::vector<std::string>{"on_close ss_drawer", "on_open ss_box"}));
    EXPECT_EQ(shownId(), "ss_box");
    EXPECT_EQ(view()->bigBrother(), hall) << "its opener is the scene, not the other subscene";
    mc->closeSubscene();
    EXPECT_EQ(view(), hall);
}

// Loads refused by id must leave the hall untouched. A library that fails after the switch-over
// has already cost the old view, so there the way back is a second full load.
TEST_F(SceneLoadTest, LoadsThatCannotFinishLeadBackToAPlayablePlace) {
    enterChapter("sc_hall");
    auto hall = view();
    struct Row {
        const char* name;
        std::function<void(SceneLoadTest&)> act;
    };
    const std::vector<Row> rows = {
        {"a scene the script lacks", [](SceneLoadTest& t) { t.mc->processLoadScene("sc_nowhere"); }},
        {"a scene id that is a path", [](SceneLoadTest& t) { t.mc->processLoadScene("../sc_hall"); }},
        {"a subscene the script lacks", [](SceneLoadTest& t) { t.mc->processLoadSubscene("ss_nowhere"); }},
        {"a chapter the script lacks", [](SceneLoadTest& t) { t.mc->openChapter("ch_nowhere"); }},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        r.act(*this);
        run(0.6);
        EXPECT_EQ(view(), hall) << "nothing was taken down";
        EXPECT_FALSE(Locker::actionsLocked());
        EXPECT_FALSE(mc->loadingScene);
        EXPECT_FALSE(mc->loadingImage && mc->loadingImage->parent());
    }

    // A frame symbol the interface lacks: no subscene opens.
    mc->gameCore->getSceneById("ss_drawer")->frame = "mc_no_such_frame";
    mc->processLoadSubscene("ss_drawer");
    EXPECT_EQ(view(), hall);
    EXPECT_FALSE(mc->uiSubscene);

    // A library that fails after the switch-over: back to the scene shown before.
    const auto dir = std::filesystem::temp_directory_path() / ("qf_places_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::filesystem::copy_file(Constants::EXTERNAL_STORAGE_URL + "sc_hall.zip", dir / "sc_hall.zip",
                               std::filesystem::copy_options::overwrite_existing);
    Constants::EXTERNAL_STORAGE_URL = dir.string() + "/";
    mc->processLoadScene("sc_library");
    run(0.55);
    ASSERT_TRUE(MainThread::pumpUntil([&] { return !mc->loadingScene; }, std::chrono::milliseconds(20000)));
    EXPECT_FALSE(mc->currentSceneMovie());
    EXPECT_TRUE(Locker::actionsLocked()) << "the load of the hall again";
    // The return goes through its own cover, so another 0.5 s must pass before the hall can
    // arrive.
    run(0.55);
    ASSERT_TRUE(arrive("sc_hall"));
    EXPECT_EQ(mc->savedScene, "sc_hall");
    std::filesystem::remove_all(dir);
}

// There is no earlier place to go back to here, so the menu takes that role, with the locks
// released so that it can be used.
TEST_F(SceneLoadTest, ANewGameWithoutItsChapterEndsAtTheMenuWithAnAlert) {
    mc->startingChapterId = "ch_nowhere";
    mc->startNewGame();
    run(0.2);
    EXPECT_FALSE(mc->currentSceneMovie());
    EXPECT_FALSE(Locker::actionsLocked());
    EXPECT_NE(log.joined().find("uiAlert.show MESSAGE_PLACE_NOT_LOADED"), std::string::npos);
    EXPECT_TRUE(mainMenu->shown);
}

// Old actions could survive in three places: the queue, the list kept for saving and a delay still
// running. One is put in each, and none may touch the new game's variable.
TEST_F(SceneLoadTest, ANewGameStartsWithAnEmptyQueue) {
    enterChapter("sc_hall");
    mc->addActionToQueue(action("set_variable", {"VAR_CAT_MOOD", "angry"}));
    mc->actionsForSave.add(action("set_variable", {"VAR_CAT_MOOD", "angry"}));
    auto late = action("set_variable", {"VAR_CAT_MOOD", "late"});
    late->delay = 300;
    mc->doProcessAction(late);
    Locker::lockActions();  // the queue holds them
    mc->startNewGame();
    EXPECT_TRUE(mc->actionsQueue.empty());
    EXPECT_EQ(mc->actionsForSave.count(), 0);
    run(0.55);
    ASSERT_TRUE(arrive("sc_hall"));
    // By now the delayed action would have come due, had it not been dropped with the old game.
    run(0.5);
    EXPECT_EQ(var("VAR_CAT_MOOD"), "sleepy");
}

TEST_F(SceneLoadTest, GoBackInASubsceneClosesItAndQueuesTheParentsBackTarget) {
    enterChapter("sc_library");
    auto library = view();
    auto back = std::make_shared<SceneItem>("library_back");
    back->type = "active_to_scene_back";
    back->target = "sc_hall";
    mc->gameCore->getSceneById("sc_library")->addItem(back);
    mc->processLoadSubscene("ss_box");
    ASSERT_EQ(shownId(), "ss_box");
    // Leftovers from the openings are removed, so the head of the queue is what go_back puts
    // there.
    mc->actionsQueue.clear();
    dispatch("go_back");
    EXPECT_EQ(view(), library) << "the subscene closed";
    ASSERT_FALSE(mc->actionsQueue.empty());
    // The load is queued and not begun at once, so the library is still the view at this point.
    EXPECT_EQ(mc->actionsQueue.head()->type, "load_scene");
    EXPECT_EQ(mc->actionsQueue.head()->getParameter(0), "sc_hall");
}

// On a slow device neither the zoom nor its lock may happen. Otherwise the lock lasts 1.3 times
// the zoom: 1000 ms gives 1.3 s, which the 1.35 s below just outlasts.
TEST_F(SceneLoadTest, AScriptedZoomIsSkippedOnASlowDevice) {
    enterChapter("sc_library");
    for (bool slow : {true, false}) {
        SCOPED_TRACE(slow);
        Variables::slowCPU = slow;
        log.calls.clear();
        dispatch("zoom", {"2", "683;384", "1000"});
        EXPECT_EQ(log.joined().find("Scroller.zoom") != std::string::npos, !slow);
        EXPECT_EQ(Locker::actionsLocked(), !slow) << "the queue waits 1.3 times the zoom";
        run(1.35);
        EXPECT_FALSE(Locker::actionsLocked());
    }
    // The flag is static, so it is left off for the tests that follow.
    Variables::slowCPU = false;
}

}  // namespace
