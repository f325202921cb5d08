#pragma once
// Plays the rings lock as a player does: one tap at a time on a ring that is not upright,
// each after the last turn has ended, until every ring stands at 0.
#include "support/SolverRun.h"
#include "support/TapCycle.h"

namespace qftest {

class RingsSolver : public GameSolver {
public:
    void step(SolverRun& run, int frame) override;
    // Taps given so far (a press and its release).
    int taps() const { return cycle_.taps(); }

private:
    TapCycle cycle_;
};

}  // namespace qftest
