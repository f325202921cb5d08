/*
 * Two repeating timers send TIMER each period and TIMER_COMPLETE once a positive repeat count is
 * reached. Timer adds up the ticks its clock passes in, while RealTimer compares absolute times
 * whenever poll() is called. Both catch up on several periods in one call, and a used-up count
 * needs reset() before start() works again.
 */
#include "platform/anim/Timer.h"

#include "platform/util/RealTime.h"

#include <chrono>

#include "platform/util/Log.h"

namespace platform {

Timer::Timer(std::shared_ptr<AnimationClock> clock, double delayMs, int repeatCount)
    : clock_(clock), delayMs_(delayMs), repeatCount_(repeatCount) {}

Timer::~Timer() = default;

bool Timer::running() const {
    if (!running_) return false;
    auto clock = clock_.lock();
    // A purge of the clock leaves running_ set, so membership counts too, and start() can then add
    // the timer again.
    return clock && clock->contains(this);
}

void Timer::start() {
    if (running()) return;
    auto clock = clock_.lock();
    auto self = weak_from_this().lock();
    if (!clock || !self) {
        Log::write("A timer without a clock (or not held by a shared pointer) cannot start");
        return;
    }
    if (repeatCount_ > 0 && currentCount_ >= repeatCount_) return;
    running_ = true;
    clock->add(self);
}

void Timer::stop() {
    if (!running_) return;
    running_ = false;
    if (auto clock = clock_.lock()) clock->remove(this);
}

void Timer::reset() {
    stop();
    currentCount_ = 0;
    pendingMs_ = 0;
}

void Timer::advanceTime(double seconds) {
    // This form rejects NaN as well as negative time.
    if (!running_ || !(seconds >= 0)) return;
    pendingMs_ += seconds * 1000.0;
    // Keeps the timer alive if a listener drops its last owner.
    auto keep = weak_from_this().lock();
    // A zero period ticks once per advance rather than without end.
    int guard = delayMs_ > 0 ? -1 : 1;
    // A tick's listener may stop the timer or purge its clock: no later tick of this advance.
    while (guard != 0 && pendingMs_ >= delayMs_ && running()) {
        // With a 100 ms delay, 250 ms pending gives two ticks and leaves 50 for later.
        pendingMs_ -= delayMs_ > 0 ? delayMs_ : pendingMs_;
        if (guard > 0) --guard;
        ++currentCount_;
        dispatchEventWith(TIMER);
        if (repeatCount_ > 0 && currentCount_ >= repeatCount_) {
            // Stopped before the notice, so that its listener can reset and start the timer again.
            stop();
            dispatchEventWith(TIMER_COMPLETE);
        }
    }
}

double RealTimer::now() const {
    if (now_) return now_();
    return RealTime::nowMs();
}

RealTimer::RealTimer(double delayMs, int repeatCount, TimeSource now)
    : now_(std::move(now)), delayMs_(delayMs), repeatCount_(repeatCount) {}

void RealTimer::start() {
    if (running_ || (repeatCount_ > 0 && currentCount_ >= repeatCount_)) return;
    running_ = true;
    // A restart waits a full delay, whereas Timer keeps its partly elapsed period across stop().
    nextTick_ = now() + delayMs_;
}

void RealTimer::stop() { running_ = false; }

void RealTimer::reset() {
    running_ = false;
    currentCount_ = 0;
}

void RealTimer::poll() {
    if (!running_) return;
    double t = now();
    int guard = delayMs_ > 0 ? -1 : 1;
    while (running_ && guard != 0 && t >= nextTick_) {
        if (guard > 0) --guard;
        // Counted from the due time rather than from t, so late polls add no drift.
        nextTick_ += delayMs_ > 0 ? delayMs_ : 0;
        ++currentCount_;
        dispatchEventWith(Timer::TIMER);
        if (repeatCount_ > 0 && currentCount_ >= repeatCount_) {
            running_ = false;
            dispatchEventWith(Timer::TIMER_COMPLETE);
        }
    }
}

}  // namespace platform
