// The thimbles won by touches: a player in the test process starts each turn and taps the
// thimble that holds the coin; the executable replays the recorded touches and wins alike.
#include <gtest/gtest.h>

#include "MinigameWinRun.h"
#include "support/GepaSolver.h"

TEST(GepaWinPlaythrough, TappingTheThimbleWithTheCoinThreeTimesWinsAndTheReplayWinsAlike) {
    qftest::GepaSolver solver;
    const auto run = qftest::playMinigameToWin("mg_gepa", 2800, [&](qftest::SolverRun& r, int f) { solver.step(r, f); });
    ASSERT_EQ(run.rc, 0) << run.log;
    ASSERT_NE(qftest::wonAfterOpening(run.log, "mg_gepa"), std::string::npos) << run.log;
    EXPECT_GE(run.closedAt, 0) << "the host closed the game after the win";
    // Three right guesses, each after a turn of its own.
    EXPECT_EQ(solver.turns(), 3);
    EXPECT_EQ(solver.guesses(), 3);

    qftest::expectReplayWon(run, "mg_gepa");
}
