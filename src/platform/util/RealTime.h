#pragma once
// The program's reading of real time, in milliseconds on the steady clock. A
// fixed-step run replaces it by the sum of the frame steps, so that everything
// timed by it repeats exactly from run to run.
namespace platform {

class RealTime {
public:
    RealTime() = delete;

    static double nowMs();

    // From now on the time moves only by advanceFixedStep.
    static void useFixedStep(bool on);
    static bool fixedStep() { return fixed_; }
    static void advanceFixedStep(double ms) { fixedNowMs_ += ms; }

private:
    static inline bool fixed_ = false;
    static inline double fixedNowMs_ = 0;
};

}  // namespace platform
