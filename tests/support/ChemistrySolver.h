#pragma once
// Plays chemistry: grabs the reagent and, every frame, steers it toward the nearest ball
// of its colour, reading the balls' true positions, while keeping clear of every other
// ball so that a wrong colour never touches it. Reusable by any run that reaches the
// game; called after every frame.
#include <memory>

#include "platform/geom/Rect.h"
#include "support/SolverRun.h"

class Element;
class MG_mg_chemistry;

namespace qftest {

class ChemistrySolver : public GameSolver {
public:
    // How far the finger slides in one frame, in stage units.
    static constexpr double STEP = 30;

    void step(SolverRun& run, int frame) override;
    // Balls of the wrong colour touched so far (each refills the box).
    int wrongTouches() const { return wrong_; }

private:
    // Where the reagent should stand in the next frame, in the game's coordinates.
    platform::Point nextPlace(const MG_mg_chemistry& game);

    bool held_ = false;
    int grabbedAt_ = -1;
    int waitUntil_ = 0;
    platform::Point grip_{0, 0};  // the finger minus the reagent's centre
    std::weak_ptr<Element> target_;
    std::weak_ptr<Element> avoided_;  // a target given up as out of reach, for a while
    int avoidUntil_ = 0;
    double bestDistance_ = 0;
    int sinceCloser_ = 0;
    int frame_ = 0;
    int lastProgress_ = -1;
    int wrong_ = 0;
};

}  // namespace qftest
