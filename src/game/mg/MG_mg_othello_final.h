#pragma once
// The final reversi match: played once without the restart button; its result goes
// to "VAR_FINAL_GAME_WON" and the mini-game ends whoever wins.
#include "mg/MG_mg_othello.h"

class MG_mg_othello_final : public MG_mg_othello {
public:
    MG_mg_othello_final() = default;

    void handleClickSkip(platform::Event* event = nullptr) override;

protected:
    void beginGame() override;
    void showGirlLoose() override;
    void countWinner() override;
    void onFinishLoose();
};
