// Video decoding on the generated one-second clip (64x48, 10 pictures a second, one
// flat colour, a tone), headless, with its sound on the dummy driver.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/assets/AssetStore.h"
#include "platform/audio/AudioDevice.h"
#include "platform/util/MainThread.h"
#include "platform/util/RealTime.h"
#include "platform/video/VideoDecoder.h"
#include "platform/video/VideoPicture.h"
#include "platform/video/VideoStream.h"
#include "support/LogCapture.h"
#include "support/TestPaths.h"

namespace {
using namespace std::chrono_literals;
using platform::VideoStream;

// Plays the generated clip through the decoder alone and through VideoStream, in real time and on
// fixed steps, and checks pictures, sound, statuses and timing. The start helper wires a stream's
// statuses into a Played record, and the tests then move the stream by pumping the main thread or
// by handing it frame times. Statuses reach the record from the main thread's queue, so a test has
// to pump or drain before it can see the end. Tests on fixed steps switch the global clock mode
// through a guard that puts it back.
std::string clip() { return qftest::binaryDir() + "/fixtures/video/clip.flv"; }

// Takes tightly packed RGBA rows of the given width; the point must lie inside the picture. Point
// (32, 24) at width 64 starts at byte (24 * 64 + 32) * 4 = 6272. Colours may be off by 8 levels,
// while alpha must be exact.
void expectClipColour(const std::vector<std::uint8_t>& rgba, int width, int x, int y) {
    const std::uint8_t* p = &rgba[(std::size_t(y) * width + x) * 4];
    EXPECT_NEAR(p[0], 0x33, 8);
    EXPECT_NEAR(p[1], 0x66, 8);
    EXPECT_NEAR(p[2], 0xcc, 8);
    EXPECT_EQ(p[3], 255);
}

// The statuses of one stream in the order they came. stopped() looks at the last one, so it is
// false for an empty record and would turn false again if another status followed the stop.
struct Played {
    std::vector<VideoStream::Status> statuses;
    bool stopped() const { return !statuses.empty() && statuses.back() == VideoStream::Status::Stopped; }
};

class VideoStreamTest : public ::testing::Test {
protected:
    // Runs after the test body, when the streams local to it are already destroyed, so the device
    // is not closed under a living stream.
    void TearDown() override { platform::AudioDevice::shutdown(); }
    // The callback is set before play() so that no status is missed. It holds a reference to the
    // record, which must therefore outlive the stream: declare Played first.
    static std::unique_ptr<VideoStream> start(const std::string& path, Played& played,
                                              VideoStream::Opening opening = VideoStream::Opening::Now) {
        auto stream = std::make_unique<VideoStream>();
        stream->onStatus = [&played](VideoStream::Status s) { played.statuses.push_back(s); };
        stream->play(path, opening);
        return stream;
    }
};

TEST_F(VideoStreamTest, TheDecoderReadsEveryPictureAndTheSound) {
    platform::VideoDecoder d;
    std::string error;
    ASSERT_TRUE(d.open(clip(), error)) << error;
    EXPECT_EQ(d.width(), 64);
    EXPECT_EQ(d.height(), 48);
    EXPECT_NEAR(d.duration(), 1.0, 0.1);
    EXPECT_NEAR(d.frameRate(), 10, 0.01);
    EXPECT_TRUE(d.hasSound());
    int pictures = 0;
    std::size_t soundFrames = 0;
    double firstTime = -1, lastTime = -1;
    platform::VideoDecoder::Picture picture;
    std::vector<std::int16_t> sound;
    double soundTime = 0;
    for (;;) {
        auto item = d.next(picture, sound, soundTime);
        if (item == platform::VideoDecoder::Item::End) break;
        if (item == platform::VideoDecoder::Item::Sound) {
            // The samples are interleaved stereo, two to a frame.
            soundFrames += sound.size() / 2;
            continue;
        }
        if (++pictures == 1) firstTime = picture.time;
        // lastTime starts at -1, so a first picture at time 0 passes as well.
        EXPECT_GT(picture.time, lastTime);
        lastTime = picture.time;
        if (pictures == 5) expectClipColour(picture.rgba, 64, 32, 24);
    }
    EXPECT_EQ(pictures, 10);
    // The encoder starts the pictures a little after the sound.
    EXPECT_NEAR(firstTime, 0, 0.06);
    // Ten pictures a tenth of a second apart span nine gaps, hence 0.9 and not 1.0. Measuring from
    // the first picture leaves out its small delay.
    EXPECT_NEAR(lastTime - firstTime, 0.9, 0.01);
    // One second resampled to the mixer's rate, and the encoder's padding.
    EXPECT_GE(soundFrames, 44100u - 1000);
    // Together with the lower bound this allows 43100 to 48100 frames, roughly 0.98 to 1.09
    // seconds.
    EXPECT_LE(soundFrames, 44100u + 4000);
}

TEST_F(VideoStreamTest, PlaybackShowsEveryPictureInRealTimeAndReportsItsEnd) {
    Played played;
    auto stream = start(clip(), played);
    ASSERT_NE(stream->texture(), nullptr);
    EXPECT_EQ(stream->videoWidth(), 64);
    EXPECT_TRUE(played.statuses.empty()) << "nothing is reported from inside play()";
    auto began = std::chrono::steady_clock::now();
    ASSERT_TRUE(platform::MainThread::pumpUntil([&] { return played.stopped(); }, 5000ms));
    double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    EXPECT_GT(took, 0.8) << "paced by the sound, not as fast as it decodes";
    EXPECT_LT(took, 4.0);
    // Exactly one start and one stop, with nothing reported in between or twice.
    ASSERT_EQ(played.statuses.size(), 2u);
    EXPECT_EQ(played.statuses[0], VideoStream::Status::Started);
    EXPECT_EQ(stream->picturesShown(), 10);
    // The last picture is due 0.9 seconds after the first, which may itself come up to 0.06 late.
    // The range of 0.89 to 1.01 covers both.
    EXPECT_NEAR(stream->time(), 0.95, 0.06);
    EXPECT_TRUE(stream->isStopped());
    expectClipColour(stream->texture()->pixels(), 64, 10, 40);

    // A picture for the stage stretches the stream over the size it is given.
    auto picture = std::make_shared<platform::VideoPicture>(std::shared_ptr<VideoStream>(std::move(stream)), 1366, 768);
    // The stream has been moved into the picture, so the local pointer is null from here on. The
    // size is the one asked for, not the clip's 64 by 48.
    EXPECT_FLOAT_EQ(picture->width(), 1366);
    EXPECT_FLOAT_EQ(picture->height(), 768);
}

TEST_F(VideoStreamTest, PauseHoldsThePicturesAndASeekPastTheEndStops) {
    Played played;
    auto stream = start(clip(), played);
    ASSERT_TRUE(platform::MainThread::pumpUntil([&] { return stream->picturesShown() >= 3; }, 3000ms));
    stream->pause();
    // A condition that is never true just lets time pass. This short wait lets a picture already
    // on its way at the pause arrive before the count is taken.
    platform::MainThread::pumpUntil([] { return false; }, 100ms);
    int held = stream->picturesShown();
    // At ten pictures a second, 400 ms would bring about four more if the pause did not hold.
    platform::MainThread::pumpUntil([] { return false; }, 400ms);
    EXPECT_EQ(stream->picturesShown(), held);
    EXPECT_FALSE(played.stopped());
    stream->resume();
    ASSERT_TRUE(platform::MainThread::pumpUntil([&] { return stream->picturesShown() > held; }, 2000ms));
    // The skip of a cutscene.
    stream->seek(1000000);
    ASSERT_TRUE(platform::MainThread::pumpUntil([&] { return played.stopped(); }, 2000ms));
    // Fewer than ten shows that the seek skipped the rest instead of playing it quickly.
    EXPECT_LT(stream->picturesShown(), 10);
    stream->setVolume(0.5);
    EXPECT_DOUBLE_EQ(stream->volume(), 0.5);
}

TEST_F(VideoStreamTest, FilesThatCannotBePlayedEndCleanly) {
    std::string dir = (std::filesystem::temp_directory_path() / "qf-video-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so dir holds the real directory name afterwards.
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    platform::AssetStore::Bytes bytes;
    std::string error;
    ASSERT_TRUE(platform::AssetStore::readFile(clip(), bytes, error));
    const std::string truncated = dir + "/truncated.flv", garbage = dir + "/garbage.flv";
    // Keeps the first two fifths of the bytes: the file still opens and yields some pictures, then
    // ends early.
    std::ofstream(truncated, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                     std::streamsize(bytes.size() * 2 / 5));
    std::ofstream(garbage) << "this is no video at all";

    // opens tells the two ways of ending apart: a file refused at once leaves a log line and no
    // texture, a cut one plays what it has.
    struct Case {
        std::string path;
        bool opens;
    } cases[] = {{dir + "/missing.flv", false}, {garbage, false}, {truncated, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Made anew for each case, so the count below covers this file alone.
        qftest::LogCapture log;
        Played played;
        auto stream = start(c.path, played);
        EXPECT_FALSE(played.stopped()) << "the end comes on a later frame";
        ASSERT_TRUE(platform::MainThread::pumpUntil([&] { return played.stopped(); }, 5000ms));
        EXPECT_EQ(std::count(played.statuses.begin(), played.statuses.end(), VideoStream::Status::Stopped), 1);
        if (c.opens) {
            EXPECT_GT(stream->picturesShown(), 0);
            EXPECT_LT(stream->picturesShown(), 10);
        } else {
            EXPECT_EQ(log.count("Video: cannot play \"" + c.path + "\""), 1);
            EXPECT_EQ(stream->texture(), nullptr);
        }
    }
    std::filesystem::remove_all(dir);
}

// A fixed-step run: the stream moves by the frames alone, shows each picture on the
// frame it falls due in, and repeats exactly from run to run.
TEST_F(VideoStreamTest, OnFixedStepsTheStreamFollowsTheFramesExactly) {
    // The destructor restores real time even when a failed ASSERT leaves the test early; otherwise
    // later tests would run on fixed steps.
    struct FixedStep {
        FixedStep() { platform::RealTime::useFixedStep(true); }
        ~FixedStep() { platform::RealTime::useFixedStep(false); }
    } fixed;
    // Uses EXPECT throughout, because ASSERT returns without a value and this lambda returns the
    // frame count.
    auto runOnce = [](std::vector<int>& shownPerFrame) {
        Played played;
        auto stream = start(clip(), played);
        EXPECT_TRUE(stream->followsFrames());
        int frame = 0;
        // The limit keeps a stream that never stops from hanging the test.
        for (; frame < 200 && !played.stopped(); ++frame) {
            // Drained before the step, so what a step posts is delivered at the start of the next
            // frame. That is why the stop costs one frame more.
            platform::MainThread::drain();
            stream->advanceFrame(1.0 / 60);
            shownPerFrame.push_back(stream->picturesShown());
        }
        EXPECT_TRUE(played.stopped());
        EXPECT_EQ(stream->picturesShown(), 10);
        return frame;
    };
    std::vector<int> first, second;
    int frames = runOnce(first);
    runOnce(second);
    // Comparing the vectors covers their lengths too, so the second run's frame count needs no
    // check of its own.
    EXPECT_EQ(first, second);
    // One second of pictures at 60 frames a second; the stop arrives on the frame after.
    EXPECT_GE(frames, 60);
    EXPECT_LE(frames, 66);
    EXPECT_EQ(first[0], 1) << "the first picture shows on the first frame";
    // Index 29 is the 30th frame. With pictures 0.1 seconds apart, those at 0 to 0.4 seconds from
    // the first have been shown by then, which makes five.
    EXPECT_EQ(first[29], 5) << "half a second in: the fifth picture";

    // Long steps (a stalled frame) pass several pictures at once without waiting for
    // the decoder to hold more than it does.
    {
        Played played;
        auto stream = start(clip(), played);
        auto began = std::chrono::steady_clock::now();
        for (int i = 0; i < 4 && !played.stopped(); ++i) {
            // A step of 0.45 seconds passes four or five pictures but shows one at most. The drain
            // comes after the step here, so a stop it posts is seen before the next pass.
            stream->advanceFrame(0.45);
            platform::MainThread::drain();
        }
        // Wall time is bounded because the steps must not wait for the clock.
        EXPECT_LT(std::chrono::steady_clock::now() - began, 2s);
        EXPECT_TRUE(played.stopped());
        EXPECT_EQ(stream->picturesShown(), 3) << "one picture a step, the last of those due";
    }

    // Paused, the frames pass it by; a seek past the end stops it on the next frames.
    Played played;
    auto stream = start(clip(), played);
    for (int i = 0; i < 10; ++i) stream->advanceFrame(1.0 / 60);
    int held = stream->picturesShown();
    stream->pause();
    // Thirty frames are half a second, enough for about five pictures if the pause let them
    // through.
    for (int i = 0; i < 30; ++i) stream->advanceFrame(1.0 / 60);
    EXPECT_EQ(stream->picturesShown(), held);
    stream->resume();
    stream->seek(1000000);
    for (int i = 0; i < 3 && !played.stopped(); ++i) {
        stream->advanceFrame(1.0 / 60);
        platform::MainThread::drain();
    }
    EXPECT_TRUE(played.stopped());
    // The seek ends the stream without showing any picture from the skipped part.
    EXPECT_EQ(stream->picturesShown(), held);
}

// Opened on the worker, play() returns before the file is read; what follows is as for a
// file opened at once: the same pictures on the same frames, the first of them the file's first.
TEST_F(VideoStreamTest, AFileOpenedOnTheWorkerPlaysAsOneOpenedAtOnce) {
    // A negative value means no picture yet. The decoder may hand out sound first, so the loop
    // below passes over it until a picture comes.
    double firstPictureTime = -1;
    {
        platform::VideoDecoder d;
        std::string error;
        ASSERT_TRUE(d.open(clip(), error)) << error;
        platform::VideoDecoder::Picture picture;
        std::vector<std::int16_t> sound;
        double soundTime = 0;
        while (firstPictureTime < 0) {
            auto item = d.next(picture, sound, soundTime);
            ASSERT_NE(item, platform::VideoDecoder::Item::End);
            if (item == platform::VideoDecoder::Item::Picture) firstPictureTime = picture.time;
        }
    }
    {
        Played played;
        auto stream = start(clip(), played, VideoStream::Opening::OnWorker);
        // Nothing has pumped the main thread since play(), so the stream must still look closed,
        // with no texture and no status.
        EXPECT_FALSE(stream->isOpen());
        EXPECT_EQ(stream->texture(), nullptr);
        EXPECT_TRUE(played.statuses.empty());
        ASSERT_TRUE(platform::MainThread::pumpUntil([&] { return played.stopped(); }, 5000ms));
        ASSERT_EQ(played.statuses.size(), 2u);
        EXPECT_EQ(played.statuses[0], VideoStream::Status::Started);
        ASSERT_NE(stream->texture(), nullptr);
        EXPECT_EQ(stream->videoWidth(), 64);
        EXPECT_NEAR(stream->duration(), 1.0, 0.1);
        EXPECT_EQ(stream->picturesShown(), 10);
        expectClipColour(stream->texture()->pixels(), 64, 10, 40);
    }
    // Declared after the block above on purpose: that one plays in real time, and everything from
    // here on runs on fixed steps.
    struct FixedStep {
        FixedStep() { platform::RealTime::useFixedStep(true); }
        ~FixedStep() { platform::RealTime::useFixedStep(false); }
    } fixed;
    // Indexed by whether the file was opened on the worker: 0 for at once, 1 for the worker.
    std::vector<int> shown[2];
    for (auto opening : {VideoStream::Opening::Now, VideoStream::Opening::OnWorker}) {
        Played played;
        auto stream = start(clip(), played, opening);
        // The picture for the stage has its size before the texture comes, and fits the texture after.
        auto picture = std::make_shared<platform::VideoPicture>(std::shared_ptr<VideoStream>(std::move(stream)), 640, 480);
        EXPECT_FLOAT_EQ(picture->width(), 640);
        // The stream now belongs to the picture, so it is reached through it; the reference holds
        // as long as the picture lives.
        VideoStream& s = *picture->stream();
        for (int frame = 0; frame < 200 && !played.stopped(); ++frame) {
            platform::MainThread::drain();
            platform::EnterFrameEvent tick(1.0 / 60);
            // The frame time goes to the picture as an event, and the picture moves its stream on.
            // The other fixed-step tests call advanceFrame themselves.
            picture->dispatchEvent(tick);
            // Both ways of opening must be ready by the end of the first frame, or the two lists
            // of counts would be shifted against each other.
            if (frame == 0) {
                EXPECT_TRUE(s.isOpen());
                EXPECT_EQ(picture->texture(), s.texture()) << "the texture came with the first picture";
                // Compared exactly with the time read from a separate decoder above, so a first
                // picture dropped during opening would show.
                EXPECT_DOUBLE_EQ(s.time(), firstPictureTime) << "the file's first picture shows first";
                EXPECT_FLOAT_EQ(picture->width(), 640);
                EXPECT_FLOAT_EQ(picture->height(), 480);
            }
            shown[opening == VideoStream::Opening::OnWorker].push_back(s.picturesShown());
        }
        EXPECT_TRUE(played.stopped());
    }
    EXPECT_EQ(shown[1], shown[0]) << "the same pictures on the same frames";

    // A file that cannot be played ends as it does when opened at once.
    qftest::LogCapture log;
    Played played;
    const std::string missing = clip() + ".missing.flv";
    auto stream = start(missing, played, VideoStream::Opening::OnWorker);
    for (int frame = 0; frame < 5 && !played.stopped(); ++frame) {
        platform::MainThread::drain();
        stream->advanceFrame(1.0 / 60);
    }
    // If the worker has not reported the failure within the five frames, this gives it up to two
    // more seconds.
    ASSERT_TRUE(platform::MainThread::pumpUntil([&] { return played.stopped(); }, 2000ms));
    EXPECT_EQ(std::count(played.statuses.begin(), played.statuses.end(), VideoStream::Status::Stopped), 1);
    EXPECT_EQ(log.count("Video: cannot play \"" + missing + "\""), 1);
    EXPECT_EQ(stream->texture(), nullptr);
}

}  // namespace
