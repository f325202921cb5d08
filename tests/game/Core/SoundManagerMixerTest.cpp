// The sound channels on the real mixer (SDL's dummy driver, real time) with the demo
// content's music: load, play, pause and resume across a deactivation.
#include <gtest/gtest.h>

#include "Constants.h"
#include "Core/EngineVars.h"
#include "Core/SoundManager.h"
#include "platform/audio/AudioDevice.h"
#include "platform/util/MainThread.h"

namespace {
using namespace std::chrono_literals;

TEST(SoundManagerMixerTest, MenuMusicPlaysPausesAndResumesWhereItWas) {
    ASSERT_TRUE(platform::AudioDevice::open());
    // The storage root and the interface clock are shared by the whole process, so both are kept
    // here and put back at the end for the tests that follow.
    const std::string savedUrl = Constants::EXTERNAL_STORAGE_URL;
    auto savedClock = EngineVars::interfaceJuggler;
    EngineVars::interfaceJuggler = std::make_shared<platform::AnimationClock>();
    Constants::EXTERNAL_STORAGE_URL = std::string(QF_BUILD_DIR) + "/assets_external/";
    platform::AssetStore store;
    SoundManager& sm = SoundManager::instance();
    sm.resetForTests();
    sm.useAssetStore(&store);

    sm.playSoundWithFileName("chapter", "musix_main_menu.mp3", "music", EngineVars::musicVolume(), 100);
    // The loaded sound is delivered through the main thread's queue, so nothing starts until this
    // thread pumps it.
    ASSERT_TRUE(platform::MainThread::pumpUntil([] { return !SoundManager::queueIsProcessing; }));
    ASSERT_TRUE(sm.soundIsPlaying("chapter"));
    auto channel = sm.getSoundChannel("chapter");
    ASSERT_NE(channel, nullptr);
    EXPECT_TRUE(channel->isPlaying());
    // A condition that stays false makes this a plain wait of 400 ms, during which main thread
    // work still runs.
    platform::MainThread::pumpUntil([] { return false; }, 400ms);

    int at = sm.pauseSound("chapter");
    // About 400 ms have played in real time. The wide bounds allow for a slow start or a busy
    // machine, yet still rule out a position stuck at zero.
    EXPECT_GT(at, 100);
    EXPECT_LT(at, 2000);
    EXPECT_FALSE(channel->isPlaying());
    EXPECT_TRUE(sm.soundIsPlaying("chapter"));
    platform::MainThread::pumpUntil([] { return false; }, 200ms);

    sm.resumeSound("chapter", at, 0.3);
    auto resumed = sm.getSoundChannel("chapter");
    // Resuming starts a fresh channel at the given position, so the old pointer must not be used
    // to watch the music after this.
    ASSERT_NE(resumed, channel);
    EXPECT_TRUE(resumed->isPlaying());
    EXPECT_NEAR(resumed->position(), at, 30);
    EXPECT_DOUBLE_EQ(resumed->volume(), 0.3);
    platform::MainThread::pumpUntil([] { return false; }, 200ms);
    // Position may already differ by up to 30 ms right after resuming, so only a value beyond that
    // margin shows that playback moves on.
    EXPECT_GT(resumed->position(), at + 30);

    sm.stopAllSounds();
    EXPECT_FALSE(resumed->isPlaying());
    sm.resetForTests();
    platform::AudioDevice::shutdown();
    EngineVars::interfaceJuggler = savedClock;
    Constants::EXTERNAL_STORAGE_URL = savedUrl;
}

}  // namespace
