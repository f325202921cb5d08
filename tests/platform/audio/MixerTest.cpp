// The mixer on SDL's dummy driver, which consumes sound in real time: decoded demo
// sounds, positions, end notices on the frame, overlapping instances, resuming.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

#include "platform/assets/AssetStore.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioStream.h"
#include "platform/audio/PcmSound.h"
#include "platform/util/MainThread.h"
#include "support/LogCapture.h"

namespace {
using namespace std::chrono_literals;

std::string demoSound(const std::string& path) { return std::string(QF_BUILD_DIR) + "/assets_external/sound/" + path; }

std::shared_ptr<platform::PcmSound> tone(double seconds) {
    std::vector<std::int16_t> s(std::size_t(seconds * platform::AudioDevice::SAMPLE_RATE) * 2);
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = std::int16_t(8000 * std::sin(double(i / 2) * 0.05));
    return platform::PcmSound::fromSamples(std::move(s));
}

class MixerTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(platform::AudioDevice::open()); }
    void TearDown() override { platform::AudioDevice::shutdown(); }
    // Waits real time while delivering what the audio thread queued.
    static void run(std::chrono::milliseconds ms) {
        platform::MainThread::pumpUntil([] { return false; }, ms);
    }
};

TEST_F(MixerTest, DemoSoundsDecodeToTheirLength) {
    struct Case {
        const char* file;
        double seconds;
    } cases[] = {{"music/musix_main_menu.mp3", 6}, {"voice/intro_1.mp3", 2.5}, {"fx/gen_ho_found_2.mp3", 0.4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        platform::AssetStore::Bytes bytes;
        std::string error;
        ASSERT_TRUE(platform::AssetStore::readFile(demoSound(c.file), bytes, error)) << error;
        auto sound = platform::PcmSound::decode(bytes.data(), bytes.size(), error);
        ASSERT_NE(sound, nullptr) << error;
        // The encoder pads a frame or so at either end.
        EXPECT_NEAR(sound->lengthMs(), c.seconds * 1000, 80);
        int peak = 0;
        for (auto v : sound->samples()) peak = std::max(peak, std::abs(int(v)));
        EXPECT_GT(peak, 3000) << "not silence";
    }
    std::string error;
    const std::uint8_t junk[] = {'n', 'o', 't', ' ', 'a', 'n', ' ', 'm', 'p', '3'};
    EXPECT_EQ(platform::PcmSound::decode(junk, sizeof junk, error), nullptr);
    EXPECT_FALSE(error.empty());
}

TEST_F(MixerTest, InstancesRunInRealTimeOverlapAndReportTheirEndOnTheFrame) {
    auto sound = tone(0.3);
    int ends = 0;
    auto a = sound->play(0, 1, 1, -1);
    auto b = sound->play(0, 2, 0.5, 1);
    a->setOnEnd([&] { ++ends; });
    b->setOnEnd([&] { ends += 10; });
    EXPECT_TRUE(a->isPlaying() && b->isPlaying());
    // Nothing arrives from inside the call that started them, nor between frames.
    std::this_thread::sleep_for(450ms);
    EXPECT_EQ(ends, 0);
    ASSERT_TRUE(platform::MainThread::pumpUntil([&] { return ends >= 1; }, 3000ms));
    EXPECT_FALSE(a->isPlaying());
    if (ends == 1) {
        // The second plays twice in a row: it is still on, within one repetition.
        EXPECT_TRUE(b->isPlaying());
        EXPECT_LT(b->position(), 300);
    }
    ASSERT_TRUE(platform::MainThread::pumpUntil([&] { return ends == 11; }, 3000ms));
}

TEST_F(MixerTest, AStoppedInstanceKeepsItsPositionAndResumesFromIt) {
    auto sound = tone(2);
    bool ended = false;
    auto c = sound->play(0, 1, 1, 0);
    c->setOnEnd([&] { ended = true; });
    run(300ms);
    double at = c->position();
    EXPECT_GT(at, 50);
    EXPECT_LT(at, 1500);
    c->stop();
    EXPECT_FALSE(c->isPlaying());
    EXPECT_DOUBLE_EQ(c->position(), at);
    run(100ms);
    EXPECT_FALSE(ended) << "a stop on purpose is no end";

    auto resumed = sound->play(at, 1, 1, 0);
    EXPECT_NEAR(resumed->position(), at, 30);
    run(200ms);
    EXPECT_GT(resumed->position(), at + 30);
    resumed->setVolume(0.25);
    resumed->setPan(-0.5);
    EXPECT_DOUBLE_EQ(resumed->volume(), 0.25);
    EXPECT_DOUBLE_EQ(resumed->pan(), -0.5);
    resumed->stop();
}

TEST_F(MixerTest, AnInstanceLetGoOfSoundsOnUntilItsEnd) {
    bool ended = false;
    {
        auto sound = tone(0.2);
        auto c = sound->play(0, 1, 1, 0);
        c->setOnEnd([&] { ended = true; });
    }
    EXPECT_TRUE(platform::MainThread::pumpUntil([&] { return ended; }, 2000ms));
}

TEST_F(MixerTest, AStreamedSourceClocksWhatTheMixerPulled) {
    platform::AudioStream stream(1.0);
    ASSERT_TRUE(stream.start());
    platform::AudioStream second;
    EXPECT_FALSE(second.start()) << "one streamed source at a time";
    std::vector<std::int16_t> half(std::size_t(platform::AudioDevice::SAMPLE_RATE) / 2 * 2, 1000);
    EXPECT_EQ(stream.write(half.data(), half.size() / 2), half.size() / 2);
    run(200ms);
    double played = stream.playedSeconds();
    EXPECT_GT(played, 0.02);
    EXPECT_LE(played, 0.5);
    run(1000ms);
    EXPECT_DOUBLE_EQ(stream.playedSeconds(), 0.5) << "a starved stream's clock stands still";
}

// A game that exits with a sound still playing: the program's statics wind down while the
// audio thread mixes on. The pause at the very end of exit gives the audio thread time to
// read whatever was freed before it (the sanitizer build reports such a read).
TEST(MixerExitTest, ASoundPlayingAtExitIsNotFreedUnderTheAudioThread) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            // Registered before the mixer exists, so it runs after the mixer's statics are gone.
            std::atexit([] { std::this_thread::sleep_for(300ms); });
            if (!platform::AudioDevice::open()) std::_Exit(3);
            auto channel = tone(5)->play(0, 100, 1, 0);
            if (!channel->isPlaying()) std::_Exit(4);
            std::this_thread::sleep_for(100ms);
            // The mixer alone holds the instance and its sound now.
            channel.reset();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(MixerFallbackTest, WithoutASoundDeviceTheGameRunsSilentWithOneLogLine) {
    platform::AudioDevice::shutdown();
    const char* saved = std::getenv("SDL_AUDIODRIVER");
    std::string before = saved ? saved : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    qftest::LogCapture log;
    EXPECT_TRUE(platform::AudioDevice::open());
    EXPECT_TRUE(platform::AudioDevice::isSilent());
    EXPECT_EQ(log.count("Audio: no sound device"), 1);
    EXPECT_EQ(log.lines.size(), 1u);
    // Sounds still run their course.
    bool ended = false;
    auto c = tone(0.1)->play(0, 1, 1, 0);
    c->setOnEnd([&] { ended = true; });
    EXPECT_TRUE(platform::MainThread::pumpUntil([&] { return ended; }, 2000ms));
    platform::AudioDevice::shutdown();
    setenv("SDL_AUDIODRIVER", before.c_str(), 1);
}

}  // namespace
