// The books won by touches: a player in the test process drags each misplaced book onto
// the one at its home; the executable replays the recorded touches and wins the same way.
#include <gtest/gtest.h>

#include "MinigameWinRun.h"
#include "support/BooksSolver.h"

TEST(BooksWinPlaythrough, DraggingEachBookOntoTheOneAtItsHomeWinsAndTheReplayWinsAlike) {
    qftest::BooksSolver solver;
    const auto run = qftest::playMinigameToWin("mg_books", 1700, [&](qftest::SolverRun& r, int f) { solver.step(r, f); });
    ASSERT_EQ(run.rc, 0) << run.log;
    ASSERT_NE(qftest::wonAfterOpening(run.log, "mg_books"), std::string::npos) << run.log;
    EXPECT_GE(run.closedAt, 0) << "the host closed the game after the win";
    // Six books in random pairs: at most five drags, at least one.
    EXPECT_GE(solver.swaps(), 1);
    EXPECT_LE(solver.swaps(), 5);

    qftest::expectReplayWon(run, "mg_books");
}
