// The garbage board won by touches: a player in the test process steers the ball of a
// new casual game to the goal past the rotors' arms, and the real executable replays its
// touches to the same win and back to the hall.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "MainController.h"
#include "mg/MG_mg_garbage.h"
#include "support/GarbageSolver.h"
#include "support/ShellRun.h"
#include "support/SolverRun.h"
#include "support/TempDir.h"
#include "support/TestPaths.h"

namespace {

std::size_t after(const std::string& log, const std::string& line, std::size_t from = 0) {
    const std::size_t at = log.find(line, from);
    return at == std::string::npos ? std::string::npos : at + line.size();
}

}  // namespace

TEST(GarbageWinPlaythrough, TheBallReachesTheGoalUnhitAndTheReplayWinsAlike) {
    qftest::TempDir dir("garbage_win");
    std::filesystem::create_directories(dir / "save");
    std::filesystem::create_directories(dir / "replay_save");
    {
        // A new casual game, the cheat panel, and its button of the garbage board.
        std::ofstream out(dir / "prefix.txt");
        out << qftest::readTextFile(qftest::sourceDir() + "/shell/fixtures/saves_playthrough_minigame.txt") << "at 830 tap 683 416\n";
    }
    qftest::SolverRun run("--headless --frames 1800 --fixed-dt 16 --seed 1 --save-dir " + (dir / "save") +
                          " --input " + (dir / "prefix.txt"));
    qftest::GarbageSolver solver;
    bool opened = false, atGoal = false;
    std::size_t planned = 0;
    std::size_t logAtClose = std::string::npos;
    run.afterFrame = [&](qftest::SolverRun& r, int frame) {
        MainController* c = r.controller();
        if (auto game = c ? std::dynamic_pointer_cast<MG_mg_garbage>(c->currentGame()) : nullptr) {
            opened = true;
            atGoal = atGoal || game->currentBallCell() == MG_mg_garbage::Cell{12, 12};
            if (!planned && game->acceptsTouches()) planned = qftest::GarbageSolver::plan(*game).size();
            solver.step(r, frame);
            return;
        }
        if (!opened) return;
        // Closed: the run ends once the hall is built again.
        const std::string log = r.log();
        if (logAtClose == std::string::npos) logAtClose = log.size();
        if (log.find("moved hall_walls to mc_graphics", logAtClose) != std::string::npos) r.quit();
    };
    ASSERT_EQ(run.run(), 0) << run.log();
    const std::string inProcess = run.log();
    ASSERT_TRUE(opened) << inProcess;
    EXPECT_TRUE(atGoal);
    EXPECT_GT(planned, 0u);
    EXPECT_EQ(std::size_t(solver.strokes()), planned) << "one stroke per planned move, none refused or lost";
    const std::size_t won = after(inProcess, "The mini-game mg_garbage is won");
    ASSERT_NE(won, std::string::npos) << inProcess;
    EXPECT_NE(after(inProcess, "moved hall_walls to mc_graphics", won), std::string::npos) << inProcess;

    const std::string script = dir / "replay.txt";
    {
        std::ofstream out(script);
        out << run.script();
    }
    std::string log;
    ASSERT_EQ(qftest::runQuenfellSilent(run.replayArgs(script, dir / "replay_save"), log), 0) << log;
    const std::size_t opening = after(log, "The mini-game mg_garbage is open");
    ASSERT_NE(opening, std::string::npos) << log;
    const std::size_t replayWon = after(log, "The mini-game mg_garbage is won", opening);
    ASSERT_NE(replayWon, std::string::npos) << "the replay went another way\n" << log;
    EXPECT_NE(after(log, "moved hall_walls to mc_graphics", replayWon), std::string::npos) << log;
}
