#include "Core/Time.h"

Time::Time() : start_(std::chrono::steady_clock::now()) {}

Time& Time::instance() {
    static Time time;
    return time;
}

double Time::getMilliseconds() const {
    auto elapsed = std::chrono::steady_clock::now() - start_;
    return double(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}
