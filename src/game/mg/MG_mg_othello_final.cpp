/*
 * Plays one match, sends its outcome as a variable and lets a loss end in fill as a win does,
 * where the base would open a rematch.
 */
#include "mg/MG_mg_othello_final.h"

#include "platform/anim/Transitions.h"

// A skip counts as a win; the guard keeps a repeated one from sending the variable again.
void MG_mg_othello_final::handleClickSkip(platform::Event* event) {
    if (_isSkipped || isDestroyed) return;
    sendExternalAction("set_variable", {"VAR_FINAL_GAME_WON", "1"});
    MG_mg_othello::handleClickSkip(event);
}

void MG_mg_othello_final::beginGame() {
    // The base tests both pointers before use, so emptying them is enough to leave out the
    // restart.
    for (auto* o : {&btnRestart, &dlgGirlRestart}) {
        if (!*o) continue;
        (*o)->removeEventListeners(platform::Event::TRIGGERED);
        (*o)->removeFromParent(true);
        o->reset();
    }
    MG_mg_othello::beginGame();
}

void MG_mg_othello_final::countWinner() {
    int white, black;
    countDiscs(white, black);
    isClickable = false;
    if (white > black) {
        sendExternalAction("set_variable", {"VAR_FINAL_GAME_WON", "1"});
        grow(dlgDocYouWin, 0.5, platform::Transitions::easeIn);
        grow(dlgGirlYouWin, 0.5, platform::Transitions::easeIn, [this] { onFinish(); });
        return;
    }
    sendExternalAction("set_variable", {"VAR_FINAL_GAME_WON", "0"});
    doctorWin();
}

void MG_mg_othello_final::showGirlLoose() {
    grow(dlgGirlYouLoose, 0.5, platform::Transitions::easeIn, [this] { onFinishLoose(); });
}

// Filling with the doctor's colour sets PHASE_DONE, which ends the game.
void MG_mg_othello_final::onFinishLoose() { fill(NUM_COMP); }
