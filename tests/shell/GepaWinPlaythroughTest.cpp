// The thimbles won by touches: a player in the test process starts each turn and taps the
// thimble that holds the coin; the executable replays the recorded touches and wins alike.
#include <gtest/gtest.h>

#include "MinigameWinRun.h"
#include "support/GepaSolver.h"

TEST(GepaWinPlaythrough, TappingTheThimbleWithTheCoinThreeTimesWinsAndTheReplayWinsAlike) {
    qftest::GepaSolver solver;
    const auto run = qftest::playMinigameToWin("mg_gepa", 2800, [&](qftest::SolverRun& r, int f) { solver.step(r, f); });
    ASSERT_EQ(run.rc, 0) << run.log;
    const std::size_t won = qftest::endOf(run.log, "The mini-game mg_gepa is won",
                                          qftest::endOf(run.log, "The mini-game mg_gepa is open"));
    ASSERT_NE(won, std::string::npos) << run.log;
    EXPECT_GE(run.closedAt, 0) << "the host closed the game after the win";
    // Three right guesses, each after a turn of its own.
    EXPECT_EQ(solver.turns(), 3);
    EXPECT_EQ(solver.guesses(), 3);

    ASSERT_EQ(run.replayRc, 0) << run.script << run.replayLog;
    const std::size_t replayWon = qftest::endOf(run.replayLog, "The mini-game mg_gepa is won",
                                                qftest::endOf(run.replayLog, "The mini-game mg_gepa is open"));
    ASSERT_NE(replayWon, std::string::npos) << run.script << run.replayLog;
    EXPECT_NE(qftest::endOf(run.replayLog, "moved hall_walls to mc_graphics", replayWon), std::string::npos)
        << run.replayLog;
}
