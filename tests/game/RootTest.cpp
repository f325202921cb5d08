// Start-up from the filled queue to the started controller, on the demo application
// folder and on broken copies of it.
#include "Root.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <thread>

#include "Constants.h"
#include "Core/Locale.h"
#include "Core/SoundManager.h"
#include "Interactive/InteractiveAbstractClass.h"
#include "Main.h"
#include "MainController.h"
#include "platform/anim/Movie.h"
#include "platform/assets/AssetStore.h"
#include "platform/audio/AudioDevice.h"
#include "platform/display/Stage.h"
#include "platform/text/BitmapFont.h"
#include "platform/util/MainThread.h"
#include "support/LogCapture.h"
#include "support/TestPaths.h"
#include "utils/FontManager.h"
#include "utils/LibraryParser.h"

namespace fs = std::filesystem;
using namespace platform;

namespace {

// The closing slash matters, since names such as "config" are appended to this string directly.
std::string demoAppFolder() { return std::string(QF_BUILD_DIR) + "/app/"; }

// The settings are copied on creation and put back by the destructor, which also runs when an
// ASSERT leaves the test early. Declare it before StartUp: destructors run in reverse order, so
// the running Root goes before the statics are reset.
struct SavedLanguage {
    std::string language = Constants::LANGUAGE, fontDir = Constants::FONT_DIR;
    ~SavedLanguage() {
        Constants::LANGUAGE = language;
        Constants::FONT_DIR = fontDir;
        Locale::resetForTests();
        Root::resetForTests();
        SoundManager::instance().resetForTests();
    }
};

// A stage with Root on it, driven like the shell does: deliveries between frames of 16 ms.
struct StartUp {
    using Maker = std::function<std::unique_ptr<MainController>(std::vector<std::string>& calls)>;
    // The game's own controller; its creation is noted among the log lines.
    static std::unique_ptr<MainController> recording(std::vector<std::string>& calls) {
        calls.push_back("create");
        return std::make_unique<MainController>();
    }
    explicit StartUp(const std::string& appFolder, Maker make = recording) {
        InteractiveAbstractClass::mainJuggler = stage->clock();
        // Log lines and factory calls go into the same list, which lets a test check their order.
        // The sink and the factory both hold this, so a StartUp must stay at the address where it
        // was built.
        logSink = Log::addSink([this](std::string_view l) {
            if (l.find("Starting game") != std::string_view::npos) calls.push_back("Starting game");
        });
        Root::ControllerFactory factory;
        // An empty maker leaves the factory empty too, so Root can be run without one.
        if (make) factory = [this, make] { return make(calls); };
        root = std::make_shared<Root>(appFolder, factory);
        stage->addChild(root);
        auto assets = std::make_shared<AssetStore>();
        for (const auto& e : Main::startupQueue(appFolder)) assets->enqueue(e);
        root->start(assets);
    }
    ~StartUp() {
        root.reset();
        InteractiveAbstractClass::mainJuggler.reset();
        // The sink writes into calls and must be removed before that member is destroyed.
        Log::removeSink(logSink);
    }
    // Root has handed the controller its place and starting point.
    bool started() const {
        // The controller exists a little before it gets its place, so both are needed to call it
        // started.
        auto* c = root->controller();
        return c && c->workingPlace() != nullptr;
    }
    // Frames until `done` holds (or about 10 s of frames).
    bool runUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 600 && !done(); ++i) {
            BackgroundWorker::shared().waitIdle();
            MainThread::drain();
            stage->advanceTime(0.016);
        }
        return done();
    }
    std::shared_ptr<Stage> stage = std::make_shared<Stage>();
    std::shared_ptr<Root> root;
    std::vector<std::string> calls;
    std::size_t logSink = 0;
};

// Leftovers are removed first because fs::copy raises an error on files that already exist. Tests
// may break the copy freely, as the demo folder stays untouched; the caller deletes it.
std::string copyDemoTo(const std::string& name) {
    std::string dir = qftest::binaryDir() + "/" + name + "_" + std::to_string(getpid()) + "/";
    fs::remove_all(dir);
    fs::copy(demoAppFolder(), dir, fs::copy_options::recursive);
    return dir;
}

}  // namespace

// The frame is the count times the ratio, rounded down and held to the last index. With 14 frames,
// 0.07 gives 0.98 and so frame 0, and 0.99 gives 13.86 and so frame 13. A full ratio gives 14,
// which is cut to 13, and a single frame stays at 0.
TEST(Root, FlowerFrameFollowsTheProgressAndStaysBelowTheFrameCount) {
    struct Case {
        int frames;
        double ratio;
        int frame;
    } cases[] = {{14, 0, 0}, {14, 0.07, 0}, {14, 0.5, 7}, {14, 0.99, 13}, {14, 1, 13}, {8, 0.125, 1}, {8, 1, 7}, {1, 1, 0}};
    for (const auto& c : cases) EXPECT_EQ(Root::flowerFrame(c.frames, c.ratio), c.frame) << c.frames << " " << c.ratio;
}

TEST(Root, StartsTheControllerAfterTheQueueAndTheFontsInOrder) {
    SavedLanguage saved;
    // The language is settled before StartUp lists the queue, because the queue depends on it.
    FontManager::defineLocale({"en-US"});
    StartUp s(demoAppFolder());
    // The flower arrives first: shown at the stage centre on the frame of the progress.
    ASSERT_TRUE(s.runUntil([&] { return s.root->flower() != nullptr; }));
    // This reference keeps the flower alive after Root lets go of it, so its parent and its
    // disposal can still be checked further down.
    auto flower = s.root->flower();
    EXPECT_EQ(flower->parent(), s.root.get());
    EXPECT_FLOAT_EQ(flower->x(), 683);
    EXPECT_FLOAT_EQ(flower->y(), 384);
    EXPECT_EQ(flower->currentFrame(), flower->numFrames() - 1);  // the whole queue came with it
    EXPECT_FALSE(flower->isPlaying());

    ASSERT_TRUE(s.runUntil([&] { return s.started(); }));
    // The comparison is exact: the log line comes before the factory call, and the controller is
    // made once.
    EXPECT_EQ(s.calls, (std::vector<std::string>{"Starting game", "create"}));
    auto* controller = s.root->controller();
    EXPECT_EQ(controller->workingPlace(), s.root->sceneSprite());
    EXPECT_NE(controller->workingPlace()->stage(), nullptr);
    EXPECT_EQ(controller->startingChapterId, "");
    EXPECT_EQ(controller->startingSceneId, "");
    EXPECT_EQ(s.root->flower(), nullptr);
    EXPECT_EQ(flower->parent(), nullptr);
    EXPECT_TRUE(flower->isDisposed());
    // The scene sprite lies on top of what start-up showed.
    ASSERT_NE(s.root->sceneSprite(), nullptr);
    // The last child is the topmost one.
    EXPECT_EQ(s.root->getChildAt(s.root->numChildren() - 1).get(), s.root->sceneSprite().get());
    EXPECT_EQ(s.root->failureMessage(), "");
    // The store is published, and the translations and fonts come from it.
    ASSERT_NE(Root::assets(), nullptr);
    EXPECT_NE(Root::assets()->getXml("Init"), nullptr);
    EXPECT_NE(Root::assets()->getXml("particle_glint"), nullptr);
    EXPECT_NE(Root::assets()->getTexture("par_mainmenu"), nullptr);
    EXPECT_NE(Root::assets()->getXml("Candara36"), nullptr);
    EXPECT_NE(FontRegistry::has("Candara36"), false);
}

TEST(Root, AControllerThatRaisesWhileStartingIsCaughtAndStartUpGoesOn) {
    SavedLanguage saved;
    FontManager::defineLocale({"en"});
    // A factory that raises leaves start-up without a controller, and nothing breaks.
    StartUp s(demoAppFolder(), [](std::vector<std::string>&) -> std::unique_ptr<MainController> {
        // The exception leaves the factory inside Root, which has to catch it; otherwise it would
        // come out of the frame loop and end the test.
        throw std::runtime_error("cannot create");
    });
    // Without a controller started() can not become true, so the wait is for the scene sprite,
    // which Root makes even so.
    ASSERT_TRUE(s.runUntil([&] { return s.root->sceneSprite() != nullptr; }));
    EXPECT_EQ(s.root->controller(), nullptr);
    EXPECT_EQ(s.calls, (std::vector<std::string>{"Starting game"}));
}

TEST(Root, TheParserReadsTheStoreAndTracesWhileTheControllerIsMadeAndStarted) {
    SavedLanguage saved;
    FontManager::defineLocale({"en"});
    // The trace is off beforehand, so a factory that finds it on shows that Root switched it on.
    LibraryParser::FOR_DEBUG = false;
    StartUp s(demoAppFolder(), [](std::vector<std::string>& calls) -> std::unique_ptr<MainController> {
        calls.push_back(LibraryParser::FOR_DEBUG ? "made traced" : "made quiet");
        // A screen may switch it off; starting the controller switches it on again.
        LibraryParser::FOR_DEBUG = false;
        return std::make_unique<MainController>();
    });
    ASSERT_TRUE(s.runUntil([&] { return s.started(); }));
    EXPECT_EQ(s.calls, (std::vector<std::string>{"Starting game", "made traced"}));
    // The factory left the flag off, so it must have been switched on again between making the
    // controller and this check.
    EXPECT_TRUE(LibraryParser::FOR_DEBUG) << "the controller is started with the trace on";
    // Texts, buttons and particle layers are configured from the published store.
    ASSERT_NE(LibraryParser::applicationAssets(), nullptr);
    // The pointers are compared, as the parser must use the very store that Root published and not
    // one with equal content.
    EXPECT_EQ(LibraryParser::applicationAssets().get(), Root::assets());
    EXPECT_NE(LibraryParser::applicationAssets()->getXml("ui"), nullptr);
    // The flag is static and would otherwise stay on for later tests.
    LibraryParser::FOR_DEBUG = false;
}

TEST(Root, KoreanSystemLanguageQueuesItsFontsAndLocaleAndKeepsTheFlower) {
    SavedLanguage saved;
    // The first entry decides: ko_KR becomes the folder name ko, and the English second choice
    // adds nothing to the queue.
    FontManager::defineLocale({"ko_KR", "en-US"});
    const std::string app = demoAppFolder();
    EXPECT_EQ(Main::startupQueue(app), (std::vector<std::string>{app + "config", app + "particles", app + "fonts",
                                                                 app + "locale/ko/fonts", app + "locale/ko/Locale.xml"}));
    StartUp s(app);
    ASSERT_TRUE(s.runUntil([&] { return s.root->flower() != nullptr; }));
    ASSERT_TRUE(s.runUntil([&] { return s.started(); }));
    // The common fonts are still registered when a language brings its own.
    EXPECT_TRUE(FontRegistry::has("Candara36"));
    EXPECT_EQ(s.root->failureMessage(), "");
    // The translations come from the store's Korean document.
    Locale::instance().load();
    EXPECT_EQ(Locale::instance().getTranslation("I_OK"), "확인");
}

TEST(Root, AFileOfTheQueueThatFailsIsNamedOnScreenAndStartUpGoesOn) {
    SavedLanguage saved;
    FontManager::defineLocale({"en"});
    std::string app = copyDemoTo("root_badxml");
    { std::ofstream(app + "config/Broken.xml") << "<data><unclosed></data>"; }
    // The capture has to be there before StartUp begins the load that reports the file. The broken
    // file needs no entry of its own, because the queue names the whole config folder.
    qftest::LogCapture log;
    StartUp s(app);
    ASSERT_TRUE(s.runUntil([&] { return s.started(); }));
    EXPECT_NE(s.root->failureMessage().find(app + "config/Broken.xml"), std::string::npos) << s.root->failureMessage();
    EXPECT_GE(log.count(app + "config/Broken.xml"), 1);
    // The message stays above the game's sprite.
    EXPECT_EQ(s.root->getChildAt(s.root->numChildren() - 1)->name(), "startupMessage");
    fs::remove_all(app);
}

TEST(Root, AFontLibraryThatFailsIsNamedOnScreenAndNoControllerStarts) {
    SavedLanguage saved;
    FontManager::defineLocale({"en"});
    std::string app = copyDemoTo("root_nofonts");
    fs::remove(app + "locale/fonts.zip");
    qftest::LogCapture log;
    StartUp s(app);
    // This failure stops start-up, unlike the bad file in the queue above, so the test waits for
    // the message and not for a started controller.
    ASSERT_TRUE(s.runUntil([&] { return !s.root->failureMessage().empty(); }));
    EXPECT_NE(s.root->failureMessage().find(app + "locale/fonts.zip"), std::string::npos) << s.root->failureMessage();
    EXPECT_GE(log.count(app + "locale/fonts.zip"), 1);
    // Only the creation is counted, since the list may also hold log lines.
    EXPECT_EQ(std::count(s.calls.begin(), s.calls.end(), "create"), 0);
    fs::remove_all(app);
}

TEST(Root, AQueueThatNeverFinishesIsReportedOnScreen) {
    SavedLanguage saved;
    // A store whose load is never started stands for a load that hangs.
    auto stage = std::make_shared<Stage>();
    // No controller is expected here, so Root gets no factory.
    auto root = std::make_shared<Root>(demoAppFolder(), nullptr);
    stage->addChild(root);
    auto assets = std::make_shared<AssetStore>();
    // The worker is kept busy for 300 ms, so that nothing can be loaded before the clock jumps.
    BackgroundWorker::shared().run([] { std::this_thread::sleep_for(std::chrono::milliseconds(300)); });
    root->start(assets);
    // Before the worker is free nothing is delivered; the stage clock runs past the limit.
    stage->advanceTime(Root::STALL_SECONDS + 1);
    EXPECT_NE(root->failureMessage().find("does not finish"), std::string::npos) << root->failureMessage();
    EXPECT_NE(root->failureMessage().find(demoAppFolder()), std::string::npos);
    // What is still queued is finished and delivered while root and the store exist, so that none
    // of it reaches the next test.
    BackgroundWorker::shared().waitIdle();
    MainThread::drain();
}

TEST(Root, SoundsLoadIntoThePublishedStoreAndFadeOnTheStageClock) {
    SavedLanguage saved;
    // The setting is copied because it is changed for this test and put back at its end.
    const std::string savedUrl = Constants::EXTERNAL_STORAGE_URL;
    Constants::EXTERNAL_STORAGE_URL = std::string(QF_BUILD_DIR) + "/assets_external/";
    FontManager::defineLocale({"en"});
    StartUp s(demoAppFolder());
    ASSERT_TRUE(s.runUntil([&] { return s.started(); }));
    auto& sm = SoundManager::instance();
    sm.playSoundWithFileName("chapter", "musix_main_menu.mp3", "music", 0.8, 100);
    // The sound has to be loaded first, so it does not play as soon as it is asked for; the frames
    // bring it in.
    EXPECT_TRUE(s.runUntil([&] { return sm.soundIsPlaying("chapter"); }));
    EXPECT_NE(Root::assets()->getSound("musix_main_menu"), nullptr);
    sm.tweenVolume("chapter", 0, 1);
    s.stage->advanceTime(0.5);
    // The volume falls evenly from 0.8 to 0 in one second, so half a second of stage time leaves
    // 0.4.
    EXPECT_NEAR(sm.getSoundVolume("chapter"), 0.4, 1e-6);
    // The sounds are stopped before the device they play on is shut down.
    sm.stopAllSounds();
    platform::AudioDevice::shutdown();
    Constants::EXTERNAL_STORAGE_URL = savedUrl;
}
