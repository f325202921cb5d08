#pragma once
// Milliseconds counted from the first use of the clock. Monotonic, so a change of
// the device's date or time does not move it; in a fixed-step run it follows the
// frame steps.

class Time {
public:
    static Time& instance();

    double getMilliseconds() const;
    // Counts from now again: a test process switches between real and fixed-step time.
    void resetForTests();

    Time(const Time&) = delete;
    Time& operator=(const Time&) = delete;

private:
    Time();
    double startMs_;
};
