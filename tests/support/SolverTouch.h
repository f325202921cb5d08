#pragma once
// One touch a game solver gives, in stage units; the solvers decide, the run delivers.
#include <cmath>
#include <numbers>

#include "platform/display/Stage.h"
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

// Whether a finger going down at (x, y) reaches `game` rather than a panel over it.
inline bool touchReaches(platform::DisplayObject& game, float x, float y) {
    auto* stage = game.stage();
    if (!stage) return true;
    for (platform::DisplayObject* o = stage->hitTest({x, y}); o; o = o->parent())
        if (o == &game) return true;
    return false;
}

// The point nearest (x, y), on rings 10 units apart, where a finger reaches `game`.
inline platform::Point nearestTouchOn(platform::DisplayObject& game, float x, float y) {
    if (touchReaches(game, x, y)) return {x, y};
    for (int r = 10; r <= 400; r += 10)
        for (int a = 0; a < 16; ++a) {
            const float px = x + float(std::lround(r * std::cos(a * std::numbers::pi / 8)));
            const float py = y + float(std::lround(r * std::sin(a * std::numbers::pi / 8)));
            if (touchReaches(game, px, py)) return {px, py};
        }
    return {x, y};
}

}  // namespace qftest
