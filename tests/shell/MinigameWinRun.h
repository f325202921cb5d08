#pragma once
// One mini-game won headless: a new casual game opens it from the cheat panel, a solver
// plays it in-process, and the real executable replays the recorded touches to the same
// win and back to the hall.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "MainController.h"
#include "mg/MinigameAbstract.h"
#include "support/ShellRun.h"
#include "support/SolverRun.h"
#include "support/TestPaths.h"

namespace qftest {

struct MinigameWin {
    bool opened = false;
    bool wonEvent = false;
    int closedAt = -1;
    int wonLines = 0;
    std::string replayLog;
    int replayExit = -1;
};

// Plays the game `id` (class `Game`) with `solver`, opened by a tap on (buttonX, buttonY)
// of the cheat panel at frame 830, within `frames` frames; then replays the touches.
template <class Game>
MinigameWin winMinigame(const std::string& id, int buttonX, int buttonY, GameSolver& solver, int frames) {
    MinigameWin result;
    const std::string dir = binaryDir() + "/shell_win_" + id + "_" + std::to_string(getpid()) + "/";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir + "save");
    std::filesystem::create_directories(dir + "replay");
    const std::string prefix = dir + "prefix.txt";
    {
        std::ofstream out(prefix);
        out << readTextFile(sourceDir() + "/shell/fixtures/saves_playthrough_minigame.txt") << "at 830 tap " << buttonX
            << " " << buttonY << "\n";
    }

    {
        SolverRun run("--headless --frames " + std::to_string(frames) + " --fixed-dt 16 --seed 1 --save-dir " + dir +
                      "save --input " + prefix);
        const MinigameAbstract* current = nullptr;
        bool quitting = false;
        run.afterFrame = [&](SolverRun& r, int frame) {
            MainController* mc = r.controller();
            if (!mc) return;
            auto game = std::dynamic_pointer_cast<Game>(mc->currentGame());
            if (game && game.get() != current) {
                current = game.get();
                result.opened = true;
                game->addEventListener(MinigameAbstract::EVT_MINIGAME_WIN, [&](platform::Event&) { result.wonEvent = true; });
            }
            if (game) solver.step(r, frame);
            else if (result.opened && result.closedAt < 0) result.closedAt = frame;
            // On until the hall is back (its library read again), then a frame more.
            if (result.closedAt >= 0 && !quitting && (frame - result.closedAt) % 5 == 0) {
                const std::string log = r.log();
                const std::size_t won = log.find("The mini-game " + id + " is won");
                if (won != std::string::npos && log.find("moved hall_walls to mc_graphics", won) != std::string::npos) {
                    quitting = true;
                    r.quit();
                }
            }
        };
        EXPECT_EQ(run.run(), 0);
        const std::string log = run.log(), won = "The mini-game " + id + " is won";
        for (std::size_t at = log.find(won); at != std::string::npos; at = log.find(won, at + 1)) ++result.wonLines;

        const std::string script = dir + "replay.txt";
        {
            std::ofstream out(script);
            out << run.script();
        }
        result.replayExit = runQuenfellSilent(run.replayArgs(script, dir + "replay"), result.replayLog);
    }
    std::filesystem::remove_all(dir);
    return result;
}

// The replay's log holds the opening, then the win, then the hall shown again.
inline void expectReplayWon(const MinigameWin& r, const std::string& id) {
    const std::string& log = r.replayLog;
    EXPECT_EQ(r.replayExit, 0) << log;
    const std::size_t opened = log.find("The mini-game " + id + " is open");
    ASSERT_NE(opened, std::string::npos) << log;
    const std::size_t won = log.find("The mini-game " + id + " is won", opened);
    ASSERT_NE(won, std::string::npos) << log;
    EXPECT_NE(log.find("moved hall_walls to mc_graphics", won), std::string::npos) << log;
}

}  // namespace qftest
