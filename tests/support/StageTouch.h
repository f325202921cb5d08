#pragma once
// The touches a solver gives, in stage units: the solvers decide, the run delivers. A
// solver waits while something (a panel of the HUD, a popup) covers the point it wants,
// as a player would, or moves to a point nearby that reaches the game.
#include <cmath>
#include <numbers>

#include "platform/display/DisplayObject.h"
#include "platform/display/Stage.h"
#include "support/SolverRun.h"

namespace qftest {

struct StageTouch {
    enum class Kind { Down, Move, Up };
    Kind kind = Kind::Down;
    platform::Point at{};

    void deliver(SolverRun& run) const {
        switch (kind) {
            case Kind::Down: run.down(at.x, at.y); break;
            case Kind::Move: run.move(at.x, at.y); break;
            case Kind::Up: run.up(at.x, at.y); break;
        }
    }
};

// Whether a touch at a stage point would reach `object`: what the stage picks as the
// touch's target lies inside it.
inline bool touchReaches(platform::DisplayObject& object, platform::Point stagePoint) {
    platform::Stage* stage = object.stage();
    if (!stage) return false;
    for (platform::DisplayObject* hit = stage->hitTest(stagePoint); hit; hit = hit->parent())
        if (hit == &object) return true;
    return false;
}

// The point nearest `p`, on rings 10 units apart, where a finger reaches `object`; `p`
// itself when none does.
inline platform::Point nearestTouchOn(platform::DisplayObject& object, platform::Point p) {
    if (touchReaches(object, p)) return p;
    for (int r = 10; r <= 400; r += 10)
        for (int a = 0; a < 16; ++a) {
            const platform::Point q{p.x + float(std::lround(r * std::cos(a * std::numbers::pi / 8))),
                                    p.y + float(std::lround(r * std::sin(a * std::numbers::pi / 8)))};
            if (touchReaches(object, q)) return q;
        }
    return p;
}

}  // namespace qftest
