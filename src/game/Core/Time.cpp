/*
 * Counts whole milliseconds, rounded down, from the first use of the instance or the latest reset.
 */
#include "Core/Time.h"

#include <cmath>

#include "platform/util/RealTime.h"

Time::Time() : startMs_(platform::RealTime::nowMs()) {}

Time& Time::instance() {
    static Time time;
    return time;
}

double Time::getMilliseconds() const { return std::floor(platform::RealTime::nowMs() - startMs_); }

void Time::resetForTests() { startMs_ = platform::RealTime::nowMs(); }
