// The frog and the mage-frog won in the real game: a new casual game opens each from the
// cheat panel, a player in the test process shoots every spider past the strands, and the
// touches it made, written as an --input script, win the same game again in the real
// executable.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "MainController.h"
#include "MinigameWinRun.h"
#include "mg/MGAbstractFrog.h"
#include "support/FrogSolver.h"

namespace {

class FrogWinPlaythrough : public ::testing::TestWithParam<const char*> {};

TEST_P(FrogWinPlaythrough, APlayerShootsEverySpiderAndTheReplayWinsTheSameWay) {
    const std::string id = GetParam();
    qftest::FrogSolver solver;
    std::size_t spidersLeft = 0;
    const auto r = qftest::playMinigameToWin(id, 4000, [&](qftest::SolverRun& run, int frame) {
        auto frog = std::dynamic_pointer_cast<MGAbstractFrog>(run.controller()->currentGame());
        if (!frog) return;
        spidersLeft = frog->spiders.size();
        solver.step(run, frame);
    });
    ASSERT_EQ(r.rc, 0) << r.log;
    ASSERT_GE(r.openedAt, 0) << r.log;
    ASSERT_GE(r.closedAt, 0) << "the game still open after " << solver.shots() << " shots, " << solver.misses()
                             << " of them missed";
    EXPECT_EQ(spidersLeft, 0u);
    const std::size_t won = qftest::wonAfterOpening(r.log, id);
    ASSERT_NE(won, std::string::npos) << r.log;
    EXPECT_EQ(r.log.find("is skipped"), std::string::npos);
    EXPECT_NE(qftest::endOf(r.log, "moved hall_walls to mc_graphics", won), std::string::npos) << "the hall again\n"
                                                                                               << r.log;
    EXPECT_GE(solver.shots(), 7) << "seven spiders on casual";
    qftest::expectReplayWon(r, id);
}

INSTANTIATE_TEST_SUITE_P(Demo, FrogWinPlaythrough, ::testing::Values("mg_frog", "mg_magefrog"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
