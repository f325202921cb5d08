#pragma once
// One touch a game solver gives, in stage units; the solvers decide, the run delivers.
#include "support/SolverRun.h"

namespace qftest {

struct SolverTouch {
    enum class Phase { Down, Move, Up };
    Phase phase = Phase::Down;
    double x = 0, y = 0;

    void deliver(SolverRun& run) const {
        switch (phase) {
            case Phase::Down: run.down(x, y); break;
            case Phase::Move: run.move(x, y); break;
            case Phase::Up: run.up(x, y); break;
        }
    }
};

}  // namespace qftest
