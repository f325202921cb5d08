// The books won by touches: a player in the test process drags each misplaced book onto
// the one at its home; the executable replays the recorded touches and wins the same way.
#include <gtest/gtest.h>

#include "MinigameWinRun.h"
#include "support/BooksSolver.h"

TEST(BooksWinPlaythrough, DraggingEachBookOntoTheOneAtItsHomeWinsAndTheReplayWinsAlike) {
    qftest::BooksSolver solver;
    const auto run = qftest::playMinigameToWin("mg_books", 1700, [&](qftest::SolverRun& r, int f) { solver.step(r, f); });
    ASSERT_EQ(run.rc, 0) << run.log;
    const std::size_t won = qftest::endOf(run.log, "The mini-game mg_books is won",
                                          qftest::endOf(run.log, "The mini-game mg_books is open"));
    ASSERT_NE(won, std::string::npos) << run.log;
    EXPECT_GE(run.closedAt, 0) << "the host closed the game after the win";
    // Six books in random pairs: at most five drags, at least one.
    EXPECT_GE(solver.swaps(), 1);
    EXPECT_LE(solver.swaps(), 5);

    ASSERT_EQ(run.replayRc, 0) << run.script << run.replayLog;
    const std::size_t replayWon = qftest::endOf(run.replayLog, "The mini-game mg_books is won",
                                                qftest::endOf(run.replayLog, "The mini-game mg_books is open"));
    ASSERT_NE(replayWon, std::string::npos) << run.script << run.replayLog;
    EXPECT_NE(qftest::endOf(run.replayLog, "moved hall_walls to mc_graphics", replayWon), std::string::npos)
        << run.replayLog;
}
