#include "platform/util/RealTime.h"

#include <chrono>

namespace platform {

namespace {
double steadyMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

double RealTime::nowMs() { return fixed_ ? fixedNowMs_ : steadyMs(); }

void RealTime::useFixedStep(bool on) {
    // Carries on from the present reading, so that times taken before still compare.
    if (on && !fixed_) fixedNowMs_ = steadyMs();
    fixed_ = on;
}

}  // namespace platform
