// The controller's answers to the Back key, cutscenes, the options and players files,
// deactivation and stage touches, against recording fakes.
#include <gtest/gtest.h>

#include "Core/Time.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "Core/ExternalUtils.h"
#include "Core/Player.h"
#include "Core/PlayerManager.h"
#include "UI/VideoPlayer.h"
#include "game/ControllerFixture.h"
#include "platform/util/MainThread.h"
#include "platform/input/KeyboardEvent.h"
#include "platform/util/RealTime.h"
#include "support/TestPaths.h"

namespace fs = std::filesystem;

namespace {

// Drives the controller through key presses, touches, cutscene ends and app deactivation, then
// checks the recorded interface calls, the files written and the locks left behind. Each test gets
// an empty save folder and a clock that moves only when told to. Two kinds of time are in play:
// advance() moves the clock that the Back key's wait is measured on, while run() lets delayed
// calls come due. Volumes and the save folder are global, so TearDown resets them before the base
// fixture closes.
class Lifecycle : public ControllerFixture {
public:
    void SetUp() override {
        ControllerFixture::SetUp();
        // The process id keeps test processes running side by side out of each other's files. An
        // id can come round again, so leftovers are removed before the folder is made.
        folder = qftest::binaryDir() + "/lifecycle_" + std::to_string(getpid()) + "/";
        fs::remove_all(folder);
        fs::create_directories(folder);
        ExternalUtils::setSaveFolder(folder);
        // The game clock starts on real time, so that it never reads below 0 after the fixed run.
        Time::instance();
        platform::RealTime::useFixedStep(true);
        // Collects the exit codes in place of ending the process, which would take the remaining
        // tests with it.
        mc->exitApplication = [this](int code) { exits.push_back(code); };
        // A press now would fall within the wait of the start value only on a fresh clock.
        advance(3000);
    }
    void TearDown() override {
        platform::RealTime::useFixedStep(false);
        ExternalUtils::setSaveFolder("");
        fs::remove_all(folder);
        // Tests that set one volume still expect 0.5 for the others, as the exit question does
        // with sound and voice, so changed values must not carry over.
        EngineVars::musicVolume(0.5);
        EngineVars::voVolume = 0.5;
        Variables::soundVolume = 0.5;
        ControllerFixture::TearDown();
    }
    static void advance(double ms) { platform::RealTime::advanceFixedStep(ms); }
    // Hands the key straight to the controller. The default must be prevented even for a press
    // that is ignored, otherwise the platform would go on to its own handling of Back.
    void back() {
        platform::KeyboardEvent e(platform::KeyboardEvent::KEY_DOWN, platform::Keyboard::BACK, "Back");
        mc->handleKeyboardEvent(e);
        EXPECT_TRUE(e.isDefaultPrevented());
    }
    // Gives an empty string for a missing file as well as for an empty one, so tests that care
    // about existence ask the file system.
    std::string read(const std::string& name) const {
        std::ifstream f(folder + name);
        std::stringstream ss;
        ss << f.rdbuf();
        return ss.str();
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // following loadOptions reads it.
    void writeOptions(const std::string& text) const { std::ofstream(folder + "options") << text; }
    static std::shared_ptr<Player> addProfile(const std::string& name) {
        auto p = std::make_shared<Player>();
        p->name = name;
        PlayerManager::instance().addPlayer(p);
        p->setActive(true);
        return p;
    }

    std::string folder;
    std::vector<int> exits;
};

}  // namespace

// The wait runs from the last accepted press. The press at 1500 ms is ignored and does not restart
// it, so the one 1000 ms later is 2500 ms after the first and closes the options. Had the ignored
// press counted, only 1000 ms would have passed and nothing would happen.
TEST_F(Lifecycle, BackWaitsTwoSecondsOfTheGameClockAfterAnAcceptedPress) {
    showScene("sc_hall");
    struct Case {
        double afterMs;
        const char* expect;
    } cases[] = {{0, "UIOptions.show"}, {1500, ""}, {1000, "UIOptions.hide"}, {2500, "UIOptions.show"}};
    for (const auto& c : cases) {
        advance(c.afterMs);
        log.calls.clear();
        back();
        EXPECT_EQ(log.joined(), c.expect) << c.afterMs;
    }
}

// With the alert gone, 10 ms are enough for the next press to act, which can only be if the press
// under the alert left the wait untouched.
TEST_F(Lifecycle, BackWhileTheAlertIsUpNeitherActsNorRestartsTheWait) {
    mainMenu->shown = true;
    alert->shown = true;
    back();
    EXPECT_EQ(log.joined(), "");
    alert->shown = false;
    advance(10);
    back();  // the ignored press did not count
    EXPECT_EQ(log.joined(), "uiAlert.show IALERT_EXIT 1");
}

// Back closes the window that is up. Without a profile the new player window stays, because the
// player still has to enter a name. The difficulty row expects two calls in this order: the exit
// question first, then the difficulty screen hidden.
TEST_F(Lifecycle, BackOnTheMenuWindowsInTheirOrder) {
    mainMenu->shown = true;
    struct Case {
        const char* name;
        std::function<void()> arrange;
        const char* expect;
    } cases[] = {
        {"new player, no profile", [&] { mainMenu->newPlayer.shown = true; }, ""},
        {"new player, a profile", [&] { mainMenu->newPlayer.shown = true; addProfile("ANNA"); }, "UINewPlayer.hide"},
        {"profiles", [&] { mainMenu->players.shown = true; }, "UIPlayers.hide"},
        {"options over the menu",
         [&] { std::static_pointer_cast<fakes::Window>(mc->uiOptions)->shown = true; }, "UIOptions.hide"},
        {"difficulty under the exit question", [&] { mainMenu->difficulty = true; },
         "uiAlert.show IALERT_EXIT 1 | UIMain.hideDifficulty"},
    };
    for (const auto& c : cases) {
        // The rows share one fixture and the second adds a profile, so players and window flags
        // are cleared before a row arranges its own.
        PlayerManager::instance().resetForTests();
        mainMenu->newPlayer.shown = mainMenu->players.shown = mainMenu->difficulty = false;
        std::static_pointer_cast<fakes::Window>(mc->uiOptions)->shown = false;
        c.arrange();
        // Longer than the two-second wait, so the previous row's press cannot swallow this one.
        advance(2500);
        log.calls.clear();
        back();
        EXPECT_EQ(log.joined(), c.expect) << c.name;
    }
}

// Back only asks. The files and the exit come from the callback handed to the alert, which the
// test calls itself in place of the OK button.
TEST_F(Lifecycle, ExitQuestionOkWritesOptionsAndPlayersAndExits) {
    mainMenu->shown = true;
    addProfile("ANNA");
    EngineVars::musicVolume(0.3);
    back();
    ASSERT_EQ(log.joined(), "uiAlert.show IALERT_EXIT 1");
    ASSERT_TRUE(alert->ok);
    alert->ok();
    EXPECT_EQ(read("options"), "<data musicVolume=\"0.3\" soundVolume=\"0.5\" voVolume=\"0.5\" />\n");
    EXPECT_NE(read("players.xml").find("ANNA"), std::string::npos);
    // Compares the whole list, so a second exit call would fail as well as a wrong code.
    EXPECT_EQ(exits, std::vector<int>{0});
}

TEST_F(Lifecycle, BackBeforeTheInterfaceAndDuringStartUpDoesNothing) {
    back();  // no scene, no menu, no window
    EXPECT_EQ(log.joined(), "");
}

TEST_F(Lifecycle, OptionsFileValues) {
    struct Case {
        const char* text;
        double music, sound, voice;
        bool movedAside;
    } cases[] = {
        {"<data musicVolume=\"0.3\" soundVolume=\"1\" voVolume=\"0\"/>", 0.3, 1, 0, false},
        {"<data musicVolume=\"0.2\" soundVolume=\"0.7\"/>", 0.2, 0.7, 0.5, false},
        {"<data musicVolume=\"1.7\" soundVolume=\"-2\" voVolume=\"loud\"/>", 1, 0, 0.5, false},
        {"<data musicVolume=", 0.5, 0.5, 0.5, true},
    };
    for (const auto& c : cases) {
        fs::remove(folder + "options.corrupt");
        writeOptions(c.text);
        // A value no row expects, so a load that leaves the music volume alone is noticed. For
        // sound and voice the previous row's values serve the same end: voice goes from 0 to 0.5
        // between the first two rows.
        EngineVars::musicVolume(0.9);
        mc->loadOptions();
        EXPECT_DOUBLE_EQ(EngineVars::musicVolume(), c.music) << c.text;
        EXPECT_DOUBLE_EQ(Variables::soundVolume, c.sound) << c.text;
        EXPECT_DOUBLE_EQ(EngineVars::voVolume, c.voice) << c.text;
        EXPECT_EQ(fs::exists(folder + "options.corrupt"), c.movedAside) << c.text;
    }
    fs::remove(folder + "options");
    mc->loadOptions();
    EXPECT_DOUBLE_EQ(EngineVars::musicVolume(), 0.5);
}

// 0.3 has no exact binary form, and printed with 17 digits it reads 0.29999999999999999. The file
// must hold the short "0.3", and reading that back must give the very same double, hence the exact
// comparison at the end.
TEST_F(Lifecycle, AVolumeRoundTripsInItsShortestForm) {
    EngineVars::musicVolume(0.3);
    Variables::soundVolume = 1;
    EngineVars::voVolume = 0;
    mc->saveOptions();
    EXPECT_EQ(read("options"), "<data musicVolume=\"0.3\" soundVolume=\"1\" voVolume=\"0\" />\n");
    // Moves the volume away from 0.3, so that only the load can bring it back.
    EngineVars::musicVolume(0.5);
    mc->loadOptions();
    EXPECT_EQ(EngineVars::musicVolume(), 0.3);
}

// Goes from no profile to an inactive one to an active one. The text "old" shows whether the file
// was touched: it has to survive the first two saves and give way at the third.
TEST_F(Lifecycle, PlayersAreWrittenOnlyWithAnActiveProfile) {
    std::ofstream(folder + "players.xml") << "old";
    mc->savePlayers();
    EXPECT_EQ(read("players.xml"), "old");
    addProfile("ANNA")->setActive(false);
    mc->savePlayers();
    EXPECT_EQ(read("players.xml"), "old");
    PlayerManager::instance().getPlayer(0)->setActive(true);
    mc->savePlayers();
    EXPECT_NE(read("players.xml").find("ANNA"), std::string::npos);
}

// The folder starts out empty, so finding the two files proves that deactivation wrote them. The
// players file also needs the active profile added here.
TEST_F(Lifecycle, DeactivationInTheMenuWritesOptionsNotTheGame) {
    mainMenu->shown = true;
    addProfile("ANNA");
    mc->handleAppDeactivate();
    EXPECT_TRUE(fs::exists(folder + "options"));
    EXPECT_TRUE(fs::exists(folder + "players.xml"));
    EXPECT_EQ(mc->chapterSoundPos, 0);  // nothing played
    mc->handleAppActivate();             // not iOS: at once, and nothing to resume
}

TEST_F(Lifecycle, AStoryCutsceneReturnsToItsSceneWithTheHudAsBefore) {
    mc->introPlaying = false;
    showScene("sc_hall");
    // The state to be kept: a HUD hidden before the cutscene must not be brought up by its end.
    ingame->shown = false;
    mc->processLoadCutscene("clip.flv", "none", "mc_video_frame_default");
    EXPECT_EQ(mc->savedScene, "sc_hall");
    // The lock holds while the clip is on, so queued actions cannot run behind it.
    EXPECT_TRUE(Locker::actionsLocked());
    ASSERT_TRUE(mc->videoplayer);
    log.calls.clear();
    // The end is announced by hand, so the test does not depend on a clip being played through.
    platform::Event end(VideoPlayer::ON_VIDEO_END);
    mc->videoplayer->dispatchEvent(end);
    run(0.05);
    EXPECT_TRUE(mc->videoplayer);  // the end runs 0.1 s later
    run(0.1);
    EXPECT_FALSE(mc->videoplayer);
    EXPECT_EQ(log.joined().find("UIIngame.show"), std::string::npos);  // hidden before, hidden after
}

// Both passes make the same call with the same arguments. What tells them apart is introPlaying,
// which the end of the first cutscene clears, so the second one is handled as part of the story.
TEST_F(Lifecycle, OnlyTheFirstCutsceneOfARunIsTheIntro) {
    mc->setCurrentSceneMovie(nullptr);
    for (int i = 0; i < 2; ++i) {
        // The first pass ends by showing the menu, so it is hidden again before the second.
        mainMenu->shown = false;
        Locker::resetActionLocks();  // as the first scene load of a game does
        mc->processLoadCutscene("clip.flv", "intro", "mc_video_frame_default");
        platform::Event end(VideoPlayer::ON_VIDEO_END);
        mc->videoplayer->dispatchEvent(end);
        log.calls.clear();
        // Long enough for the cutscene's end, which runs 0.1 s after the event.
        run(0.2);
        if (i == 0) {
            EXPECT_FALSE(mc->introPlaying);
            EXPECT_NE(log.joined().find("UIMain.showNewPlayerWindow | UIMain.visible true"), std::string::npos);
        } else {
            // A story cutscene with no scene to return to loads the chapter's first
            // scene; once that load has ended, the queue is free again.
            EXPECT_EQ(log.joined().find("UIMain.showNewPlayerWindow"), std::string::npos);
            run(0.6);
            // The scene load finishes through the main thread's queue at its own pace, so this
            // waits for the lock to open, for at most 10 s, and not for a set time.
            EXPECT_TRUE(platform::MainThread::pumpUntil([] { return !Locker::actionsLocked(); },
                                                        std::chrono::milliseconds(10000)));
        }
    }
}

// The counterpart of the first pass above: with a profile present there is no name to ask for, so
// the menu comes up without the new player window.
TEST_F(Lifecycle, TheIntroWithAProfileShowsOnlyTheMenu) {
    addProfile("ANNA");
    mc->setCurrentSceneMovie(nullptr);
    mc->processLoadCutscene("clip.flv", "intro", "mc_video_frame_default");
    platform::Event end(VideoPlayer::ON_VIDEO_END);
    mc->videoplayer->dispatchEvent(end);
    log.calls.clear();
    run(0.2);
    EXPECT_EQ(log.joined().find("UIMain.showNewPlayerWindow"), std::string::npos);
    EXPECT_NE(log.joined().find("UIMain.visible true"), std::string::npos);
}

// A name with directory parts is not played. The cutscene must still go through its end, or the
// action lock would stay on and the queue would stand still. With no chapter there is no first
// scene to load afterwards.
TEST_F(Lifecycle, ACutsceneNameThatIsNoPlainFileEndsAtOnce) {
    mc->introPlaying = false;
    mc->currentChapter.reset();
    mc->processLoadCutscene("../../etc/passwd", "", "mc_video_frame_default");
    run(0.3);
    EXPECT_FALSE(mc->videoplayer);
    EXPECT_FALSE(Locker::actionsLocked());
}

// The release locks touch and hides both messages at once, and its position is kept in
// touchEndPoint. The lock has to open by itself within 0.25 s, with no further touch.
TEST_F(Lifecycle, EveryReleaseLocksTouchBrieflyAndHidesTheMessages) {
    platform::Touch t;
    t.phase = platform::TouchPhase::ENDED;
    t.globalX = 300;
    t.globalY = 200;
    platform::TouchEvent e({t});
    mc->handleStageTouch(e);
    EXPECT_TRUE(Locker::touchLocked());
    EXPECT_EQ(mc->touchEndPoint.x, 300);
    EXPECT_EQ(log.joined(), "IfcTextInformer.hide | UIDialogueBubble.hideClip");
    run(0.25);
    EXPECT_FALSE(Locker::touchLocked());
}

// The whole log is compared, so this fixes the order too: the scene gets the touch first, then the
// inventory, the hint control and the HUD.
TEST_F(Lifecycle, UnderTheTutorialTouchesReachTheSceneAndTheHud) {
    auto view = showScene("sc_hall");
    tutorial->shown = true;
    platform::Touch t;
    t.phase = platform::TouchPhase::BEGAN;
    platform::TouchEvent e({t});
    mc->handleStageTouch(e);
    EXPECT_EQ(log.joined(),
              "SceneMovie.handleSceneTouch | UIInventory.handleTouch | UIHintControl.handleTouch | UIIngame.handleTouch");
}

// The item is applied at the release point at once, while putting it back waits for a later step.
// The order matters to the scene, which gets the interaction before the item returns to its slot.
TEST_F(Lifecycle, ReleasingADraggedItemAppliesItAndPutsItBackAfterAMoment) {
    showScene("sc_hall");
    ingame->inventory.dragging = true;
    platform::Touch t;
    t.phase = platform::TouchPhase::ENDED;
    t.globalX = 500;
    t.globalY = 400;
    platform::TouchEvent e({t});
    mc->handleStageTouch(e);
    // The spelling is that of the recorded call and has to match it letter for letter.
    EXPECT_NE(log.joined().find("SceneMovie.doIntercation 500,400"), std::string::npos);
    EXPECT_EQ(log.joined().find("UIInventory.putItemBack"), std::string::npos);
    run(0.05);
    EXPECT_NE(log.joined().find("UIInventory.putItemBack true"), std::string::npos);
}
