#include "support/GepaSolver.h"

#include <memory>

#include "MainController.h"
#include "mg/MG_mg_gepa.h"
#include "mg/gepa/Naperst.h"
#include "platform/anim/Movie.h"

namespace qftest {

namespace {
// The middle of a piece, in stage units.
platform::Point middleOnStage(const platform::DisplayObject& piece, const MG_mg_gepa& game) {
    const auto b = piece.getBounds(&game);
    return game.localToGlobal({b.x + b.width / 2, b.y + b.height / 2});
}
}  // namespace

void GepaSolver::step(SolverRun& run, int frame) {
    auto* controller = run.controller();
    auto game = std::dynamic_pointer_cast<MG_mg_gepa>(controller ? controller->currentGame() : nullptr);
    if (!game) return;
    // A look at the table before the first tap, as a player takes.
    if (firstSeen_ < 0) waitUntil_ = (firstSeen_ = frame) + 20;
    if (!touches_.empty()) {
        touches_.give(run, frame);
        // Time for the game to answer the tap (a lifted thimble, the coin's flight).
        if (touches_.empty()) waitUntil_ = frame + 30;
        return;
    }
    if (frame < waitUntil_ || !game->readyForTouches() || game->coinsOnTable() >= MG_mg_gepa::COINS_TO_WIN) return;
    if (game->thimblesTakeTouches()) {
        for (const auto& nap : game->thimbles())
            if (nap->isCoin && nap->movie) {
                touches_.tap(frame + 1, middleOnStage(*nap->movie, *game));
                ++guesses_;
                break;
            }
    } else if (const auto& button = game->startButton(); button && button->visible()) {
        touches_.tap(frame + 1, middleOnStage(*button, *game));
        ++turns_;
    }
    touches_.give(run, frame);
}

}  // namespace qftest
