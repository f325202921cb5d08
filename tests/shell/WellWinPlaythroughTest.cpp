// The well won headless by a player's taps along a shortest way home, and the same taps
// replayed by the real executable win it again.
#include <gtest/gtest.h>

#include "mg/MG_mg_well.h"
#include "shell/MinigameWinRun.h"
#include "support/WellSolver.h"

TEST(WellWinPlaythrough, TheSolverBringsEveryTokenHomeAndTheReplayDoesTheSame) {
    qftest::WellSolver solver;
    // The well's button on the cheat panel: the eleventh of the second column.
    const auto r = qftest::winMinigame<MG_mg_well>("mg_well", 683, 672, solver, 3000);
    ASSERT_TRUE(r.opened) << "the well never opened";
    EXPECT_TRUE(r.wonEvent);
    EXPECT_GE(r.closedAt, 0) << "the host never closed the game";
    EXPECT_EQ(r.wonLines, 1);
    EXPECT_GE(solver.taps(), 1);
    qftest::expectReplayWon(r, "mg_well");
}
