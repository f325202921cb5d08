#include "platform/util/RealTime.h"

#include <chrono>

namespace platform {

double RealTime::nowMs() {
    if (fixed_) return fixedNowMs_;
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

void RealTime::useFixedStep(bool on) {
    if (on && !fixed_) fixedNowMs_ = 0;
    fixed_ = on;
}

}  // namespace platform
