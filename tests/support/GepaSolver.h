#pragma once
// Plays the thimbles: taps the start button, waits for the shuffle to end and taps the
// thimble that holds the coin, until three coins lie on the table. Reusable by any run
// that reaches the game; called after every frame.
#include "support/ScheduledTouches.h"
#include "support/SolverRun.h"

namespace qftest {

class GepaSolver : public GameSolver {
public:
    void step(SolverRun& run, int frame) override;
    // Turns started and guesses given so far.
    int turns() const { return turns_; }
    int guesses() const { return guesses_; }

private:
    ScheduledTouches touches_;
    int firstSeen_ = -1;
    int waitUntil_ = 0;
    int turns_ = 0;
    int guesses_ = 0;
};

}  // namespace qftest
