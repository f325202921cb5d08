// The garbage board won by touches: a player in the test process steers the ball of a
// new casual game to the goal past the rotors' arms, and the real executable replays its
// touches to the same win and back to the hall.
#include <gtest/gtest.h>

#include "MainController.h"
#include "MinigameWinRun.h"
#include "mg/MG_mg_garbage.h"
#include "support/GarbageSolver.h"

TEST(GarbageWinPlaythrough, TheBallReachesTheGoalUnhitAndTheReplayWinsAlike) {
    qftest::GarbageSolver solver;
    bool atGoal = false;
    std::size_t planned = 0;
    const auto r = qftest::playMinigameToWin("mg_garbage", 1800, [&](qftest::SolverRun& run, int frame) {
        auto game = std::dynamic_pointer_cast<MG_mg_garbage>(run.controller()->currentGame());
        if (!game) return;
        atGoal = atGoal || game->currentBallCell() == MG_mg_garbage::Cell{12, 12};
        if (!planned && game->acceptsTouches()) planned = qftest::GarbageSolver::plan(*game).size();
        solver.step(run, frame);
    });
    ASSERT_EQ(r.rc, 0) << r.log;
    ASSERT_GE(r.openedAt, 0) << r.log;
    EXPECT_TRUE(atGoal);
    EXPECT_GT(planned, 0u);
    EXPECT_EQ(std::size_t(solver.strokes()), planned) << "one stroke per planned move, none refused or lost";
    EXPECT_EQ(r.wonLines, 1) << r.log;
    qftest::expectReplayWon(r, "mg_garbage");
}
