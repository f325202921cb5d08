// The whole start-up on the demo content: Root starts the controller, the splash picture,
// the interface build, the studio splash and the intro lead to the main menu.
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "Constants.h"
#include "Core/EngineVars.h"
#include "Core/ExternalUtils.h"
#include "Core/Locale.h"
#include "Core/Locker.h"
#include "Core/Player.h"
#include "Core/PlayerManager.h"
#include "Core/SoundManager.h"
#include "Interactive/InteractiveAbstractClass.h"
#include "Main.h"
#include "MainController.h"
#include "Root.h"
#include "UI/IUIMain.h"
#include "UI/IUIWindow.h"
#include "UI/UICheat.h"
#include "UI/VideoPlayer.h"
#include "platform/anim/Library.h"
#include "platform/anim/Movie.h"
#include "platform/assets/AssetStore.h"
#include "platform/display/Stage.h"
#include "platform/util/MainThread.h"
#include "platform/util/RealTime.h"
#include "support/LogCapture.h"
#include "support/TestPaths.h"
#include "utils/FontManager.h"
#include "utils/LibraryParser.h"

namespace fs = std::filesystem;
using namespace platform;

namespace {

// Each test drives a real Root and a real Stage by hand, one frame at a time, on a save folder of
// its own. start() puts the pieces together, and after that loads arrive and animations move only
// through frame(). The controller pointer stays null until Root calls the factory, so the waits
// test it before they look inside.
class Launch : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps two test processes running at once from clearing each other's
        // saves.
        saveFolder = qftest::binaryDir() + "/launch_" + std::to_string(getpid()) + "/";
        fs::remove_all(saveFolder);
        fs::create_directories(saveFolder);
        ExternalUtils::setSaveFolder(saveFolder);
        PlayerManager::instance().resetForTests();
        Constants::EXTERNAL_STORAGE_URL = external;
        FontManager::defineLocale({"en-US"});
        // The stage's own clock serves as the main juggler, so what is scheduled on it moves only
        // when frame() advances the stage.
        InteractiveAbstractClass::mainJuggler = stage->clock();
    }
    void TearDown() override {
        // The objects go before the statics below, so what their destructors still reach is in
        // place. The stage has root as a child, so both references must be dropped before Root can
        // end.
        root.reset();
        stage.reset();
        Root::resetForTests();
        Locale::resetForTests();
        LibraryParser::stuffLibrary.reset();
        LibraryParser::setApplicationAssets(nullptr);
        EngineVars::interfaceLibrary.reset();
        UICheat::btnShow.reset();
        SoundManager::instance().resetForTests();
        PlayerManager::instance().resetForTests();
        InteractiveAbstractClass::mainJuggler.reset();
        Locker::resetActionLocks();
        Locker::resetTouchLocks();
        Constants::EXTERNAL_STORAGE_URL = "";
        ExternalUtils::setSaveFolder("");
        fs::remove_all(saveFolder);
    }
    void start(const std::string& externalRoot = "") {
        // An empty argument keeps the demo folder that SetUp chose. Another folder has to be in
        // place before Root starts.
        if (!externalRoot.empty()) Constants::EXTERNAL_STORAGE_URL = externalRoot;
        // The factory gives the controller to Root and keeps only a raw pointer. A test that drops
        // root must therefore clear mc itself.
        root = std::make_shared<Root>(app, [this] {
            auto c = std::make_unique<MainController>();
            mc = c.get();
            return c;
        });
        stage->addChild(root);
        auto assets = std::make_shared<AssetStore>();
        for (const auto& e : Main::startupQueue(app)) assets->enqueue(e);
        root->start(assets);
    }
    // The condition is tested before each frame, so one that already holds costs no frame, and
    // once more at the end, so one met by the last frame still counts. It may be called again
    // after it has held and should change nothing. The default of 900 frames is 14.4 s of stage
    // time.
    bool runUntil(const std::function<bool()>& done, int frames = 900) {
        for (int i = 0; i < frames && !done(); ++i) frame();
        return done();
    }
    // Waiting for the worker before draining makes a load that is already under way arrive in this
    // frame, however slow the disk is. A load asked for while the stage advances comes with the
    // next frame at the earliest.
    void frame() {
        BackgroundWorker::shared().waitIdle();
        MainThread::drain();
        stage->advanceTime(0.016);
    }
    // The touch goes straight to the controller, past the stage and its touchable flag. It has no
    // BEGAN before it and no target; 683, 384 is the middle of a 1366 x 768 stage.
    void tap() {
        Touch t;
        t.phase = TouchPhase::ENDED;
        t.globalX = 683;
        t.globalY = 384;
        TouchEvent e({t});
        mc->handleStageTouch(e);
    }
    std::vector<std::string> layerOrder() const {
        std::vector<std::string> out;
        auto& wp = *mc->workingPlace();
        auto name = [&](const DisplayObject* o) -> std::string {
            // The table is built anew at each lookup because some of these pointers change during
            // start-up. An entry that is still null matches no child.
            const std::pair<const DisplayObject*, const char*> known[] = {
                {mc->scenePlace.get(), "scene"},         {mc->textInformerPlace.get(), "textInformer"},
                {mc->hintInformerPlace.get(), "hint"},   {EngineVars::animationPlace.get(), "animation"},
                {mc->dialogsPlace.get(), "dialogs"},     {mc->messagesPlace.get(), "messages"},
                {mc->interfacePlace.get(), "interface"}, {mc->tutorialPlace.get(), "tutorial"},
                {mc->diaryPlace.get(), "diary"},         {mc->mainMenuPlace.get(), "mainMenu"},
                {mc->optionsPlace.get(), "options"},     {mc->achievementsPlace.get(), "achievements"},
                {mc->shopPlace.get(), "shop"},           {mc->mcSplash.get(), "studioSplash"},
                {UICheat::btnShow.get(), "cheat"}};
            for (auto& [p, n] : known)
                if (p == o) return n;
            return "?";
        };
        // Index 0 is the bottom layer, so the list reads from back to front. A child missing from
        // the table shows up as "?" and fails the comparison.
        for (int i = 0; i < wp.numChildren(); ++i) out.push_back(name(wp.getChildAt(i).get()));
        return out;
    }

    const std::string app = std::string(QF_BUILD_DIR) + "/app/";
    const std::string external = std::string(QF_BUILD_DIR) + "/assets_external/";
    std::string saveFolder;
    std::shared_ptr<Stage> stage = std::make_shared<Stage>();
    std::shared_ptr<Root> root;
    MainController* mc = nullptr;
};

}  // namespace

TEST_F(Launch, TapsOnTheSplashLoadTheInterfaceOnceAndBuildItInOrder) {
    start();
    // The parent is part of the condition: the picture must be on display, not just created,
    // before it is tapped.
    ASSERT_TRUE(runUntil([&] { return mc && mc->splash1 && mc->splash1->parent(); }));
    // Taps during the fade-in: every one starts a fade-out, one of them ends the picture.
    tap();
    // This frame puts the second tap 16 ms after the first, while the third falls at the same
    // stage time as the second.
    frame();
    tap();
    tap();
    ASSERT_TRUE(runUntil([&] { return EngineVars::interfaceLibrary != nullptr; }));
    // Holding the first library keeps its address in use, so a second load could not pass the
    // pointer comparison below by landing in the same place.
    auto library = EngineVars::interfaceLibrary;
    EXPECT_FALSE(mc->splash1);
    EXPECT_FALSE(Root::assets()->getTexture("splash1"));
    // Forty frames are 0.64 s, in which a fade-out left over from the extra taps could ask for the
    // library again.
    for (int i = 0; i < 40; ++i) frame();
    EXPECT_EQ(EngineVars::interfaceLibrary, library);  // one load
    EXPECT_EQ(LibraryParser::stuffLibrary, library);
    EXPECT_EQ(layerOrder(), (std::vector<std::string>{"scene", "textInformer", "hint", "animation", "dialogs",
                                                       "messages", "interface", "tutorial", "diary", "mainMenu",
                                                       "options", "achievements", "shop", "cheat", "studioSplash"}));
    EXPECT_FLOAT_EQ(UICheat::btnShow->x(), 100);
    EXPECT_FLOAT_EQ(UICheat::btnShow->y(), 0);
    EXPECT_EQ(mc->messagesPlace->numChildren(), 3);
    // The menu is built but stays hidden; it is shown after the intro.
    EXPECT_FALSE(mc->uiMain->visible());
    EXPECT_TRUE(mc->uiAlert && mc->uiAlertText && mc->uiMessageBox && mc->uiDialog && mc->textInformer &&
                mc->hintInformer && mc->uiOptions && mc->uiShopControl);
    // The intro's subtitles come from config/Init.xml.
    EXPECT_TRUE(GameMap::getSubtitlesSetById("intro"));
}

// The demo content has no game script (Config): the start reaches the menu all the same.
TEST_F(Launch, AStudioSplashTapStartsTheIntroAndItsEndShowsTheMenuWithTheNewPlayerWindow) {
    start();
    ASSERT_TRUE(runUntil([&] { return mc && mc->splash1 && mc->splash1->parent(); }));
    tap();
    ASSERT_TRUE(runUntil([&] { return mc->mcSplash && mc->mcSplash->parent(); }));
    for (int i = 0; i < 20; ++i) frame();  // the tap lock of the first tap has passed
    tap();
    ASSERT_TRUE(mc->videoplayer);
    EXPECT_FALSE(mc->mcSplash);
    EXPECT_FALSE(mc->interfacePlace->visible());
    // The last child is drawn on top, so the video covers every layer.
    EXPECT_EQ(mc->workingPlace()->getChildAt(mc->workingPlace()->numChildren() - 1).get(), mc->videoplayer.get());
    // The test raises the end event itself and need not play the video through.
    Event end(VideoPlayer::ON_VIDEO_END);
    mc->videoplayer->dispatchEvent(end);
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_FALSE(mc->videoplayer);
    EXPECT_TRUE(mc->uiMain->visible());
    EXPECT_TRUE(mc->uiMain->uiNewPlayer()->visible());
    EXPECT_TRUE(mc->interfacePlace->visible());
}

TEST_F(Launch, AMissingInterfaceLibrarySaysSoOnTheStage) {
    qftest::LogCapture logged;
    start("/nonexistent/quenfell_assets/");
    ASSERT_TRUE(runUntil([&] { return mc && mc->startupFailure; }, 300));
    EXPECT_NE(mc->startupFailure->text().find("/nonexistent/quenfell_assets/ui_ingame.zip"), std::string::npos);
    // The splash picture is missing from this folder as well. That is logged, yet start-up still
    // gets as far as the library, whose full path the message gives.
    EXPECT_GT(logged.count("splash1.png"), 0);
    EXPECT_GT(logged.count("ui_ingame.zip"), 0);
}

// The game may go while its start-up is under way (tests make several in turn): the
// splash fades and the interface library arriving later find no controller to call.
TEST_F(Launch, StartUpStepsArrivingAfterTheControllerIsGoneDoNothing) {
    struct Case {
        const char* when;
        bool tapFirst;
    } cases[] = {{"during the splash fade-in", false}, {"while the interface library loads", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        start();
        ASSERT_TRUE(runUntil([&] { return mc && mc->splash1 && mc->splash1->parent(); }));
        if (c.tapFirst) {
            tap();
            // The fade-out ends and asks for the interface; the library is not in yet.
            ASSERT_TRUE(runUntil([&] { return !mc->splash1; }, 60));
            // runUntil stops right after the frame that ended the fade. The library can be
            // delivered only by a later frame's drain, so the controller is dropped between
            // request and answer.
            ASSERT_FALSE(EngineVars::interfaceLibrary);
        }
        // Expiry shows that no pending callback keeps Root alive; otherwise the frames below would
        // prove nothing.
        std::weak_ptr<Root> gone = root;
        root->removeFromParent();
        root.reset();
        // The next case waits on mc before its own controller exists, and a stale pointer would be
        // followed there.
        mc = nullptr;
        ASSERT_TRUE(gone.expired());
        // The clock and the loaders go on without it.
        for (int i = 0; i < 450; ++i) frame();
        EXPECT_FALSE(EngineVars::interfaceLibrary) << "no interface is built for a controller that is gone";
        // Both cases share one fixture object and TearDown runs only after the last, so Root's
        // statics are cleared here.
        Root::resetForTests();
    }
}
