#include "support/FrogSolver.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "MainController.h"
#include "mg/MGAbstractFrog.h"
#include "mg/frog/Spider.h"
#include "platform/anim/Movie.h"
#include "platform/display/Stage.h"
#include "qx/QXGeom.h"

namespace qftest {

namespace {

using platform::Point;

// The game's own measures: a spider is caught strictly within this of the tip, the
// tongue ends at this x, a strand runs this far along its own x.
constexpr double CATCH = 30;
constexpr double STRAND = 40;
// Room kept between the tongue and any strand, and how far past the meeting point the
// line must stay clear, in case the spider drifts a little while the tongue flies.
constexpr double STRAND_ROOM = 4;
constexpr double PAST_MEETING = 20;
// A spider counts as sitting still after this many frames without a move.
constexpr int STILL_FRAMES = 2;

double pointToSegment(Point p, Point a, Point b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

double segmentGap(Point a, Point b, Point c, Point d) {
    if (qx::QXGeom::ssLinesCrossing(a.x, a.y, b.x, b.y, c.x, c.y, d.x, d.y)) return 0;
    return std::min({pointToSegment(a, c, d), pointToSegment(b, c, d), pointToSegment(c, a, b),
                     pointToSegment(d, a, b)});
}

bool lineClear(const MGAbstractFrog& game, Point from, Point to) {
    for (const auto& line : game.hitLines) {
        const auto m = line->getTransformationMatrix(&game);
        const Point a = m.transformPoint(0, 0), b = m.transformPoint(float(STRAND), 0);
        if (segmentGap(from, to, a, b) < STRAND_ROOM) return false;
    }
    return true;
}

Point frogAt(const MGAbstractFrog& game) { return {game.frogMc->x(), game.frogMc->y()}; }

}  // namespace

FrogSolver::Shot FrogSolver::predict(const MGAbstractFrog& game, Point aim) {
    Shot shot;
    const Point f = frogAt(game);
    // The frog turns by a float rotation, and the tongue takes the frog's.
    const float r = float(std::atan2(aim.y - f.y, aim.x - f.x));
    const double c = std::cos(r), s = std::sin(r);
    float x = 1;
    while (true) {
        x = float(x + game.tonguestep);
        if (x >= game.tongueMaxDistance) return shot;
        const Point tip{float(f.x + x * c), float(f.y + x * s)};
        for (std::size_t i = 0; i < game.spiders.size(); ++i) {
            const auto& mc = game.spiders[i]->mc;
            if (!mc || qx::QXGeom::distance(mc->x(), mc->y(), tip.x, tip.y) >= CATCH) continue;
            shot.spider = int(i);
            shot.tipX = x;
            const double past = std::min<double>(x + PAST_MEETING, game.tongueMaxDistance);
            shot.clear = lineClear(game, f, {float(f.x + past * c), float(f.y + past * s)});
            return shot;
        }
    }
}

namespace {

// Whether a touch at this stage point reaches the game and not something over it (the
// HUD's panels lie over parts of the board).
bool reachesGame(MGAbstractFrog& game, Point stagePt) {
    platform::Stage* stage = game.stage();
    if (!stage) return false;
    for (platform::DisplayObject* o = stage->hitTest(stagePt); o; o = o->parent())
        if (o == &game) return true;
    return false;
}

// The written form of a stage coordinate, which is what the game will read back.
float asWritten(double v) { return float(std::round(v * 100) / 100); }

}  // namespace

bool FrogSolver::touchFor(MGAbstractFrog& game, Point aim, Point& stagePt) {
    // Only the direction counts: the spider itself, else another point of the same line.
    const Point f = frogAt(game);
    const double dist = qx::QXGeom::distance(f.x, f.y, aim.x, aim.y);
    if (dist < 1) return false;
    const double ux = (aim.x - f.x) / dist, uy = (aim.y - f.y) / dist;
    std::vector<double> along{dist};
    for (double d = dist - 20; d >= 100; d -= 20) along.push_back(d);
    for (double d = dist + 20; d <= dist + 300; d += 20) along.push_back(d);
    for (double d : along) {
        const Point g = game.localToGlobal({float(f.x + ux * d), float(f.y + uy * d)});
        const Point written{asWritten(g.x), asWritten(g.y)};
        if (reachesGame(game, written)) {
            stagePt = written;
            return true;
        }
    }
    return false;
}

bool FrogSolver::choose(MGAbstractFrog& game, Point& stagePt) const {
    // The nearest still spider first: the shortest flight leaves it the least time to drift.
    std::vector<const frog::Spider*> still;
    for (const auto& spider : game.spiders) {
        if (!spider->mc) continue;
        auto it = stillFor_.find(spider.get());
        if (it != stillFor_.end() && it->second >= STILL_FRAMES) still.push_back(spider.get());
    }
    const Point f = frogAt(game);
    std::sort(still.begin(), still.end(), [&](const frog::Spider* a, const frog::Spider* b) {
        return qx::QXGeom::distance(f.x, f.y, a->mc->x(), a->mc->y()) <
               qx::QXGeom::distance(f.x, f.y, b->mc->x(), b->mc->y());
    });
    for (const auto* spider : still) {
        Point touch;
        if (!touchFor(game, {spider->mc->x(), spider->mc->y()}, touch)) continue;
        const Shot shot = predict(game, game.globalToLocal(touch));
        if (shot.spider < 0 || !shot.clear) continue;
        // Whatever the tongue meets first must be sitting still too.
        const auto* met = game.spiders[std::size_t(shot.spider)].get();
        if (std::find(still.begin(), still.end(), met) == still.end()) continue;
        stagePt = touch;
        return true;
    }
    return false;
}

void FrogSolver::reset(const MGAbstractFrog* game) {
    game_ = game;
    lastSeen_.clear();
    stillFor_.clear();
    holding_ = shotOut_ = false;
}

void FrogSolver::step(SolverRun& run, int) {
    MainController* controller = run.controller();
    if (!controller) return;
    auto game = std::dynamic_pointer_cast<MGAbstractFrog>(controller->currentGame());
    if (!game || game->isDestroyed) {
        reset(nullptr);
        return;
    }
    if (game.get() != game_) reset(game.get());

    for (const auto& spider : game->spiders) {
        if (!spider->mc) continue;
        const Point now{spider->mc->x(), spider->mc->y()};
        auto seen = lastSeen_.find(spider.get());
        const bool same = seen != lastSeen_.end() && seen->second.x == now.x && seen->second.y == now.y;
        stillFor_[spider.get()] = same ? stillFor_[spider.get()] + 1 : 0;
        lastSeen_[spider.get()] = now;
    }

    if (game->isTongueOut) {
        shotOut_ = true;
        return;
    }
    if (shotOut_) {
        shotOut_ = false;
        if (game->spiders.size() == spidersAtShot_) ++misses_;
    }
    // Not built yet, skipped, or the last spider gone and the win playing.
    if (!game->frogMc || !game->tongueMc || game->_isSkipped || game->spiders.empty()) return;
    // A ring still spinning from a miss goes where no one can tell; wait for its steady turn.
    for (const auto& ring : game->rings)
        if (game->juggler()->containsTweens(ring.get())) return;

    Point at;
    if (!choose(*game, at)) return;  // a finger already down stays down
    if (!holding_) {
        // Down now; the lift comes on a later frame, once the line is seen clear again.
        run.down(at.x, at.y);
        holding_ = true;
        return;
    }
    run.move(at.x, at.y);
    run.up(at.x, at.y);
    holding_ = false;
    spidersAtShot_ = game->spiders.size();
    ++shots_;
}

}  // namespace qftest
