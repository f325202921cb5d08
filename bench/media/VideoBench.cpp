// Video: decoding a full-stage clip (1366x768, 30 pictures a second, with sound) on
// one thread against the 33 ms that real time allows per picture, and real-time
// playback with its sound on the dummy driver, measured in cores used.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "platform/audio/AudioDevice.h"
#include "platform/util/MainThread.h"
#include "platform/video/VideoDecoder.h"
#include "platform/video/VideoStream.h"

namespace {

// Made once per machine with the ffmpeg command, like the demo intro.
const std::string& stageClip() {
    // The static initialiser runs once, so a failed ffmpeg run is remembered as an empty path and
    // callers test for that instead of trying again. A clip already in the temporary folder is
    // reused; changing the command's settings therefore needs a new file name too.
    static std::string path = [] {
        std::string p = (std::filesystem::temp_directory_path() / "qf-bench-stage-1366x768-30.flv").string();
        if (!std::filesystem::exists(p)) {
            std::string cmd = "ffmpeg -hide_banner -loglevel error -y -f lavfi -i testsrc=size=1366x768:rate=30 "
                              "-f lavfi -i sine=frequency=440 -t 4 -c:v flv1 -q:v 4 -c:a libmp3lame " + p;
            if (std::system(cmd.c_str()) != 0) return std::string();
        }
        return p;
    }();
    return path;
}

// Processor time of the whole process, summed over its threads, so a difference divided by wall
// time can exceed 1.
double cpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

void BM_VideoDecodeStageClip(benchmark::State& state) {
    if (stageClip().empty()) {
        state.SkipWithError("no ffmpeg command to make the clip");
        return;
    }
    long pictures = 0;
    for (auto _ : state) {
        // A new decoder for each pass, so opening the file is part of the measured time.
        platform::VideoDecoder d;
        std::string error;
        if (!d.open(stageClip(), error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        platform::VideoDecoder::Picture picture;
        std::vector<std::int16_t> sound;
        double soundTime = 0;
        // Each call to next fills either the picture or the sound buffer, both reused between
        // calls. Sound is decoded too, but only pictures are counted.
        for (platform::VideoDecoder::Item item; (item = d.next(picture, sound, soundTime)) !=
                                                platform::VideoDecoder::Item::End;)
            if (item == platform::VideoDecoder::Item::Picture) ++pictures;
    }
    // Both counters are divided by the elapsed time. Three passes of the 4-second clip hold 360
    // pictures, or 12 seconds of video; decoded in 3 seconds they give 120 pictures a second, and
    // 12 / 3 inverted gives 0.25.
    state.counters["pictures"] = benchmark::Counter(double(pictures), benchmark::Counter::kIsRate);
    // Seconds of decoding per second of video: under 1 keeps up on one core.
    state.counters["per_video_second"] =
        benchmark::Counter(double(pictures) / 30.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_VideoDecodeStageClip)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_VideoPlaybackStageClip(benchmark::State& state) {
    // The order matters: the device is opened only when there is a clip, so this early return
    // never skips the shutdown of an open device.
    if (stageClip().empty() || !platform::AudioDevice::open()) {
        state.SkipWithError("no clip or no mixer");
        return;
    }
    double cores = 0, lateness = 0;
    int shown = 0;
    for (auto _ : state) {
        platform::VideoStream stream;
        bool stopped = false;
        // Set before play so that no status is missed, and latched so that a later status can't
        // undo the stop.
        stream.onStatus = [&](platform::VideoStream::Status s) { stopped |= s == platform::VideoStream::Status::Stopped; };
        double cpu0 = cpuSeconds();
        auto t0 = std::chrono::steady_clock::now();
        stream.play(stageClip());
        // Playback needs the main thread's queue to be pumped; the 20-second limit ends the wait
        // if the stop never comes.
        platform::MainThread::pumpUntil([&] { return stopped; }, std::chrono::milliseconds(20000));
        double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        // One second of processor time over four seconds of wall time reads as 0.25 cores.
        cores = (cpuSeconds() - cpu0) / wall;
        // Wall time beyond the clip's own length, so start-up and the delay in noticing the stop
        // count as lateness.
        lateness = wall - stream.duration();
        shown = stream.picturesShown();
    }
    state.counters["cores"] = cores;
    state.counters["pictures_shown"] = shown;
    state.counters["seconds_over_duration"] = lateness;
    platform::AudioDevice::shutdown();
}
// One pass is enough because it lasts as long as the clip, and real time is used because the
// thread mostly waits.
BENCHMARK(BM_VideoPlaybackStageClip)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
