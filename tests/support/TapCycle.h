#pragma once
// A player's taps on a game that takes input away while a tap's effect plays (a ring's
// turn, a token's slide): a press, its release a frame later, then a wait until the game
// takes touches again before the next press.
#include "platform/geom/Rect.h"
#include "support/SolverRun.h"

namespace qftest {

class TapCycle {
public:
    // Called first in a solver's step: releases the press of the step before, or waits
    // for the last tap to play out. True when a new tap may be given now.
    bool ready(SolverRun& run, int frame, bool gameTakesTouches) {
        switch (phase_) {
        case Phase::Pressed:
            run.up(at_.x, at_.y);
            phase_ = Phase::Released;
            readyAt_ = frame + 2;
            return false;
        case Phase::Released:
            // The release starts the effect, which takes input away until it ends.
            if (frame < readyAt_ || !gameTakesTouches) return false;
            phase_ = Phase::Waiting;
            return true;
        case Phase::Waiting:
            return true;
        }
        return true;
    }
    // The game has closed: a press left open belongs to no game.
    void reset() { phase_ = Phase::Waiting; }
    // Presses at a stage point; the next step releases it.
    void tap(SolverRun& run, platform::Point stagePoint) {
        at_ = stagePoint;
        run.down(at_.x, at_.y);
        phase_ = Phase::Pressed;
        ++taps_;
    }
    // Taps given so far (a press and its release).
    int taps() const { return taps_; }

private:
    enum class Phase { Waiting, Pressed, Released };
    Phase phase_ = Phase::Waiting;
    platform::Point at_{};
    int readyAt_ = 0;
    int taps_ = 0;
};

}  // namespace qftest
