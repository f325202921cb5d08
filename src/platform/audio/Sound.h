#pragma once
// A loaded sound that can be played any number of times at once.
#include <memory>

#include "platform/audio/SoundChannel.h"

namespace platform {

class Sound {
public:
    virtual ~Sound() = default;
    // Starts an instance `startMs` into the sound; it plays `repetitions` times in a row
    // (1 or less: once), later repetitions from the beginning.
    virtual std::shared_ptr<SoundChannel> play(double startMs, int repetitions, double volume, double pan) = 0;
    virtual double lengthMs() const = 0;
};

}  // namespace platform
