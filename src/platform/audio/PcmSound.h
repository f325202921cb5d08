#pragma once
// A sound decoded whole (MP3 and whatever else the decoder knows) into the mixer's
// format. Instances keep it alive while they play.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/Sound.h"

struct Mix_Chunk;

namespace platform {

class PcmSound : public Sound, public std::enable_shared_from_this<PcmSound> {
public:
    // Null with a reason when the bytes hold no decodable sound.
    static std::shared_ptr<PcmSound> decode(const std::uint8_t* data, std::size_t size, std::string& error);
    // Already in the mixer's format (interleaved signed 16-bit stereo, 44100 Hz).
    static std::shared_ptr<PcmSound> fromSamples(std::vector<std::int16_t> samples);
    ~PcmSound() override;

    std::shared_ptr<SoundChannel> play(double startMs, int repetitions, double volume, double pan) override;
    double lengthMs() const override;

    const std::vector<std::int16_t>& samples() const { return samples_; }
    std::int64_t byteLength() const { return std::int64_t(samples_.size()) * 2; }
    // The whole sound as a chunk of the mixer; null without a mixer.
    Mix_Chunk* chunk() const;

private:
    PcmSound() = default;
    std::vector<std::int16_t> samples_;
    mutable Mix_Chunk* chunk_ = nullptr;
};

}  // namespace platform
