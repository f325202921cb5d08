// The dagger won by touches end to end: an in-process player opens it from the cheat panel
// of a new casual game, rolls every ball home by taps on the ball and on its place, and the
// real executable, replaying the recorded touches, wins the same game and is back in the hall.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "MainController.h"
#include "mg/MG_mg_dagger.h"
#include "support/DaggerSolver.h"
#include "support/ShellRun.h"
#include "support/SolverRun.h"
#include "support/TestPaths.h"

namespace {

std::size_t after(const std::string& log, const std::string& line, std::size_t from = 0) {
    return from == std::string::npos ? std::string::npos : log.find(line, from);
}

}  // namespace

TEST(DaggerWinPlaythrough, ThePlayerRollsEveryBallHomeAndTheReplayWinsTheSameGame) {
    const std::string dir = qftest::binaryDir() + "/win_mg_dagger_" + std::to_string(getpid()) + "/";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir + "save1");
    std::filesystem::create_directories(dir + "save2");
    {
        // The dagger's button of the cheat panel, moved off the panel's close button.
        std::ofstream out(dir + "prefix.txt");
        out << qftest::readTextFile(qftest::sourceDir() + "/shell/fixtures/saves_playthrough_minigame.txt") << "at 830 tap 560 736\n";
    }
    qftest::SolverRun run("--headless --frames 2800 --fixed-dt 16 --seed 1 --save-dir " + dir + "save1 --input " + dir +
                          "prefix.txt");
    qftest::DaggerSolver solver;
    bool opened = false;
    int closedAt = -1;
    run.afterFrame = [&](qftest::SolverRun& r, int frame) {
        MainController* c = r.controller();
        auto game = c ? std::dynamic_pointer_cast<MG_mg_dagger>(c->currentGame()) : nullptr;
        if (game) {
            opened = true;
            solver.step(r, frame);
        } else if (opened && closedAt < 0) {
            closedAt = frame;
        }
        // A few frames once the hall is back.
        if (closedAt >= 0 && frame % 10 == 0 && r.log().find("moved hall_walls to mc_graphics", r.log().find("mg_dagger is won")) != std::string::npos)
            r.quit();
    };
    ASSERT_EQ(run.run(), 0) << run.log();
    const std::string inProcess = run.log();
    const std::size_t openedLine = after(inProcess, "The mini-game mg_dagger is open");
    ASSERT_NE(openedLine, std::string::npos) << inProcess;
    ASSERT_NE(after(inProcess, "The mini-game mg_dagger is won", openedLine), std::string::npos) << inProcess;
    EXPECT_GT(solver.moves(), 0);

    {
        std::ofstream out(dir + "replay.txt");
        out << run.script();
    }
    std::string log;
    ASSERT_EQ(qftest::runQuenfellSilent(run.replayArgs(dir + "replay.txt", dir + "save2"), log), 0) << log;
    const std::size_t won = after(log, "The mini-game mg_dagger is won", after(log, "The mini-game mg_dagger is open"));
    ASSERT_NE(won, std::string::npos) << log;
    EXPECT_NE(after(log, "moved hall_walls to mc_graphics", won), std::string::npos) << log;
    std::filesystem::remove_all(dir);
}
