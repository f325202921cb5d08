#include "platform/anim/DelayedCall.h"

namespace platform {

void DelayedCall::advanceTime(double seconds) {
    if (isComplete() || !(seconds >= 0)) return;
    currentTime_ += seconds;
    if (currentTime_ < delay_) return;
    if (repeatCount_ == 0 || repeatCount_ > 1) {
        if (repeatCount_ > 0) --repeatCount_;
        currentTime_ = delay_ > 0 ? currentTime_ - delay_ : 0;
    } else {
        done_ = true;
    }
    // Called last: it may cancel, purge or advance clocks itself.
    auto fn = fn_;
    if (fn) fn();
}

}  // namespace platform
