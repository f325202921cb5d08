// The labyrinth won by touches: a player in the test process draws every chalk home
// through the maze of a new casual game, and the real executable replays its touches to
// the same win and back to the hall.
#include <gtest/gtest.h>

#include "MainController.h"
#include "MinigameWinRun.h"
#include "mg/MG_mg_labyrinth.h"
#include "mg/labyrinth/ChalkBase.h"
#include "support/LabyrinthSolver.h"

TEST(LabyrinthWinPlaythrough, EveryChalkIsDrawnHomeAndTheReplayWinsAlike) {
    qftest::LabyrinthSolver solver;
    bool allHome = false;
    const auto r = qftest::playMinigameToWin("mg_labyrinth", 1800, [&](qftest::SolverRun& run, int frame) {
        auto game = std::dynamic_pointer_cast<MG_mg_labyrinth>(run.controller()->currentGame());
        if (!game) return;
        bool home = !game->chalkHolders().empty();
        for (const auto& chalk : game->chalkHolders()) home = home && chalk->isOnDestination;
        allHome = allHome || home;
        solver.step(run, frame);
    });
    ASSERT_EQ(r.rc, 0) << r.log;
    ASSERT_GE(r.openedAt, 0) << r.log;
    EXPECT_TRUE(allHome);
    EXPECT_EQ(solver.strokes(), 4) << "one stroke per chalk, none sent back";
    EXPECT_EQ(r.wonLines, 1) << r.log;
    qftest::expectReplayWon(r, "mg_labyrinth");
}
