// The games a player wins by taps alone, each end to end: an in-process player opens the
// game from the cheat panel of a new casual game and wins it, and the real executable,
// replaying the recorded touches, wins the same game and is back in the hall.
//  - the doctor: every organ sorted home through the free slot;
//  - the dagger: every ball rolled home by taps on the ball and on its place;
//  - the rings lock: a tap at a time on a ring that is not upright, after the last turn;
//  - the well: a tap at a time on the token whose slide is a step on a shortest way home.
#include <gtest/gtest.h>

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

struct Doctor {
    using Game = MG_mg_doctor;
    using Solver = qftest::DoctorSolver;
    static constexpr const char* id = "mg_doctor";
    static constexpr int frames = 2400;
    static int moves(const Solver& s) { return s.moves(); }
    static constexpr int fewestMoves = 1;
};

struct Dagger {
    using Game = MG_mg_dagger;
    using Solver = qftest::DaggerSolver;
    static constexpr const char* id = "mg_dagger";
    static constexpr int frames = 2800;
    static int moves(const Solver& s) { return s.moves(); }
    static constexpr int fewestMoves = 1;
};

struct Rings {
    using Game = MG_mg_rings;
    using Solver = qftest::RingsSolver;
    static constexpr const char* id = "mg_rings";
    static constexpr int frames = 1800;
    static int moves(const Solver& s) { return s.taps(); }
    // Ring 0 always lands a quarter turn past upright: three taps at least.
    static constexpr int fewestMoves = 3;
};

struct Well {
    using Game = MG_mg_well;
    using Solver = qftest::WellSolver;
    static constexpr const char* id = "mg_well";
    static constexpr int frames = 3000;
    static int moves(const Solver& s) { return s.taps(); }
    static constexpr int fewestMoves = 1;
};

template <class Case>
class TapWinPlaythrough : public ::testing::Test {};

struct CaseName {
    template <class Case>
    static std::string GetName(int) {
        return Case::id;
    }
};

using Cases = ::testing::Types<Doctor, Dagger, Rings, Well>;
TYPED_TEST_SUITE(TapWinPlaythrough, Cases, CaseName);

TYPED_TEST(TapWinPlaythrough, ThePlayerWinsByTapsAndTheReplayWinsTheSameGame) {
    using Case = TypeParam;
    typename Case::Solver solver;
    const auto r = qftest::winMinigame<typename Case::Game>(Case::id, solver, Case::frames);
    ASSERT_EQ(r.rc, 0) << r.log;
    ASSERT_GE(r.openedAt, 0) << "the game never opened\n" << r.log;
    EXPECT_TRUE(r.wonEvent);
    EXPECT_EQ(r.wonLines, 1) << r.log;
    EXPECT_GE(r.closedAt, 0) << "the host closed the game after the win";
    EXPECT_GE(Case::moves(solver), Case::fewestMoves);
    qftest::expectReplayWon(r, Case::id);
}

}  // namespace
