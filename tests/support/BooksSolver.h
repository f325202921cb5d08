#pragma once
// Plays the books: drags each misplaced book onto the book that stands at its home, so
// the swap puts it home, until the shelf is in order. Reusable by any run that reaches
// the game; called after every frame.
#include "support/ScheduledTouches.h"
#include "support/SolverRun.h"

namespace qftest {

class BooksSolver : public GameSolver {
public:
    void step(SolverRun& run, int frame) override;
    // Drags given so far.
    int swaps() const { return swaps_; }

private:
    ScheduledTouches touches_;
    int waitUntil_ = 0;
    int swaps_ = 0;
};

}  // namespace qftest
