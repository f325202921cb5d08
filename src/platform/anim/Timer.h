#pragma once
// A timer driven by an animation clock: a TIMER notice every `delay` ms of clock time,
// TIMER_COMPLETE after the last of `repeatCount` ticks (0: for ever). When one
// advance covers several periods, every tick due is sent.
#include <functional>
#include <memory>

#include "platform/anim/AnimationClock.h"
#include "platform/events/EventDispatcher.h"

namespace platform {

class Timer : public EventDispatcher, public Animatable, public std::enable_shared_from_this<Timer> {
public:
    static constexpr const char* TIMER = "timer";
    static constexpr const char* TIMER_COMPLETE = "timerComplete";

    // Hold the timer in a std::shared_ptr: start() adds it to the clock.
    Timer(std::shared_ptr<AnimationClock> clock, double delayMs, int repeatCount = 0);
    ~Timer() override;

    void start();
    // Keeps the count and the time into the current period.
    void stop();
    // Stops and sets the count back to 0.
    void reset();
    // False once the clock has dropped the timer (a purge) or is gone, even without stop().
    bool running() const;
    double delay() const { return delayMs_; }
    void setDelay(double ms) { delayMs_ = ms; }
    int repeatCount() const { return repeatCount_; }
    void setRepeatCount(int n) { repeatCount_ = n; }
    int currentCount() const { return currentCount_; }

    void advanceTime(double seconds) override;

private:
    std::weak_ptr<AnimationClock> clock_;
    double delayMs_;
    int repeatCount_;
    int currentCount_ = 0;
    double pendingMs_ = 0;
    bool running_ = false;
};

// A timer on real time. The owner calls poll() often (the frame loop does); tests
// give it their own time source.
class RealTimer : public EventDispatcher {
public:
    using TimeSource = std::function<double()>;  // milliseconds

    // Without a time source the program's real time is used (RealTime).
    RealTimer(double delayMs, int repeatCount = 0, TimeSource now = {});

    void start();
    void stop();
    void reset();
    bool running() const { return running_; }
    double delay() const { return delayMs_; }
    void setDelay(double ms) { delayMs_ = ms; }
    int repeatCount() const { return repeatCount_; }
    int currentCount() const { return currentCount_; }
    // Sends the ticks that are due.
    void poll();

private:
    double now() const;
    TimeSource now_;
    double delayMs_;
    int repeatCount_;
    int currentCount_ = 0;
    double nextTick_ = 0;
    bool running_ = false;
};

}  // namespace platform
