/*
 * A ring of interleaved 16-bit stereo frames sits between a writer and the mixer. write() appends
 * behind the buffered frames; the mixer's callback, pull(), clears its buffer and lets fill() lay
 * volume-scaled frames over the silence. One mutex guards the ring, its read position and its
 * count, while pause, volume and the clock are atomics.
 */
#include "platform/audio/AudioStream.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/audio/AudioDevice.h"

namespace platform {

// The floor of 0.1 seconds keeps capacityFrames_ above zero, which the % operations rely on.
AudioStream::AudioStream(double seconds)
    : capacityFrames_(std::size_t(std::max(0.1, seconds) * AudioDevice::SAMPLE_RATE)) {
    ring_.resize(capacityFrames_ * AudioDevice::CHANNELS);
}

AudioStream::~AudioStream() {
    if (started_) AudioDevice::unhookStream(this);
}

bool AudioStream::start() {
    if (!started_) started_ = AudioDevice::hookStream(&AudioStream::pull, this);
    return started_;
}

std::size_t AudioStream::write(const std::int16_t* samples, std::size_t frames) {
    std::lock_guard lock(mutex_);
    std::size_t n = std::min(frames, capacityFrames_ - countFrames_);
    std::size_t at = (readFrame_ + countFrames_) % capacityFrames_;
    // Takes at most two copies. With capacity 10, read position 6 and 2 frames buffered, 5 new
    // frames go in as 2 at index 8 and 3 at index 0.
    for (std::size_t done = 0; done < n;) {
        std::size_t run = std::min(n - done, capacityFrames_ - at);
        std::memcpy(&ring_[at * 2], samples + done * 2, run * 2 * sizeof(std::int16_t));
        done += run;
        at = (at + run) % capacityFrames_;
    }
    countFrames_ += n;
    return n;
}

std::size_t AudioStream::freeFrames() const {
    std::lock_guard lock(mutex_);
    return capacityFrames_ - countFrames_;
}

std::size_t AudioStream::bufferedFrames() const {
    std::lock_guard lock(mutex_);
    return countFrames_;
}

// The clock is left alone here; resetClock() is a separate call.
void AudioStream::clear() {
    std::lock_guard lock(mutex_);
    readFrame_ = 0;
    countFrames_ = 0;
}

// Stored in 256ths so that fill() can scale with integers: 0.5 becomes 128, and a sample of 1000
// comes out as 500.
void AudioStream::setVolume(double volume) { volume_ = int(std::lround(std::clamp(volume, 0.0, 1.0) * 256)); }

double AudioStream::playedSeconds() const { return double(played_.load()) / AudioDevice::SAMPLE_RATE; }

void AudioStream::resetClock() { played_ = 0; }

void AudioStream::pull(void* user, std::uint8_t* out, int len) {
    std::memset(out, 0, std::size_t(len));
    static_cast<AudioStream*>(user)->fill(reinterpret_cast<std::int16_t*>(out),
                                          std::size_t(len) / AudioDevice::BYTES_PER_FRAME);
}

// Audio thread. A paused or starved stream gives silence and its clock stands still.
void AudioStream::fill(std::int16_t* out, std::size_t frames) {
    if (paused_) return;
    std::lock_guard lock(mutex_);
    std::size_t n = std::min(frames, countFrames_);
    int volume = volume_.load();
    for (std::size_t i = 0; i < n; ++i) {
        std::size_t f = (readFrame_ + i) % capacityFrames_;
        out[i * 2] = std::int16_t(ring_[f * 2] * volume / 256);
        out[i * 2 + 1] = std::int16_t(ring_[f * 2 + 1] * volume / 256);
    }
    readFrame_ = (readFrame_ + n) % capacityFrames_;
    countFrames_ -= n;
    played_ += std::int64_t(n);
}

}  // namespace platform
