// The doctor won by touches end to end: an in-process player opens it from the cheat panel
// of a new casual game, sorts every organ home through the free slot, and the real
// executable, replaying the recorded touches, wins the same game and is back in the hall.
#include <gtest/gtest.h>

#include "MinigameWinRun.h"
#include "mg/MG_mg_doctor.h"
#include "support/DoctorSolver.h"

TEST(DoctorWinPlaythrough, ThePlayerSortsEveryOrganHomeAndTheReplayWinsTheSameGame) {
    qftest::DoctorSolver solver;
    const auto r = qftest::winMinigame<MG_mg_doctor>("mg_doctor", solver, 2400);
    ASSERT_EQ(r.rc, 0) << r.log;
    ASSERT_GE(r.openedAt, 0) << r.log;
    EXPECT_TRUE(r.wonEvent);
    EXPECT_EQ(r.wonLines, 1) << r.log;
    EXPECT_GE(r.closedAt, 0) << "the host closed the game after the win";
    EXPECT_GT(solver.moves(), 0);
    qftest::expectReplayWon(r, "mg_doctor");
}
