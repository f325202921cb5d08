/*
 * Counts frames down from the latest request and reports the one that reaches zero.
 */
#include "platform/util/TrimSchedule.h"

#include <algorithm>

namespace platform {

// At least 1: with 0, request() would leave nothing pending.
TrimSchedule::TrimSchedule(int framesLater) : framesLater_(std::max(1, framesLater)) {}

void TrimSchedule::request() { left_ = framesLater_; }

bool TrimSchedule::frameEnded() {
    if (left_ == 0) return false;
    return --left_ == 0;
}

}  // namespace platform
