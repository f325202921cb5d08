// The cutscene player over the demo interface frame: the subtitle tick and its voice
// lines, the skip, and one end on every road, with the demo tower cutscene streamed on
// frame time (a fixed-step run) and with files that cannot be played.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <array>
#include <map>

#include "Constants.h"
#include "Core/EngineVars.h"
#include "Core/SoundManager.h"
#include "Core/SubTitleSet.h"
#include "Core/SubtitleItem.h"
#include "UI/VideoPlayer.h"
#include "platform/anim/Library.h"
#include "platform/assets/AssetStore.h"
#include "platform/audio/Sound.h"
#include "platform/audio/SoundChannel.h"
#include "platform/display/Stage.h"
#include "platform/input/TouchEvent.h"
#include "platform/util/MainThread.h"
#include "platform/util/RealTime.h"
#include "platform/video/VideoPicture.h"
#include "platform/video/VideoStream.h"
#include "game/InterfaceFixture.h"
#include "support/Touches.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/TestPaths.h"

using namespace platform;

namespace {

// A sound that plays nowhere: enough to see which voice line started when.
class SilentChannel : public SoundChannel {
public:
    // The fake has no clock behind it, so the position stays at 0 however long a sound has been
    // "playing".
    double position() const override { return 0; }
    double volume() const override { return volume_; }
    void setVolume(double v) override { volume_ = v; }
    double pan() const override { return 0; }
    void setPan(double) override {}
    // A channel counts as playing from its creation until this call, and no length or end ever
    // finishes it. When a test sees a voice fall silent, something has therefore called stop.
    void stop() override { stopped_ = true; }
    bool isPlaying() const override { return !stopped_; }
    // The end callback is dropped, so code that waits for a voice to finish by itself would wait
    // for good with this channel.
    void setOnEnd(std::function<void()>) override {}

private:
    double volume_ = 1;
    bool stopped_ = false;
};
class SilentSound : public Sound {
public:
    double lengthMs() const override { return 1000; }
    // Each call hands out a fresh channel. Only the volume reaches it; the other arguments have no
    // effect here.
    std::shared_ptr<SoundChannel> play(double, int, double volume, double) override {
        auto c = std::make_shared<SilentChannel>();
        c->setVolume(volume);
        return c;
    }
};

// Builds one subtitle. The bounds are in the same unit as the number given to VideoPlayer::tick,
// and both are exclusive: a line from 0 to 3 shows at 1 and 2. An empty vo means a line without a
// voice.
std::shared_ptr<SubtitleItem> line(const char* text, double from, double to, const char* vo = "") {
    auto l = std::make_shared<SubtitleItem>();
    l->text = text;
    l->startFrame = from;
    l->endFrame = to;
    l->vo = vo;
    return l;
}

// Runs a VideoPlayer on the fixture's stage with a hand-driven clock and silent sounds. The
// storage root, the sound manager, the fixed step and the iOS switch are global state, so whatever
// a test changes there has to be put back in TearDown.
class Cutscene : public InterfaceFixture {
protected:
    void SetUp() override {
        InterfaceFixture::SetUp();
        // Kept because tests point the root at other directories; TearDown writes this value back
        // for whichever test runs next.
        savedRoot = Constants::EXTERNAL_STORAGE_URL;
        Constants::EXTERNAL_STORAGE_URL = std::string(QF_BUILD_DIR) + "/assets_external/";
        // From here on time moves only through the advanceFixedStep call in frame(), so the
        // cutscene's length is counted in frames and not in the speed of the machine.
        RealTime::useFixedStep(true);
        auto& sm = SoundManager::instance();
        sm.resetForTests();
        sm.useAssetStore(&store);
        // Records the name of every sound made, in order. The tests see it without its extension:
        // "intro_1.mp3" arrives as "intro_1". The lambda holds this fixture's pointer, so it must
        // not be called once the fixture is gone.
        sm.setSoundMaker([this](const std::string& name, const AssetStore::Bytes&) {
            voices.push_back(name);
            return std::make_shared<SilentSound>();
        });
    }
    void TearDown() override {
        VideoPlayer::iosForTests.reset();
        SoundManager::instance().resetForTests();
        // The condition is never true, so this pumps for its full millisecond and then gives up.
        // Results posted late are run while the fixture's members still exist.
        MainThread::pumpUntil([] { return false; }, std::chrono::milliseconds(1));
        RealTime::useFixedStep(false);
        Constants::EXTERNAL_STORAGE_URL = savedRoot;
        InterfaceFixture::TearDown();
    }
    // Starts a cutscene and puts it on the stage. The listener goes on before playVideo, so an end
    // sent from inside that call would be counted too, and tests can check that none was. The
    // returned pointer keeps the player readable after it has left the stage.
    std::shared_ptr<VideoPlayer> play(const std::string& file, std::shared_ptr<SubTitleSet> set = nullptr) {
        auto player = std::make_shared<VideoPlayer>();
        player->addEventListener(VideoPlayer::ON_VIDEO_END, [this](Event&) { ++ends; });
        player->playVideo(file, std::move(set), "mc_video_frame_default");
        stage->addChild(player);
        return player;
    }
    // One frame of a fixed-step run: posted results, the frame notices, the clock.
    void frame(double seconds = 1.0 / 60) {
        // The order matters: posted results go first so that this frame can act on them, and the
        // fixed clock moves last, so the frame notices still read the time at which the frame
        // began.
        MainThread::drain();
        stage->advanceTime(seconds);
        clock->advanceTime(seconds);
        RealTime::advanceFixedStep(seconds * 1000);
    }
    void frames(double seconds) {
        // Adding 0.5 before the cast rounds to the nearest frame instead of cutting off: 0.5 s
        // gives 30 frames and 0.1 s gives 6, even if the product falls a hair short.
        for (int i = 0, n = int(seconds * 60 + 0.5); i < n; ++i) frame();
    }
    void waitForSounds() {
        // Voice lines go through a queue, so the list of voices is complete only once this flag
        // has dropped. On a timeout the assertion leaves just this helper, and the test goes on
        // with a recorded failure.
        ASSERT_TRUE(MainThread::pumpUntil([] { return !SoundManager::queueIsProcessing; }));
    }
    void tapSkip(VideoPlayer& player) {
        auto skip = player.getChildByName("i_btn_skip");
        ASSERT_TRUE(skip);
        // The bounds are taken in stage coordinates because the touch is sent in them; the middle
        // of the button is then hit wherever the frame puts it.
        Rect b = skip->getBounds(stage.get());
        for (TouchPhase phase : {TouchPhase::BEGAN, TouchPhase::ENDED})
            qftest::dispatchTouch(*skip, phase, {b.x + b.width / 2, b.y + b.height / 2}, skip);
    }

    // Lent to the sound manager by address. As a member it is destroyed only after TearDown has
    // reset the manager.
    AssetStore store;
    std::vector<std::string> voices;
    std::string savedRoot;
    // Counts ON_VIDEO_END over all players of the test; a test that plays several clips sets it
    // back to 0 in between.
    int ends = 0;
};

TEST_F(Cutscene, TheTickShowsTheFirstLineStrictlyAroundItAndStartsEachNewVoiceOnce) {
    auto set = std::make_shared<SubTitleSet>();
    // The bounds overlap on purpose. At 2 both A and B touch the tick, but 2 < 2 fails for B, so A
    // stays. At 3 A is over and B shows. At 4 C only begins and B still holds. At 5 B and C are
    // both over.
    set->params = {line("A", 0, 3, "intro_1.mp3"), line("B", 2, 5, "intro_2.mp3"), line("C", 4, 5, "intro_1.mp3")};
    // The clip does not exist and frame() is never called, so the ticks below come from the test
    // alone.
    auto player = play("no_such_clip.flv", set);
    struct Tick {
        const char* text;
        std::vector<std::string> voices;
    } ticks[] = {
        {"A", {"intro_1"}}, {"A", {"intro_1"}}, {"B", {"intro_1", "intro_2"}}, {"B", {"intro_1", "intro_2"}},
        {"", {"intro_1", "intro_2"}},  // nothing lies strictly around 5; "C" (4 to 5) never shows
    };
    for (int n = 1; n <= 5; ++n) {
        player->tick(n);
        // Without the wait the comparison could run before the queue has made the sound. The
        // expected lists are cumulative: a voice started again would appear in them twice.
        waitForSounds();
        EXPECT_EQ(player->subtitleText(), ticks[n - 1].text) << n;
        EXPECT_EQ(voices, ticks[n - 1].voices) << n;
    }
}

// The path climbs out of the voice directory. Only the voice is dropped: the text still shows, no
// sound is made, and one log line tells of it.
TEST_F(Cutscene, AVoiceLineThatIsNoPlainFileNameIsRefused) {
    qftest::LogCapture log;
    auto set = std::make_shared<SubTitleSet>();
    set->params = {line("A", 0, 3, "../music/musix_main_menu.mp3")};
    auto player = play("no_such_clip.flv", set);
    player->tick(1);
    waitForSounds();
    EXPECT_EQ(player->subtitleText(), "A");
    EXPECT_TRUE(voices.empty());
    EXPECT_EQ(log.count("voice line refused"), 1);
}

TEST_F(Cutscene, TheTowerCutscenePlaysOnFrameTimeInItsFrameToItsEndOnce) {
    auto set = std::make_shared<SubTitleSet>();
    set->params = {line("SUB_TOWER_1", 0, 3, "tower_1.mp3")};
    auto player = play("tower_fall.flv", set);
    ASSERT_TRUE(player->stream());
    EXPECT_TRUE(player->stream()->followsFrames());
    EXPECT_DOUBLE_EQ(player->stream()->volume(), EngineVars::musicVolume());
    // The picture fills the stage inside the frame's video holder.
    ASSERT_TRUE(player->picture());
    EXPECT_EQ(player->picture()->parent()->name(), "i_mc_flv_container");
    EXPECT_FLOAT_EQ(player->picture()->width(), 1366);
    EXPECT_FLOAT_EQ(player->picture()->height(), 768);
    frames(0.5);
    // The dusk sky above, the grey tower in the middle.
    const auto& pixels = player->stream()->texture()->pixels();
    // Reads four bytes a pixel, row by row, with red first: (100, 100) starts at byte (100 * 1366
    // + 100) * 4 = 546800. The pixels are taken by reference, so the values belong to the moment
    // of the call.
    auto rgb = [&](int x, int y) {
        const std::uint8_t* p = &pixels[(std::size_t(y) * 1366 + x) * 4];
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    EXPECT_NEAR(rgb(100, 100)[0], 0x3a, 10);
    EXPECT_NEAR(rgb(100, 100)[2], 0x5a, 10);
    EXPECT_NEAR(rgb(680, 400)[0], 0x90, 10);
    // The picture's width is no multiple of 8: its last columns are converted too.
    EXPECT_NEAR(rgb(1365, 100)[0], 0x3a, 10);
    EXPECT_NEAR(rgb(1365, 100)[2], 0x5a, 10);
    // Half a second has passed, so the first tick is still to come. After 0.6 s more the run
    // stands at 1.1 s: tick 1 has fired and lies between 0 and 3.
    EXPECT_EQ(player->subtitleText(), "");
    frames(0.6);
    EXPECT_EQ(player->subtitleText(), "SUB_TOWER_1");
    // Paused (the game lost focus), the pictures hold and the tick counts on.
    player->pause();
    int held = player->stream()->picturesShown();
    frames(2);
    EXPECT_EQ(player->stream()->picturesShown(), held);
    EXPECT_EQ(player->subtitleText(), "") << "ticks 2 and 3 passed: the line is over";
    player->resume();
    int framesToEnd = 0;
    // The limit of 600 frames is 10 s, twice the clip's length, so a cutscene that never ends
    // fails the test instead of hanging it.
    while (ends == 0 && framesToEnd < 600) {
        frame();
        ++framesToEnd;
    }
    EXPECT_EQ(ends, 1);
    // 5 s of pictures, of which 1.1 s played before the pause.
    EXPECT_NEAR(framesToEnd / 60.0, 3.9, 0.15);
    EXPECT_FALSE(player->parent());
    EXPECT_TRUE(player->isDisposed());
    // More frames after the end would bring out a second notice, from a late stream report or a
    // tick still running.
    frames(0.2);
    EXPECT_EQ(ends, 1);
    player->pause();  // after the end: nothing
    player->resume();
}

TEST_F(Cutscene, ASkipInTheFirstSecondEndsBeforeAnySubtitleAndStopsTheVoice) {
    auto set = std::make_shared<SubTitleSet>();
    set->params = {line("SUB_TOWER_1", 0, 3, "tower_1.mp3")};
    auto player = play("tower_fall.flv", set);
    frames(0.5);
    // The voice is started by hand because no tick has come yet at 0.5 s, and the skip needs
    // something to silence.
    SoundManager::instance().playSoundWithFileName("vo", "tower_1.mp3", "voice", 1, 1);
    waitForSounds();
    ASSERT_TRUE(SoundManager::instance().soundIsPlaying("vo"));
    // A copy of the callback, taken while the stream is there, so that the late report below can
    // still be made after the player has ended.
    auto report = player->stream()->onStatus;
    tapSkip(*player);
    EXPECT_FALSE(SoundManager::instance().soundIsPlaying("vo"));
    EXPECT_EQ(ends, 0) << "the end comes with the stream's stop";
    // The run has reached 0.6 s here, still short of the first tick, so the subtitle has to be
    // empty.
    frames(0.1);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(player->subtitleText(), "");
    // The stream's stop reported once more after the end: still one end.
    report(VideoStream::Status::Stopped);
    frames(0.1);
    EXPECT_EQ(ends, 1);
}

TEST_F(Cutscene, AStopReportedTwiceEndsOnce) {
    auto player = play("tower_fall.flv");
    frames(0.1);
    auto stream = player->stream();
    ASSERT_TRUE(stream && stream->onStatus);
    // Copied before the first report, so the second call does not depend on what the player does
    // to its stream in answer to the first. Both come before any frame runs.
    auto report = stream->onStatus;
    report(VideoStream::Status::Stopped);
    report(VideoStream::Status::Stopped);
    frames(0.1);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(player->parent());
}

TEST_F(Cutscene, FilesThatCannotBePlayedEndTheCutsceneWithALogLine) {
    qftest::TempDir dir("cutscene");
    std::filesystem::create_directories(dir.path().string() + "/video");
    AssetStore::Bytes bytes;
    std::string error;
    ASSERT_TRUE(AssetStore::readFile(std::string(QF_BUILD_DIR) + "/assets_external/video/tower_fall.flv", bytes, error));
    // Keeps the first fifth of a real clip, so the file begins like a proper one and breaks off
    // inside. The temporary stream closes at the end of the statement, which puts the bytes on
    // disk before the clip is opened.
    std::ofstream(dir.path().string() + "/video/truncated.flv", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size() / 5));
    std::ofstream(dir.path().string() + "/video/garbage.flv") << "no video in here";
    Constants::EXTERNAL_STORAGE_URL = dir.path().string() + "/";
    for (const char* file : {"garbage.flv", "truncated.flv", "missing.flv"}) {
        SCOPED_TRACE(file);
        qftest::LogCapture log;
        ends = 0;
        auto player = play(file);
        // The failure must not end the cutscene from inside playVideo: the caller adds the player
        // to the stage only afterwards, and an end sent earlier would find it without a parent.
        EXPECT_EQ(ends, 0);
        for (int i = 0; i < 600 && ends == 0; ++i) frame();
        EXPECT_EQ(ends, 1);
        EXPECT_FALSE(player->parent());
        // The truncated file has to end as well, but its log line is left unchecked; only the
        // other two must report exactly one refusal.
        if (std::string(file) != "truncated.flv") EXPECT_EQ(log.count("Video: cannot play"), 1);
    }
}

TEST_F(Cutscene, OnIOSAMissingFileEndsOnTheNextFrameWithNothingShown) {
    // Forces the iOS road on whichever platform the tests run; TearDown clears it again.
    VideoPlayer::iosForTests = true;
    qftest::LogCapture log;
    auto player = play("missing.flv");
    EXPECT_EQ(ends, 0) << "not from inside playVideo";
    EXPECT_EQ(player->numChildren(), 0) << "no frame is built";
    EXPECT_FALSE(player->stream());
    frame();
    frame();
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(player->parent());
    EXPECT_TRUE(player->isDisposed());
    EXPECT_EQ(log.count("no video file"), 1);
    // With the file there the iOS road plays as any other.
    ends = 0;
    auto present = play("tower_fall.flv");
    EXPECT_TRUE(present->stream());
    // 0.2 s is far short of the 5 s clip, so an end counted here could only come from the check
    // for the file.
    frames(0.2);
    EXPECT_EQ(ends, 0);
}

}  // namespace
