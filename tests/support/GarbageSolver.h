#pragma once
// Plays the garbage board as a player would: whenever the game takes input it searches
// the board's states (the ball's cell and the rotors' turns) breadth first for a way to
// the goal that no arm tip ever meets, and drags one cell step in its first direction.
#include <optional>
#include <vector>

#include "mg/MG_mg_garbage.h"
#include "support/SolverRun.h"
#include "support/StageTouch.h"

namespace qftest {

class GarbageSolver : public GameSolver {
public:
    void step(SolverRun& run, int frame) override;
    // The next touch for the game as it stands, or none while it takes no input.
    std::optional<StageTouch> next(MG_mg_garbage& game);
    // The cells the ball goes through from where it stands to the goal, in order, with no
    // move lost on the way; empty when there is none.
    static std::vector<MG_mg_garbage::Cell> plan(const MG_mg_garbage& game);
    // Strokes given so far in this game (one per move when nothing is refused).
    int strokes() const { return strokes_; }

private:
    const MG_mg_garbage* game_ = nullptr;
    enum class Stroke { None, Down, Moved };
    Stroke stage_ = Stroke::None;
    MG_mg_garbage::Cell aim_{0, 0};
    platform::Point at_{};
    int strokes_ = 0;
    int rest_ = 0;
};

}  // namespace qftest
