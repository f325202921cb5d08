#pragma once
// A player of the doctor: sorts the organs home through the one free slot, cycle by
// cycle, each move a press on an organ, a short drag towards the free slot and the lift.
#include <vector>

#include "platform/geom/Rect.h"
#include "support/SolverRun.h"

class MG_mg_doctor;
class Organ;

namespace qftest {

class DoctorSolver : public GameSolver {
public:
    // The organ to move next (an index of the game's organ list), or -1 when every organ
    // is home: into a free patient's slot an organ of its type that is not home, the one
    // in the spare slot first; into the free spare slot any organ not home.
    static int nextOrgan(const MG_mg_doctor& game);
    // Where a press picks `organ` and no organ before it in the list, on the game itself.
    static bool pressPoint(const MG_mg_doctor& game, int organ, platform::Point& at);

    void step(SolverRun& run, int frame) override;

    int moves() const { return played_; }

private:
    enum class Phase { Idle, Down, Drag1, Drag2, Up };

    Phase phase_ = Phase::Idle;
    platform::Point press_{0, 0}, target_{0, 0};
    int played_ = 0;
};

}  // namespace qftest
