#include "support/DoctorSolver.h"

#include <cmath>

#include "MainController.h"
#include "mg/MG_mg_doctor.h"
#include "mg/docbag/Organ.h"
#include "platform/display/Stage.h"

namespace qftest {

namespace {

bool same(platform::Point a, platform::Point b) { return std::abs(a.x - b.x) < 0.5f && std::abs(a.y - b.y) < 0.5f; }

platform::Point at(const Organ& o) { return {o.x(), o.y()}; }

// The type a slot wants: that of an organ whose solved slot it is; -1 for the spare slot.
int slotType(const MG_mg_doctor& game, platform::Point slot) {
    for (const auto& o : game.organs())
        if (same(o->solutionPlace, slot)) return o->type;
    return -1;
}

// Whether a press there reaches the game and not a piece of the HUD over it.
bool landsOnGame(const MG_mg_doctor& game, platform::Point p) {
    auto* stage = const_cast<MG_mg_doctor&>(game).stage();
    for (auto* o = stage ? stage->hitTest(p) : nullptr; o; o = o->parent())
        if (o == &game) return true;
    return false;
}

bool isHome(const MG_mg_doctor& game, const Organ& organ) { return slotType(game, at(organ)) == organ.type; }

}  // namespace

int DoctorSolver::nextOrgan(const MG_mg_doctor& game) {
    const auto& organs = game.organs();
    const int wanted = slotType(game, game.freePlace());
    int pick = -1;
    for (std::size_t i = 0; i < organs.size(); ++i) {
        const Organ& o = *organs[i];
        if (isHome(game, o) || (wanted >= 0 && o.type != wanted)) continue;
        // The organ in the spare slot closes its cycle; otherwise the first one will do.
        if (slotType(game, at(o)) < 0) return int(i);
        if (pick < 0) pick = int(i);
    }
    return pick;
}

bool DoctorSolver::pressPoint(const MG_mg_doctor& game, int organ, platform::Point& out) {
    const auto& organs = game.organs();
    auto picked = [&](platform::Point p) {
        for (std::size_t i = 0; i < organs.size(); ++i) {
            const double dx = organs[i]->x() - p.x, dy = organs[i]->y() - p.y;
            if (std::sqrt(dx * dx + dy * dy) < organs[i]->width()) return int(i);
        }
        return -1;
    };
    const platform::Point centre = at(*organs[std::size_t(organ)]);
    for (const float d : {0.f, 15.f, -15.f, 30.f, -30.f}) {
        for (const float e : {0.f, 15.f, -15.f, 30.f, -30.f}) {
            const platform::Point p{centre.x + d, centre.y + e};
            if (picked(p) == organ && landsOnGame(game, p)) {
                out = p;
                return true;
            }
        }
    }
    return false;
}

void DoctorSolver::step(SolverRun& run, int) {
    MainController* controller = run.controller();
    auto game = controller ? std::dynamic_pointer_cast<MG_mg_doctor>(controller->currentGame()) : nullptr;
    if (!game || game->isDestroyed || game->organs().empty()) return;
    auto along = [&](float f) {
        return platform::Point{press_.x + (target_.x - press_.x) * f, press_.y + (target_.y - press_.y) * f};
    };
    switch (phase_) {
    case Phase::Idle: {
        // Ready once the last organ has landed and the check has let touches in.
        // Every release shuts the stage's touches off for a moment; a press then is lost.
        const auto* stage = game->stage();
        if (!game->takesTouches() || game->heldOrgan() || !stage || !stage->touchable()) return;
        const int organ = nextOrgan(*game);
        if (organ < 0 || !pressPoint(*game, organ, press_)) return;
        target_ = game->freePlace();
        run.down(press_.x, press_.y);
        phase_ = Phase::Down;
        return;
    }
    case Phase::Down: {
        const auto p = along(1.f / 3);
        run.move(p.x, p.y);
        phase_ = Phase::Drag1;
        return;
    }
    case Phase::Drag1: {
        const auto p = along(2.f / 3);
        run.move(p.x, p.y);
        phase_ = Phase::Drag2;
        return;
    }
    case Phase::Drag2:
        run.move(target_.x, target_.y);
        phase_ = Phase::Up;
        return;
    case Phase::Up:
        run.up(target_.x, target_.y);
        ++played_;
        phase_ = Phase::Idle;
        return;
    }
}

}  // namespace qftest
