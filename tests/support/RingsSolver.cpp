#include "support/RingsSolver.h"

#include <cmath>
#include <numbers>
#include <optional>

#include "MainController.h"
#include "mg/MG_mg_rings.h"
#include "support/StageTouch.h"

namespace qftest {

namespace {

constexpr double HIT_RADIUS = 100;

// The ring the game turns for a tap at (x, y) of its own space: the first of its list
// (the one drawn on top) closer than the hit radius.
const platform::DisplayObject* ringAt(const MG_mg_rings& game, double x, double y) {
    for (const auto& ring : game.rings()) {
        const double dx = ring->x() - x, dy = ring->y() - y;
        if (dx * dx + dy * dy < HIT_RADIUS * HIT_RADIUS) return ring.get();
    }
    return nullptr;
}

// A point of the game's space that turns `ring`: its centre, or where rings overlap a
// point nearer its rim that no ring above it covers.
std::optional<platform::Point> tapPointFor(const MG_mg_rings& game, const platform::DisplayObject& ring) {
    for (double r = 0; r < HIT_RADIUS - 5; r += 10)
        for (int k = 0; k < 24; ++k) {
            const double a = k * std::numbers::pi / 12;
            const double x = ring.x() + r * std::cos(a), y = ring.y() + r * std::sin(a);
            if (ringAt(game, x, y) == &ring) return platform::Point{float(x), float(y)};
            if (r == 0) break;
        }
    return std::nullopt;
}

}  // namespace

void RingsSolver::step(SolverRun& run, int frame) {
    MainController* mc = run.controller();
    auto game = mc ? std::dynamic_pointer_cast<MG_mg_rings>(mc->currentGame()) : nullptr;
    if (!game) {
        cycle_.reset();
        return;
    }
    if (!cycle_.ready(run, frame, game->acceptsTouches())) return;
    // Input comes on only once the scramble has ended, and again after each turn.
    if (!game->acceptsTouches()) return;
    for (const auto& ring : game->rings()) {
        if (ring->rotation() == 0) continue;
        const auto at = tapPointFor(*game, *ring);
        if (!at) continue;
        const platform::Point stage = game->localToGlobal(*at);
        // Something covers the ring: another ring first, or a later frame.
        if (!touchReaches(*game, stage)) continue;
        cycle_.tap(run, stage);
        return;
    }
}

}  // namespace qftest
