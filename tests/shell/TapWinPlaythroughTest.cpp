// The games a player wins by taps alone, each end to end: an in-process player opens the
// game from the cheat panel of a new casual game and wins it, and the real executable,
// replaying the recorded touches, wins the same game and is back in the hall.
//  - the doctor: every organ sorted home through the free slot;
//  - the dagger: every ball rolled home by taps on the ball and on its place;
//  - the rings lock: a tap at a time on a ring that is not upright, after the last turn;
//  - the well: a tap at a time on the token whose slide is a step on a shortest way home.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "MinigameWinRun.h"
#include "mg/MG_mg_dagger.h"
#include "mg/MG_mg_doctor.h"
#include "mg/MG_mg_rings.h"
#include "mg/MG_mg_well.h"
#include "support/DaggerSolver.h"
#include "support/DoctorSolver.h"
#include "support/RingsSolver.h"
#include "support/WellSolver.h"

namespace {

// One game's run with a fresh solver of its own; `moves` gets the taps or moves it gave.
template <class Game, class Solver, int (Solver::*count)() const>
qftest::MinigameWin playToWin(const char* id, int frames, int& moves) {
    Solver solver;
    auto r = qftest::winMinigame<Game>(id, solver, frames);
    moves = (solver.*count)();
    return r;
}

struct TapGame {
    const char* id;
    int frames;
    int fewestMoves;
    qftest::MinigameWin (*play)(const char* id, int frames, int& moves);
};

void PrintTo(const TapGame& game, std::ostream* os) { *os << game.id; }

class TapWinPlaythrough : public ::testing::TestWithParam<TapGame> {};

TEST_P(TapWinPlaythrough, ThePlayerWinsByTapsAndTheReplayWinsTheSameGame) {
    const TapGame game = GetParam();
    int moves = 0;
    const auto r = game.play(game.id, game.frames, moves);
    ASSERT_EQ(r.rc, 0) << r.log;
    ASSERT_GE(r.openedAt, 0) << "the game never opened\n" << r.log;
    EXPECT_TRUE(r.wonEvent);
    EXPECT_EQ(r.wonLines, 1) << r.log;
    EXPECT_GE(r.closedAt, 0) << "the host closed the game after the win";
    EXPECT_GE(moves, game.fewestMoves);
    qftest::expectReplayWon(r, game.id);
}

INSTANTIATE_TEST_SUITE_P(
    Demo, TapWinPlaythrough,
    ::testing::Values(
        TapGame{"mg_doctor", 2400, 1, &playToWin<MG_mg_doctor, qftest::DoctorSolver, &qftest::DoctorSolver::moves>},
        TapGame{"mg_dagger", 2800, 1, &playToWin<MG_mg_dagger, qftest::DaggerSolver, &qftest::DaggerSolver::moves>},
        // Ring 0 always lands a quarter turn past upright: three taps at least.
        TapGame{"mg_rings", 1800, 3, &playToWin<MG_mg_rings, qftest::RingsSolver, &qftest::RingsSolver::taps>},
        TapGame{"mg_well", 3000, 1, &playToWin<MG_mg_well, qftest::WellSolver, &qftest::WellSolver::taps>}),
    [](const ::testing::TestParamInfo<TapGame>& info) { return std::string(info.param.id); });

}  // namespace
