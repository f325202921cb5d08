#pragma once
// A streamed sound (a video's): a producer thread writes samples in the mixer's format,
// the mixer pulls them. What the mixer has pulled is the stream's clock, the master
// that the pictures follow.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

namespace platform {

class AudioStream {
public:
    // Holds up to `seconds` of sound.
    explicit AudioStream(double seconds = 2.0);
    ~AudioStream();
    AudioStream(const AudioStream&) = delete;
    AudioStream& operator=(const AudioStream&) = delete;

    // Joins the mixer; false when there is none or another stream holds it.
    bool start();
    bool isStarted() const { return started_; }

    // Any thread. Writes as many whole frames as fit; returns the frames written.
    std::size_t write(const std::int16_t* samples, std::size_t frames);
    std::size_t freeFrames() const;
    std::size_t bufferedFrames() const;
    // Drops what is buffered (a seek).
    void clear();
    void setPaused(bool paused) { paused_ = paused; }
    void setVolume(double volume);
    // Seconds of sound pulled by the mixer since the start (or the last resetClock).
    double playedSeconds() const;
    void resetClock();

private:
    static void pull(void* user, std::uint8_t* out, int len);
    void fill(std::int16_t* out, std::size_t frames);

    mutable std::mutex mutex_;
    std::vector<std::int16_t> ring_;  // frames * 2 samples
    std::size_t capacityFrames_;
    std::size_t readFrame_ = 0;
    std::size_t countFrames_ = 0;
    std::atomic<bool> paused_{false};
    std::atomic<int> volume_{256};  // 256 = full
    std::atomic<std::int64_t> played_{0};
    bool started_ = false;
};

}  // namespace platform
