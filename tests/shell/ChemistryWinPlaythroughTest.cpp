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
    const std::size_t won = qftest::endOf(run.log, "The mini-game mg_chemistry is won",
                                          qftest::endOf(run.log, "The mini-game mg_chemistry is open"));
    ASSERT_NE(won, std::string::npos) << run.log;
    EXPECT_GE(run.closedAt, 0) << "the host closed the game after the win";
    EXPECT_EQ(solver.wrongTouches(), 0) << "the reagent kept clear of the other colours";

    ASSERT_EQ(run.replayRc, 0) << run.script << run.replayLog;
    const std::size_t replayWon = qftest::endOf(run.replayLog, "The mini-game mg_chemistry is won",
                                                qftest::endOf(run.replayLog, "The mini-game mg_chemistry is open"));
    ASSERT_NE(replayWon, std::string::npos) << run.script << run.replayLog;
    EXPECT_NE(qftest::endOf(run.replayLog, "moved hall_walls to mc_graphics", replayWon), std::string::npos)
        << run.replayLog;
}
