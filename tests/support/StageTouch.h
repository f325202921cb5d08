#pragma once
// The touches a solver gives, in stage units: the solvers decide, the run delivers. A
// solver waits while something (a panel of the HUD, a popup) covers the point it wants,
// as a player would, or moves to a point nearby that reaches the game.
#include <cmath>
#include <numbers>
#include <optional>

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

// The point of a grid over the object's bounds nearest their middle where a finger
// reaches `object`; none when no point of the grid does.
inline std::optional<platform::Point> reachablePointOf(platform::DisplayObject& object) {
    const auto r = object.getBounds(nullptr);
    std::optional<platform::Point> best;
    double bestDistance = 1e18;
    for (int i = 1; i < 10; ++i)
        for (int j = 1; j < 10; ++j) {
            const platform::Point p{std::round(r.x + r.width * float(i) / 10), std::round(r.y + r.height * float(j) / 10)};
            if (!touchReaches(object, p)) continue;
            const double d = (i - 5) * (i - 5) + (j - 5) * (j - 5);
            if (d < bestDistance) {
                bestDistance = d;
                best = p;
            }
        }
    return best;
}

}  // namespace qftest
