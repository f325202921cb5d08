// The frog and the mage-frog won in the real game: a new casual game opens each from the
// cheat panel, a player in the test process shoots every spider past the strands, and the
// touches it made, written as an --input script, win the same game again in the real
// executable.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>

#include "MainController.h"
#include "mg/MGAbstractFrog.h"
#include "support/FrogSolver.h"
#include "support/ShellRun.h"
#include "support/SolverRun.h"
#include "support/TempDir.h"
#include "support/TestPaths.h"

namespace {

std::size_t after(const std::string& log, const std::string& line, std::size_t from = 0) {
    if (from == std::string::npos) return from;
    const std::size_t at = log.find(line, from);
    return at == std::string::npos ? std::string::npos : at + line.size();
}

struct FrogGame {
    const char* id;
    // The game's button on the cheat panel.
    int x, y;
};

void PrintTo(const FrogGame& game, std::ostream* os) { *os << game.id; }

class FrogWinPlaythrough : public ::testing::TestWithParam<FrogGame> {};

TEST_P(FrogWinPlaythrough, APlayerShootsEverySpiderAndTheReplayWinsTheSameWay) {
    const FrogGame game = GetParam();
    const std::string id = game.id;
    qftest::TempDir dir("shell_win_" + id);
    const std::string prefix = dir / "prefix.txt";
    {
        std::ofstream out(prefix);
        out << qftest::readTextFile(qftest::sourceDir() + "/shell/fixtures/saves_playthrough_minigame.txt");
        out << "at 830 tap " << game.x << " " << game.y << "\n";
    }
    std::filesystem::create_directories(dir / "save");
    qftest::SolverRun run("--headless --frames 4000 --fixed-dt 16 --seed 1 --save-dir " + (dir / "save") +
                          " --input " + prefix);
    qftest::FrogSolver solver;
    bool wasOpen = false;
    int closedAt = -1;
    std::size_t spidersLeft = 0;
    run.afterFrame = [&](qftest::SolverRun& r, int frame) {
        MainController* c = r.controller();
        auto frog = c ? std::dynamic_pointer_cast<MGAbstractFrog>(c->currentGame()) : nullptr;
        if (frog) {
            wasOpen = true;
            spidersLeft = frog->spiders.size();
            solver.step(r, frame);
        } else if (wasOpen && closedAt < 0) {
            closedAt = frame;
        }
        // The hall is built again a little after the game has gone.
        if (closedAt >= 0 && frame == closedAt + 60) r.quit();
    };
    ASSERT_EQ(run.run(), 0);
    const std::string log = run.log();
    ASSERT_TRUE(wasOpen) << log;
    ASSERT_GE(closedAt, 0) << "the game still open after " << solver.shots() << " shots, " << solver.misses()
                           << " of them missed";
    EXPECT_EQ(spidersLeft, 0u);
    const std::size_t won = after(log, "The mini-game " + id + " is won", after(log, "The mini-game " + id + " is open"));
    ASSERT_NE(won, std::string::npos) << log;
    EXPECT_EQ(log.find("is skipped"), std::string::npos);
    EXPECT_NE(after(log, "moved hall_walls to mc_graphics", won), std::string::npos) << "the hall again\n" << log;
    EXPECT_GE(solver.shots(), 7) << "seven spiders on casual";

    const std::string script = dir / "replay.txt";
    {
        std::ofstream out(script);
        out << run.script();
    }
    std::filesystem::create_directories(dir / "replay_save");
    std::string replay;
    ASSERT_EQ(qftest::runQuenfellSilent(run.replayArgs(script, dir / "replay_save"), replay), 0) << replay;
    const std::size_t replayWon =
        after(replay, "The mini-game " + id + " is won", after(replay, "The mini-game " + id + " is open"));
    ASSERT_NE(replayWon, std::string::npos) << "the replay went another way\n" << run.script() << replay;
    EXPECT_NE(after(replay, "moved hall_walls to mc_graphics", replayWon), std::string::npos) << replay;
}

// The buttons of the cheat panel, as the saves playthrough finds them.
INSTANTIATE_TEST_SUITE_P(Demo, FrogWinPlaythrough,
                         ::testing::Values(FrogGame{"mg_frog", 983, 96}, FrogGame{"mg_magefrog", 683, 608}),
                         [](const ::testing::TestParamInfo<FrogGame>& info) { return std::string(info.param.id); });

}  // namespace
