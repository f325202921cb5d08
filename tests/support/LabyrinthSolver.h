#pragma once
// Plays the labyrinth as a player would: for the chalk in play it finds a way through
// the game's own wall map, clear of the walls and of the other chalks' trails, and drags
// the chalk along it in small moves, one a frame, then lifts the finger.
#include <optional>
#include <vector>

#include "platform/geom/Rect.h"
#include "support/SolverRun.h"
#include "support/StageTouch.h"

class MG_mg_labyrinth;

namespace qftest {

class LabyrinthSolver : public GameSolver {
public:
    // The longest move of the finger in one frame, in stage units.
    static constexpr double MOVE = 12;

    void step(SolverRun& run, int frame) override;
    // The next touch for the game as it stands, or none while it takes no input.
    std::optional<StageTouch> next(MG_mg_labyrinth& game);
    // The finger's points, in game coordinates, that draw the chalk in play from where
    // it stands into its target area; empty when no way is clear.
    std::vector<platform::Point> plan(const MG_mg_labyrinth& game);
    // Strokes begun so far in this game (one per chalk when nothing goes wrong).
    int strokes() const { return strokes_; }

private:
    struct Map {
        int x0 = 0, y0 = 0, w = 0, h = 0;
        std::vector<float> wallDistance;  // per integer point of the map's rectangle
    };
    void buildMap(const MG_mg_labyrinth& game);

    const MG_mg_labyrinth* game_ = nullptr;
    Map map_;
    std::vector<platform::Point> moves_;
    std::size_t nextMove_ = 0;
    bool down_ = false;
    platform::Point at_{};
    platform::Point shift_{};  // from the chalk to the finger
    int strokes_ = 0;
    int rest_ = 0;
};

}  // namespace qftest
