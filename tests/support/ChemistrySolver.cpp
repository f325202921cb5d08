#include "support/ChemistrySolver.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "MainController.h"
#include "mg/MG_mg_chemistry.h"
#include "mg/chemistry/Element.h"
#include "platform/anim/Movie.h"

namespace qftest {

namespace {
using platform::Point;

double distance(Point a, Point b) { return std::hypot(double(a.x) - b.x, double(a.y) - b.y); }
Point centre(const Element& e) { return {e.x(), e.y()}; }

// The reagent's centre kept inside the box the way the game keeps it.
Point keptInside(Point p, double r) {
    const auto& box = MG_mg_chemistry::boundsRect;
    const double nudge = MG_mg_chemistry::WALL_NUDGE;
    if (p.x <= box.left() + r)
        p.x = float(box.left() + r + nudge);
    else if (p.x >= box.right() - r)
        p.x = float(box.right() - r - nudge);
    if (p.y <= box.top() + r)
        p.y = float(box.top() + r + nudge);
    else if (p.y >= box.bottom() - r)
        p.y = float(box.bottom() - r - nudge);
    return p;
}

// The largest radius a ball may show when the next frame tests it: a ball still growing
// in gains much in one frame, a settled one little (its squash eases back).
double reach(const Element& e) {
    const double r = e.radius();
    const double grown = e.mcColors ? std::abs(double(e.mcColors->scaleX())) : 1;
    if (std::abs(grown - 1) > 1e-3) return r + 0.4 * r / std::max(grown, 0.1);
    return r * 1.04 + 1;
}
}  // namespace

Point ChemistrySolver::nextPlace(const MG_mg_chemistry& game) {
    const auto& reagent = *game.reagent();
    const Point at = centre(reagent);
    const double r = reagent.radius();
    // The reagent may grow a little by the next frame after an absorption.
    const double rNext = r + 2.5;
    const auto& balls = game.balls();

    auto target = target_.lock();
    const bool avoiding = frame_ < avoidUntil_;
    const auto avoided = avoided_.lock();
    const bool valid = target && target->color() == reagent.color() &&
                       std::find(balls.begin(), balls.end(), target) != balls.end() && !(avoiding && target == avoided);
    if (!valid) {
        target.reset();
        double best = std::numeric_limits<double>::max();
        for (int pass = 0; pass < 2 && !target; ++pass)
            for (const auto& b : balls) {
                if (b->color() != reagent.color() || (pass == 0 && avoiding && b == avoided)) continue;
                const double d = distance(at, centre(*b)) - b->radius();
                if (d < best) best = d, target = b;
            }
        target_ = target;
        bestDistance_ = std::numeric_limits<double>::max();
        sinceCloser_ = 0;
    }
    if (!target) return at;
    const Point goal = centre(*target);
    const double d = distance(at, goal);
    if (d < bestDistance_ - 1) {
        bestDistance_ = d;
        sinceCloser_ = 0;
    } else if (++sinceCloser_ > 90) {
        // Hemmed in by other colours: try another ball of the colour for a while.
        avoided_ = target;
        avoidUntil_ = frame_ + 120;
        target_.reset();
    }

    const double heading = std::atan2(double(goal.y) - at.y, double(goal.x) - at.x);
    Point best = at, escape = at;
    double bestScore = std::numeric_limits<double>::max(), escapeClearance = -std::numeric_limits<double>::max();
    bool safeFound = false;
    auto consider = [&](Point p) {
        p = keptInside(p, r);
        double clearance = std::numeric_limits<double>::max();
        for (const auto& b : balls)
            if (b != target) clearance = std::min(clearance, distance(p, centre(*b)) - (rNext + reach(*b)));
        if (clearance > 0) {
            const bool absorbs = distance(p, goal) <= r + target->radius() - 0.5;
            const double score = absorbs ? -1e9 : distance(p, goal) - 0.3 * std::min(clearance, 25.0);
            if (score < bestScore) bestScore = score, best = p, safeFound = true;
        }
        if (clearance > escapeClearance) escapeClearance = clearance, escape = p;
    };
    consider(at);
    for (double length : {STEP, STEP / 2, STEP / 5, STEP * 2})
        for (int k = 0; k < 24; ++k) {
            // 0, +15, -15, +30, -30, ... degrees off the heading.
            const double off = (k + 1) / 2 * 15.0 * (k % 2 ? 1 : -1) * std::numbers::pi / 180;
            // The long slide only to get out of the way.
            if (length > STEP && safeFound) break;
            consider({float(at.x + length * std::cos(heading + off)), float(at.y + length * std::sin(heading + off))});
        }
    return safeFound ? best : escape;
}

void ChemistrySolver::step(SolverRun& run, int frame) {
    auto* controller = run.controller();
    auto game = std::dynamic_pointer_cast<MG_mg_chemistry>(controller ? controller->currentGame() : nullptr);
    if (!game || !game->reagent()) return;
    frame_ = frame;
    const auto& reagent = *game->reagent();
    auto slideTo = [&](Point place) {
        const Point s = game->localToGlobal({place.x + grip_.x, place.y + grip_.y});
        run.move(s.x, s.y);
    };
    if (!held_) {
        if (frame < waitUntil_ || !game->readyForTouches() || game->balls().empty()) return;
        const Point s = game->localToGlobal(centre(reagent));
        run.down(s.x, s.y);
        held_ = true;
        grabbedAt_ = frame;
        grip_ = {0, 0};
        lastProgress_ = -1;
        // A ball may have grown onto the reagent while the box was frozen: slide off it
        // in the very frame of the grab.
        slideTo(nextPlace(*game));
        return;
    }
    if (!game->readyForTouches()) return;
    if (!reagent.active()) {
        if (frame <= grabbedAt_ + 1) return;
        // The press missed the reagent: let go and press again.
        const Point s = game->localToGlobal(centre(reagent));
        run.up(s.x, s.y);
        held_ = false;
        waitUntil_ = frame + 10;
        return;
    }
    const int progress = game->progress();
    if (lastProgress_ >= 0 && progress < lastProgress_) ++wrong_;
    lastProgress_ = progress;
    if (game->balls().empty()) {
        // The box is empty: the end follows; the finger comes off the glass.
        const Point s = game->localToGlobal({reagent.x() + grip_.x, reagent.y() + grip_.y});
        run.up(s.x, s.y);
        held_ = false;
        waitUntil_ = std::numeric_limits<int>::max();
        return;
    }
    slideTo(nextPlace(*game));
}

}  // namespace qftest
