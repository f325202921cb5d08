#pragma once
// A function called once (or repeatedly) after a delay on an animation clock.
// The handle cancels it: a cancelled call never runs and leaves its clock on the next advance.
#include <functional>

#include "platform/anim/Animatable.h"

namespace platform {

class DelayedCall : public Animatable {
public:
    DelayedCall(std::function<void()> fn, double delaySeconds) : fn_(std::move(fn)), delay_(delaySeconds) {}

    void cancel() { cancelled_ = true; }
    bool isCancelled() const { return cancelled_; }
    // 1 calls once, 0 for ever; every call comes one delay after the previous.
    void setRepeatCount(int n) { repeatCount_ = n; }
    int repeatCount() const { return repeatCount_; }
    double delay() const { return delay_; }
    double currentTime() const { return currentTime_; }

    void advanceTime(double seconds) override;
    bool isComplete() const override { return cancelled_ || done_; }

private:
    std::function<void()> fn_;
    double delay_;
    double currentTime_ = 0;
    int repeatCount_ = 1;
    bool cancelled_ = false;
    bool done_ = false;
};

}  // namespace platform
