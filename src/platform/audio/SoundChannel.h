#pragma once
// One playing instance of a sound: its position, volume and panning, a stop, and one
// notice when it ends by itself (never after stop()). The notice comes on the game's
// own thread, between frames.
#include <functional>

namespace platform {

class SoundChannel {
public:
    virtual ~SoundChannel() = default;
    // Milliseconds into the sound (within the current repetition).
    virtual double position() const = 0;
    virtual void stop() = 0;
    virtual bool isPlaying() const = 0;
    // 0 to 1.
    virtual double volume() const = 0;
    virtual void setVolume(double volume) = 0;
    // -1 left to 1 right.
    virtual double pan() const = 0;
    virtual void setPan(double pan) = 0;
    // Replaces the end notice.
    virtual void setOnEnd(std::function<void()> onEnd) = 0;
};

}  // namespace platform
