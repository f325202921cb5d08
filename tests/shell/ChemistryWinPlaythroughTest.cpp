// Chemistry won by touches: a player in the test process holds the reagent and steers it
// to the nearest ball of its colour each frame, clear of the others; the executable
// replays the recorded touches and empties the box alike.
#include <gtest/gtest.h>

#include "MinigameWinRun.h"
#include "support/ChemistrySolver.h"

TEST(ChemistryWinPlaythrough, SteeringTheReagentToItsColourEmptiesTheBoxAndTheReplayWinsAlike) {
    qftest::ChemistrySolver solver;
    const auto run =
        qftest::playMinigameToWin("mg_chemistry", 2400, [&](qftest::SolverRun& r, int f) { solver.step(r, f); });
    ASSERT_EQ(run.rc, 0) << run.log;
    ASSERT_NE(qftest::wonAfterOpening(run.log, "mg_chemistry"), std::string::npos) << run.log;
    EXPECT_GE(run.closedAt, 0) << "the host closed the game after the win";
    EXPECT_EQ(solver.wrongTouches(), 0) << "the reagent kept clear of the other colours";

    qftest::expectReplayWon(run, "mg_chemistry");
}
