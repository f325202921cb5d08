#pragma once
// A sound instance on one channel of the mixer. While it plays the mixer holds it, so
// it sounds on when every other owner has let it go.
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/audio/SoundChannel.h"

struct Mix_Chunk;

namespace platform {

class PcmSound;

class MixerChannel : public SoundChannel, public std::enable_shared_from_this<MixerChannel> {
public:
    // Use PcmSound::play.
    MixerChannel(std::shared_ptr<const PcmSound> sound, std::int64_t startByte, int repetitions, double volume,
                 double pan);
    ~MixerChannel() override;

    double position() const override;
    void stop() override;
    bool isPlaying() const override { return playing_; }
    double volume() const override { return volume_; }
    void setVolume(double volume) override;
    double pan() const override { return pan_; }
    void setPan(double pan) override;
    void setOnEnd(std::function<void()> onEnd) override { onEnd_ = std::move(onEnd); }

    // Starts the first play; false when no channel took it (the end is then posted).
    bool begin();
    // From AudioDevice, on the main thread: the play ended by itself.
    void ended();

private:
    std::int64_t currentByte() const;
    void finish();

    std::shared_ptr<const PcmSound> sound_;
    Mix_Chunk* partial_ = nullptr;  // the tail from the start position, when not 0
    std::int64_t startByte_;
    int repetitions_;
    bool onPartial_ = false;
    int channel_ = -1;
    bool playing_ = false;
    double volume_;
    double pan_;
    double stoppedAt_ = 0;
    std::function<void()> onEnd_;
};

}  // namespace platform
