/*
 * Plays one PcmSound on a mixer channel. begin() starts either the tail from the start position or
 * the whole chunk with loops. When a tail ends with repetitions left, ended() starts the whole
 * chunk for them; otherwise finish() marks the end and sends the notice. begin() calls
 * shared_from_this(), so a shared_ptr must already own the instance.
 */
#include "platform/audio/MixerChannel.h"

#include <SDL_mixer.h>

#include <algorithm>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/PcmSound.h"
#include "platform/util/MainThread.h"

namespace platform {

MixerChannel::MixerChannel(std::shared_ptr<const PcmSound> sound, std::int64_t startByte, int repetitions,
                           double volume, double pan)
    : sound_(std::move(sound)),
      startByte_(std::max<std::int64_t>(0, startByte)),
      repetitions_(std::max(1, repetitions)),
      volume_(std::clamp(volume, 0.0, 1.0)),
      pan_(std::clamp(pan, -1.0, 1.0)) {}

// Frees only the chunk header; the bytes it points at belong to sound_.
MixerChannel::~MixerChannel() { delete partial_; }

bool MixerChannel::begin() {
    playing_ = true;
    std::int64_t length = sound_->byteLength();
    Mix_Chunk* chunk = nullptr;
    int loops = 0;
    if (startByte_ > 0 && startByte_ < length) {
        // The first play runs from the position; the rest from the beginning.
        partial_ = new Mix_Chunk{0, sound_->chunk() ? sound_->chunk()->abuf + startByte_ : nullptr,
                                 Uint32(length - startByte_), MIX_MAX_VOLUME};
        if (partial_->abuf) chunk = partial_;
        onPartial_ = true;
        // The tail counts as one play. Of 3 repetitions 2 remain, which ended() starts as one play
        // with 1 loop.
        --repetitions_;
    } else if (startByte_ == 0) {
        chunk = sound_->chunk();
        // Loops are the plays after the first, so 3 repetitions give 2.
        loops = repetitions_ - 1;
        repetitions_ = 0;
    } else {
        repetitions_ = 0;  // started past the end: nothing left to play
    }
    if (chunk) channel_ = AudioDevice::start(shared_from_this(), chunk, loops, volume_, pan_);
    if (channel_ >= 0) return true;
    // Nothing sounds, but the instance still ends, on the next frame.
    repetitions_ = 0;
    onPartial_ = false;
    // Held weakly, so the waiting task does not keep the instance alive; the playing_ test drops
    // the notice when stop() came first.
    std::weak_ptr<MixerChannel> weak = weak_from_this();
    MainThread::post([weak] {
        if (auto self = weak.lock(); self && self->playing_) self->finish();
    });
    return false;
}

void MixerChannel::ended() {
    channel_ = -1;
    if (onPartial_ && repetitions_ > 0) {
        onPartial_ = false;
        int loops = repetitions_ - 1;
        repetitions_ = 0;
        channel_ = AudioDevice::start(shared_from_this(), sound_->chunk(), loops, volume_, pan_);
        if (channel_ >= 0) return;
    }
    finish();
}

void MixerChannel::finish() {
    playing_ = false;
    onPartial_ = false;
    stoppedAt_ = sound_->lengthMs();
    // Calls a copy, so the notice may replace onEnd_ while it runs.
    if (auto fn = onEnd_) fn();
}

std::int64_t MixerChannel::currentByte() const {
    std::int64_t length = sound_->byteLength();
    if (channel_ < 0 || length <= 0) return 0;
    std::int64_t mixed = AudioDevice::mixedBytes(channel_);
    if (onPartial_) return std::min(length, startByte_ + mixed);
    // The count runs on across loops: with a length of 1000 bytes, 2500 mixed bytes mean byte 500
    // of the third play.
    return mixed % length;
}

double MixerChannel::position() const {
    if (!playing_) return stoppedAt_;
    return double(currentByte()) / AudioDevice::BYTES_PER_FRAME * 1000.0 / AudioDevice::SAMPLE_RATE;
}

void MixerChannel::stop() {
    if (!playing_) return;
    // Read before playing_ and channel_ change, because position() needs both to work out the live
    // place.
    stoppedAt_ = position();
    playing_ = false;
    int channel = channel_;
    channel_ = -1;
    // Last: the device lets go of this instance here, which may be its last owner.
    auto keep = shared_from_this();
    AudioDevice::halt(channel);
}

void MixerChannel::setVolume(double volume) {
    // Kept as well as sent, since ended() starts the remaining repetitions with the stored value.
    volume_ = std::clamp(volume, 0.0, 1.0);
    AudioDevice::setVolume(channel_, volume_);
}

void MixerChannel::setPan(double pan) {
    pan_ = std::clamp(pan, -1.0, 1.0);
    AudioDevice::setPan(channel_, pan_);
}

}  // namespace platform
