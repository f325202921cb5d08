#pragma once
// Plays the well as a player does: taps the token whose slide into the empty place brings
// the arrangement one step nearer home on a shortest way, one slide at a time, each after
// the last one has ended. The shortest ways come from a breadth-first search over every
// arrangement slides reach from home (half of the 362,880), made once per process.
#include <array>

#include "support/SolverRun.h"
#include "support/TapCycle.h"

class MG_mg_well;

namespace qftest {

class WellSolver : public GameSolver {
public:
    // The piece on each place: 0 to 7 the tokens of bars 1 to 8, 8 the empty place; home is
    // 0, 1, ..., 8 (the empty place on the centre).
    using Arrangement = std::array<int, 9>;

    void step(SolverRun& run, int frame) override;
    // Taps given so far (a press and its release).
    int taps() const { return cycle_.taps(); }

    // The slides from `a` home on a shortest way; -1 when slides cannot bring it home.
    static int slidesHome(const Arrangement& a);
    // The game's arrangement at rest; false while a token is between places.
    static bool read(const MG_mg_well& game, Arrangement& out);

private:
    TapCycle cycle_;
};

}  // namespace qftest
