// The rings lock won headless by a player's taps, and the same taps replayed by the real
// executable win it again.
#include <gtest/gtest.h>

#include "mg/MG_mg_rings.h"
#include "shell/MinigameWinRun.h"
#include "support/RingsSolver.h"

TEST(RingsWinPlaythrough, TheSolverOpensTheLockAndTheReplayDoesTheSame) {
    qftest::RingsSolver solver;
    // The rings' button on the cheat panel heads its third column.
    const auto r = qftest::winMinigame<MG_mg_rings>("mg_rings", 983, 32, solver, 1800);
    ASSERT_TRUE(r.opened) << "the rings never opened";
    EXPECT_TRUE(r.wonEvent);
    EXPECT_GE(r.closedAt, 0) << "the host never closed the game";
    EXPECT_EQ(r.wonLines, 1);
    // Ring 0 always lands a quarter turn past upright: three taps at least.
    EXPECT_GE(solver.taps(), 3);
    qftest::expectReplayWon(r, "mg_rings");
}
