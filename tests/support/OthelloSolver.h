#pragma once
// A player of the reversi games ("mg_othello" and the final match): it waits until the
// board takes a tap, picks its move with a search of its own and taps that disc.
#include <optional>

#include "mg/othello/Field.h"
#include "support/SolverRun.h"

namespace qftest {

class OthelloSolver : public GameSolver {
public:
    void step(SolverRun& run, int frame) override;

    // The white move the solver plays on `board` (white to move), none without a legal
    // move. A search a few moves deep, exact near the end; tied values keep the earlier move
    // in scan order, so the choice depends on the board alone.
    static std::optional<Field::Cell> chooseMove(const Field& board);

    // The discs tapped so far (the tutor's dismissal not counted).
    int moves() const { return moves_; }

private:
    // Input waits until this frame has passed, so the game can answer the last tap first.
    int quietUntil_ = -1;
    // A tap in progress: the finger is down and lifts at upFrame_.
    int upFrame_ = -1;
    double tapX_ = 0, tapY_ = 0;
    bool tapIsMove_ = false;
    int moves_ = 0;
};

}  // namespace qftest
