#pragma once
// Anything an animation clock advances: movies, particle systems, tweens, delayed
// calls, timers and other clocks.
namespace platform {

class Animatable {
public:
    virtual ~Animatable() = default;
    virtual void advanceTime(double seconds) = 0;
    // A finished object is dropped by its clock right after the advance that finished it.
    virtual bool isComplete() const { return false; }
};

}  // namespace platform
