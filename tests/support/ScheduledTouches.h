#pragma once
// Touches a solver has planned for coming frames, handed to the run as their frames
// come: a player's press, slide and release spread over frames the way a hand moves.
#include <deque>

#include "support/StageTouch.h"

namespace qftest {

class ScheduledTouches {
public:
    using Kind = StageTouch::Kind;

    // `frame` is the frame the touch is delivered in; points are in stage units.
    void add(int frame, Kind kind, platform::Point at);
    // A press and, two frames later, its release at the same point.
    void tap(int frame, platform::Point at);
    // A press at `from`, `steps` moves one a frame on the line to `to`, then the release
    // there; returns the frame of the release.
    int drag(int frame, platform::Point from, platform::Point to, int steps);

    // Called after `frame`: gives the touches due in the next frame.
    void give(SolverRun& run, int frame);
    bool empty() const { return touches_.empty(); }
    // The frame of the last touch planned, or -1.
    int lastFrame() const { return touches_.empty() ? -1 : touches_.back().frame; }

private:
    struct Planned {
        int frame;
        StageTouch touch;
    };
    std::deque<Planned> touches_;
};

}  // namespace qftest
