#pragma once
// Plays the rings lock as a player does: one tap at a time on a ring that is not upright,
// each after the last turn has ended, until every ring stands at 0.
#include "support/SolverRun.h"

namespace qftest {

class RingsSolver : public GameSolver {
public:
    void step(SolverRun& run, int frame) override;
    // Taps given so far (a press and its release).
    int taps() const { return taps_; }

private:
    enum class Phase { Waiting, Pressed, Released };
    Phase phase_ = Phase::Waiting;
    double x_ = 0, y_ = 0;
    int readyAt_ = 0;
    int taps_ = 0;
};

}  // namespace qftest
