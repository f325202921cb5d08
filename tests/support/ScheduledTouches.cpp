/*
 * Queues touches by frame and hands them to a run; only the front is checked, so touches must be
 * added in ascending frame order.
 */
#include "support/ScheduledTouches.h"

namespace qftest {

void ScheduledTouches::add(int frame, Kind kind, platform::Point at) { touches_.push_back({frame, {kind, at}}); }

void ScheduledTouches::tap(int frame, platform::Point at) {
    add(frame, Kind::Down, at);
    add(frame + 2, Kind::Up, at);
}

int ScheduledTouches::drag(int frame, platform::Point from, platform::Point to, int steps) {
    add(frame, Kind::Down, from);
    // From frame 10 with 4 steps: press in 10, moves in 11 to 14, release in 15.
    for (int i = 1; i <= steps; ++i) {
        const float t = float(i) / float(steps);
        add(frame + i, Kind::Move, {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
    }
    add(frame + steps + 1, Kind::Up, to);
    return frame + steps + 1;
}

void ScheduledTouches::give(SolverRun& run, int frame) {
    // Overdue touches go out too.
    while (!touches_.empty() && touches_.front().frame <= frame + 1) {
        const StageTouch t = touches_.front().touch;
        touches_.pop_front();
        t.deliver(run);
    }
}

}  // namespace qftest
