// The dagger won by touches end to end: an in-process player opens it from the cheat panel
// of a new casual game, rolls every ball home by taps on the ball and on its place, and the
// real executable, replaying the recorded touches, wins the same game and is back in the hall.
#include <gtest/gtest.h>

#include "MinigameWinRun.h"
#include "mg/MG_mg_dagger.h"
#include "support/DaggerSolver.h"

TEST(DaggerWinPlaythrough, ThePlayerRollsEveryBallHomeAndTheReplayWinsTheSameGame) {
    qftest::DaggerSolver solver;
    const auto r = qftest::winMinigame<MG_mg_dagger>("mg_dagger", solver, 2800);
    ASSERT_EQ(r.rc, 0) << r.log;
    ASSERT_GE(r.openedAt, 0) << r.log;
    EXPECT_TRUE(r.wonEvent);
    EXPECT_EQ(r.wonLines, 1) << r.log;
    EXPECT_GE(r.closedAt, 0) << "the host closed the game after the win";
    EXPECT_GT(solver.moves(), 0);
    qftest::expectReplayWon(r, "mg_dagger");
}
