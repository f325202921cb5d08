// The options window of the demo interface library in a controller's options layer: its
// sliders against a recording sound backend, its buttons through the controller's
// dispatcher, the volumes of the options file, and its main-menu button over the menu.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "Constants.h"
#include "Core/ExternalUtils.h"
#include "UI/UIMain.h"
#include "UI/UIOptions.h"
#include "game/ControllerFixture.h"
#include "game/Core/BusRecorder.h"
#include "platform/anim/Library.h"
#include "platform/anim/Movie.h"
#include "platform/display/Image.h"
#include "platform/render/Texture.h"
#include "platform/util/MainThread.h"
#include "game/InterfaceFixture.h"

namespace fs = std::filesystem;
using platform::TouchPhase;

namespace {

// Stands in for a playing sound and only remembers what it was told. It never ends by itself,
// because the end callback is dropped and isPlaying stays true until stop() is called; a stopped
// channel therefore means that the game stopped it.
struct RecordedChannel : platform::SoundChannel {
    std::string sound;
    int repetitions = 0;
    double vol = 0;
    bool stopped = false;
    double position() const override { return 0; }
    void stop() override { stopped = true; }
    bool isPlaying() const override { return !stopped; }
    double volume() const override { return vol; }
    void setVolume(double v) override { vol = v; }
    double pan() const override { return 0; }
    void setPan(double) override {}
    void setOnEnd(std::function<void()>) override {}
};

// Appends a channel to the list of the fixture at each play. The list is held by reference, so it
// must outlive the sound. The channel is shared with the caller, and later volume changes and
// stops show up in the recorded entry.
struct RecordedSound : platform::Sound {
    std::string name;
    std::vector<std::shared_ptr<RecordedChannel>>& plays;
    RecordedSound(std::string n, std::vector<std::shared_ptr<RecordedChannel>>& p) : name(std::move(n)), plays(p) {}
    std::shared_ptr<platform::SoundChannel> play(double, int repetitions, double volume, double) override {
        auto c = std::make_shared<RecordedChannel>();
        c->sound = name;
        c->repetitions = repetitions;
        // The starting volume; a later setVolume overwrites it, so a test sees the latest value.
        c->vol = volume;
        plays.push_back(c);
        return c;
    }
    double lengthMs() const override { return 1000; }
};

// Places the options window in the controller's options layer and feeds the sound manager with
// files from a private folder. Tests open the window, send touches to its parts, and compare the
// volume variables with what the recorded channels received.
class Options : public WithInterfaceLibrary<ControllerFixture> {
protected:

    void SetUp() override {
        WithInterfaceLibrary::SetUp();
        // The process id keeps test processes that run side by side out of each other's folders;
        // anything left under the same name is removed first.
        root = qftest::binaryDir() + "/options_" + std::to_string(getpid()) + "/";
        fs::remove_all(root);
        // Each file holds its own path as text. That will do, since the sound maker below never
        // looks at the bytes.
        for (const char* f : {"sound/fx/gen_ho_found_2.mp3", "sound/music/ch1.mp3", "sound/voice/line.mp3"}) {
            fs::create_directories(fs::path(root + f).parent_path());
            std::ofstream(root + f) << f;
        }
        fs::create_directories(root + "save");
        ExternalUtils::setSaveFolder(root + "save/");
        // The URL is a global, so the old value is kept for TearDown to put back.
        savedUrl = Constants::EXTERNAL_STORAGE_URL;
        Constants::EXTERNAL_STORAGE_URL = root;
        auto& sound = SoundManager::instance();
        sound.useAssetStore(&store);
        sound.setSoundMaker([this](const std::string& name, const platform::AssetStore::Bytes&) {
            return std::make_shared<RecordedSound>(name, plays);
        });
        window = std::make_shared<UIOptions>();
        mc->optionsPlace->addChild(window);
        // The controller needs the window both in its layer, to be drawn and touched, and in this
        // field, to be reached by the actions.
        mc->uiOptions = window;
    }
    // The window goes first, while the base fixture is still up. The volumes are globals that
    // outlive a test, so they return to 0.5, the value the slider tests start from; the folder is
    // deleted last.
    void TearDown() override {
        window.reset();
        Constants::EXTERNAL_STORAGE_URL = savedUrl;
        ExternalUtils::setSaveFolder("");
        EngineVars::musicVolume(0.5);
        EngineVars::voVolume = 0.5;
        Variables::soundVolume = 0.5;
        WithInterfaceLibrary::TearDown();
        fs::remove_all(root);
    }

    // The touch points are measured from the parts' bounds, so take them after this call; during
    // the fly-in they would be out of date.
    void open() {
        window->show();
        // Every part has flown into place.
        run(1.2);
    }
    // Sounds are started through a queue. Waiting for it here lets a test call lastPlay straight
    // afterwards.
    void play(const std::string& channel, const std::string& file, const std::string& folder) {
        SoundManager::instance().playSoundWithFileName(channel, file, folder, 0.5, 1);
        finishSounds();
    }
    static void finishSounds() {
        // A failed ASSERT leaves only this helper, and the test that called it goes on; that is
        // also why it returns void.
        ASSERT_TRUE(platform::MainThread::pumpUntil([] { return !SoundManager::queueIsProcessing; }));
    }
    // Searches from the newest play back, and gives null if the sound was never played, which
    // tests also use to show that nothing has sounded yet.
    std::shared_ptr<RecordedChannel> lastPlay(const std::string& sound) const {
        for (auto it = plays.rbegin(); it != plays.rend(); ++it)
            if ((*it)->sound == sound) return *it;
        return nullptr;
    }
    // Needs an object that is on the stage, because the bounds are taken in stage coordinates.
    static platform::Point centreOf(const std::shared_ptr<platform::DisplayObject>& o) {
        auto b = o->getBounds(o->stage());
        return {b.x + b.width / 2, b.y + b.height / 2};
    }
    platform::Point centreOf(const std::string& name) const { return centreOf(window->getChildByName(name)); }
    // Touches as the touch processor sends them: the target is fixed where the finger went down.
    void touch(TouchPhase phase, platform::Point at) {
        if (phase == TouchPhase::BEGAN) {
            platform::DisplayObject* hit = stage->hitTest(at);
            // Held as a shared pointer, so the target outlives the gesture even if a handler takes
            // it off the stage; a press on nothing leaves it null.
            target = hit ? hit->sharedSelf() : nullptr;
            last = at;
        }
        platform::Touch t;
        t.phase = phase;
        t.globalX = at.x;
        t.globalY = at.y;
        // After a BEGAN the previous point equals the current one, so a press on its own carries
        // no movement.
        t.previousGlobalX = last.x;
        t.previousGlobalY = last.y;
        t.target = target;
        last = at;
        platform::TouchEvent e({t});
        stage->deliverTouch(e);
    }
    // There is no MOVED between the two touches: any distance shows up only at the release. The
    // 0.3 s lets a closing window finish.
    void press(platform::Point from, platform::Point to) {
        touch(TouchPhase::BEGAN, from);
        touch(TouchPhase::ENDED, to);
        run(0.3);
    }
    void tap(const std::string& name) { press(centreOf(name), centreOf(name)); }
    // The roller's place as a share of the bar, 0 at the left end and 1 at the right. It is not
    // limited, so a roller beyond the bar gives more than 1.
    static double rollerPlace(UISoundControl& c) { return (c.roller()->x() - c.left()) / c.length(); }

    std::string root, savedUrl;
    platform::AssetStore store;
    std::vector<std::shared_ptr<RecordedChannel>> plays;
    std::shared_ptr<UIOptions> window;
    std::shared_ptr<platform::DisplayObject> target;
    platform::Point last{0, 0};
};

}  // namespace

TEST_F(Options, ADragPastTheRightEndGivesFullVolumeOnlyOnReleaseAndTheTestSoundStopsSpeech) {
    open();
    // Started before the drag, to have speech running that the test sound can cut off.
    play("vo", "line.mp3", "voice");
    auto speech = lastPlay("line");
    ASSERT_TRUE(speech && !speech->stopped);
    auto& effects = window->soundControl();
    auto* movie = dynamic_cast<platform::anim::Movie*>(effects.roller().get());
    ASSERT_TRUE(movie);
    EXPECT_FALSE(movie->isPlaying());
    EXPECT_NEAR(rollerPlace(effects), 0.5, 1e-4);

    platform::Point at = centreOf(effects.roller());
    touch(TouchPhase::BEGAN, at);
    EXPECT_TRUE(effects.held());
    EXPECT_TRUE(movie->isPlaying());
    // Four steps of 100 from the middle of the bar carry the finger past its right end, where the
    // roller stops following.
    for (int step = 0; step < 4; ++step) {
        at.x += 100;
        touch(TouchPhase::MOVED, at);
    }
    // Held at the bar's right end; the volume stays until the finger lifts.
    EXPECT_NEAR(rollerPlace(effects), 1, 1e-4);
    EXPECT_DOUBLE_EQ(Variables::soundVolume, 0.5);
    EXPECT_FALSE(lastPlay("gen_ho_found_2"));
    touch(TouchPhase::ENDED, at);
    // The release queues the test sound, so the queue has to run dry before lastPlay can find it.
    finishSounds();
    EXPECT_DOUBLE_EQ(Variables::soundVolume, 1);
    EXPECT_DOUBLE_EQ(effects.value, 1);
    EXPECT_FALSE(effects.held());
    EXPECT_FALSE(movie->isPlaying());
    // On release the roller's animation does not just halt but returns to its first frame.
    EXPECT_EQ(movie->currentFrame(), 0);
    auto test = lastPlay("gen_ho_found_2");
    ASSERT_TRUE(test);
    // It plays at 1 and not at the old 0.5, so the new volume is in force before the sound starts.
    EXPECT_DOUBLE_EQ(test->vol, 1);
    EXPECT_EQ(test->repetitions, 1);
    EXPECT_TRUE(speech->stopped);
    // Dragged along the bar, not across the window's buttons: the window stays.
    EXPECT_TRUE(window->visible());
}

TEST_F(Options, TheOffButtonSilencesTheMusicAtOnceAndSpeechFollowsItsRoller) {
    open();
    play("chapter", "ch1.mp3", "music");
    auto music = lastPlay("ch1");
    ASSERT_TRUE(music);
    auto& musicControl = window->musicControl();
    press(centreOf(musicControl.offButton()), centreOf(musicControl.offButton()));
    EXPECT_DOUBLE_EQ(EngineVars::musicVolume(), 0);
    // This channel was playing before the press, so the change reaches running music and not just
    // the next track.
    EXPECT_DOUBLE_EQ(music->vol, 0);
    EXPECT_NEAR(rollerPlace(musicControl), 0, 1e-4);
    // A press on the off button that slides 20 units off changes nothing.
    EngineVars::musicVolume(0.5);
    musicControl.setPosition(0.5);
    const auto off = centreOf(musicControl.offButton());
    press(off, {off.x, off.y + 20});
    EXPECT_DOUBLE_EQ(EngineVars::musicVolume(), 0.5);

    play("vo", "line.mp3", "voice");
    auto line = lastPlay("line");
    auto& speech = window->speechControl();
    auto at = centreOf(speech.roller());
    touch(TouchPhase::BEGAN, at);
    // A quarter of the bar to the left of the middle: 0.5 - 0.25 = 0.25.
    at.x -= speech.length() / 4;
    touch(TouchPhase::MOVED, at);
    touch(TouchPhase::ENDED, at);
    EXPECT_NEAR(EngineVars::voVolume, 0.25, 1e-4);
    EXPECT_NEAR(line->vol, 0.25, 1e-4);
}

TEST_F(Options, TapsAreTestedByBoundsAndOnlyCloseAndMainMenuCloseTheWindow) {
    showScene("sc_hall");
    open();
    // Made after the window is open, so nothing fired by the opening gets into the record.
    BusRecorder bus;
    // The action types as they were fired (the bus's shared action takes each new type).
    auto fired = [&] {
        std::string out;
        // Keeps the last word of each line and joins them with blanks, in firing order. A line
        // with no blank is kept whole, since npos + 1 wraps to 0. The record is then cleared, so
        // each call tells only what came after the one before.
        for (const auto& line : bus.lines) out += (out.empty() ? "" : " ") + line.substr(line.rfind(' ') + 1);
        bus.clear();
        return out;
    };
    // A drag across the close button is no tap.
    const auto close = centreOf("i_btn_options_close");
    // The release is 20 units to the left of where the finger went down, so the button does not
    // count it as a tap.
    press(close, {close.x - 20, close.y});
    EXPECT_EQ(fired(), "");
    EXPECT_TRUE(window->visible());
    // The shop and the achievements open above the window, which stays.
    tap("i_btn_options_shop");
    EXPECT_EQ(fired(), "open_shop");
    tap("i_btn_options_achievements");
    EXPECT_EQ(fired(), "show_achievements");
    EXPECT_NE(log.joined().find("UIShopControl.show"), std::string::npos);
    EXPECT_NE(log.joined().find("UIAchievementsWindow.show"), std::string::npos);
    EXPECT_TRUE(window->visible());
    tap("i_btn_options_close");
    EXPECT_EQ(fired(), "process_options_hide");
    run(0.3);
    EXPECT_FALSE(window->visible());
    open();
    tap("i_btn_mainmenu");
    // The order matters to this check: the menu is asked for first, and the window closes after
    // it.
    EXPECT_EQ(fired(), "show_main_menu process_options_hide");
    run(0.3);
    EXPECT_FALSE(window->visible());
}

TEST_F(Options, ShowPlacesTheRollersAtTheVolumesOfTheOptionsFile) {
    std::ofstream(root + "save/options") << R"(<data musicVolume="0.2" soundVolume="0.9" voVolume="0.4"/>)";
    // Read before the window opens, because showing it is what puts the rollers at the volumes.
    mc->loadOptions();
    open();
    EXPECT_NEAR(rollerPlace(window->musicControl()), 0.2, 1e-4);
    EXPECT_NEAR(rollerPlace(window->soundControl()), 0.9, 1e-4);
    EXPECT_NEAR(rollerPlace(window->speechControl()), 0.4, 1e-4);
    // setPosition neither clamps nor changes the value nor tells anyone; the first move of
    // a drag brings the roller back onto the bar.
    auto& music = window->musicControl();
    int changes = 0;
    music.addEventListener(UISoundControl::ON_CHANGE, [&](platform::Event&) { ++changes; });
    music.setPosition(1.5);
    EXPECT_NEAR(rollerPlace(music), 1.5, 1e-4);
    // Still the 0 it started with: neither opening the window nor setPosition writes to value.
    EXPECT_DOUBLE_EQ(music.value, 0);
    EXPECT_EQ(changes, 0);
    auto at = centreOf(music.roller());
    touch(TouchPhase::BEGAN, at);
    // One unit is enough, as every move puts the roller back within the bar: from 1.5 it comes to
    // 1.
    touch(TouchPhase::MOVED, {at.x + 1, at.y});
    EXPECT_NEAR(rollerPlace(music), 1, 1e-4);
    touch(TouchPhase::ENDED, {at.x + 1, at.y});
    // The whole drag reports once, at the release; the move before it told nobody.
    EXPECT_EQ(changes, 1);
    EXPECT_DOUBLE_EQ(EngineVars::musicVolume(), 1);
}

TEST_F(Options, TheMainMenuButtonOverTheMenuOnlyClosesTheWindow) {
    // The menu needs the built assets, which the fixture's small folder does not have. TearDown
    // puts the old URL back.
    Constants::EXTERNAL_STORAGE_URL = std::string(QF_BUILD_DIR) + "/assets_external/";
    auto menu = std::make_shared<UIMain>();
    mc->mainMenuPlace->addChild(menu);
    mc->uiMain = menu;
    menu->setVisible(true);
    menu->show();
    auto built = [&] { return menu->getChildByName("mc_main_menu") != nullptr; };
    // The menu's tree appears only after work that goes through the main thread's queue, so the
    // test pumps until it is there.
    ASSERT_TRUE(platform::MainThread::pumpUntil(built));
    run(0.5);
    // Counted once the menu has settled and before the window opens, as the state that the button
    // must leave unchanged.
    const long textures = platform::Texture::liveCount();
    const int menuChildren = menu->numChildren();

    open();
    tap("i_btn_mainmenu");
    run(0.5);
    // The condition is never true, so this pumps for the full 200 ms and gives a reload started by
    // mistake the time to show itself. The result is of no interest.
    platform::MainThread::pumpUntil([] { return false; }, std::chrono::milliseconds(200));
    run(0.5);
    EXPECT_FALSE(window->visible());
    EXPECT_EQ(mc->mainMenuPlace->numChildren(), 1);
    EXPECT_EQ(menu->numChildren(), menuChildren);
    int trees = 0;
    // Adds 1 for each child of that name; a menu built a second time would make it 2.
    for (int i = 0; i < menu->numChildren(); ++i) trees += menu->getChildAt(i)->name() == "mc_main_menu";
    EXPECT_EQ(trees, 1);
    EXPECT_EQ(platform::Texture::liveCount(), textures);
    // Passes both when no loading image was ever made and when one exists but is off the display
    // tree.
    EXPECT_FALSE(mc->loadingImage && mc->loadingImage->parent());
    EXPECT_FALSE(Locker::touchLocked());
}
