#pragma once
// One winning run of a mini-game, played and replayed: a new casual game opens the
// mini-game from the cheat panel, a player in the test process wins it by touches on the
// real stage, and the executable replays the recorded touches to the same end. Two forms:
// a play function called while a game is open, or a solver of one game's class.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "MainController.h"
#include "mg/MinigameAbstract.h"
#include "support/ShellRun.h"
#include "support/SolverRun.h"
#include "support/TempDir.h"
#include "support/TestPaths.h"

namespace qftest {

struct MinigameWin {
    int rc = -1, replayRc = -1;
    std::string log, replayLog, script;
    int openedAt = -1, closedAt = -1;  // frames of the in-process run
    bool wonEvent = false;             // the game's own win event, in-process
    int wonLines = 0;                  // "is won" lines of the in-process log
};

// The cheat panel's button of a game: after the ten fixed ones, the three scenes, the
// separator and the hidden-object completion, twelve to a column of three columns; the
// panel's close button sits over the middle of the bottom row.
inline platform::Point cheatButtonOf(const std::string& id) {
    static const std::vector<std::string> order{"mg_books",    "mg_labyrinth", "mg_doctor",        "mg_garbage",
                                                "mg_othello",  "mg_othello_final", "mg_magefrog", "mg_well",
                                                "mg_dagger",   "mg_rings",     "mg_frog",          "mg_chemistry",
                                                "mg_gepa"};
    const int index = 15 + int(std::find(order.begin(), order.end(), id) - order.begin());
    float x = float(233 + index / 12 * 300 + 150), y = float(index % 12 * 64 + 32);
    if (x == 683 && y == 736) x = 560;
    return {x, y};
}

// Where `line` ends in `log`, searching from `from`; npos when it is not there.
inline std::size_t endOf(const std::string& log, const std::string& line, std::size_t from = 0) {
    if (from == std::string::npos) return std::string::npos;
    const std::size_t at = log.find(line, from);
    return at == std::string::npos ? std::string::npos : at + line.size();
}

// Where the win line of `id` ends in `log`, after the game's opening; npos when not there.
inline std::size_t wonAfterOpening(const std::string& log, const std::string& id) {
    return endOf(log, "The mini-game " + id + " is won", endOf(log, "The mini-game " + id + " is open"));
}

// `frames` bounds the in-process run; `play` is called after every frame while a
// mini-game is open. The run ends once the hall is built again after the game (or 300
// frames after it closed).
inline MinigameWin playMinigameToWin(const std::string& id, int frames,
                                     const std::function<void(SolverRun&, int)>& play) {
    MinigameWin out;
    TempDir dir("win_" + id);
    const std::string prefix = dir / "prefix.txt";
    {
        const auto button = cheatButtonOf(id);
        std::ofstream f(prefix);
        f << readTextFile(sourceDir() + "/shell/fixtures/saves_playthrough_minigame.txt") << "at 830 tap " << button.x
          << " " << button.y << "\n";
    }
    std::filesystem::create_directories(dir / "save");
    SolverRun run("--headless --frames " + std::to_string(frames) + " --fixed-dt 16 --seed 1 --save-dir " +
                  (dir / "save") + " --input " + prefix);
    bool quitting = false;
    run.afterFrame = [&](SolverRun& r, int frame) {
        MainController* controller = r.controller();
        if (controller && controller->currentGame()) {
            if (out.openedAt < 0) out.openedAt = frame;
            play(r, frame);
        } else if (out.openedAt >= 0 && out.closedAt < 0) {
            out.closedAt = frame;
        }
        if (out.closedAt >= 0 && (frame - out.closedAt) % 5 == 4 && !quitting) {
            const std::string log = r.log();
            if (frame >= out.closedAt + 300 ||
                endOf(log, "moved hall_walls to mc_graphics", endOf(log, "The mini-game " + id + " is open")) !=
                    std::string::npos) {
                r.quit();
                quitting = true;
            }
        }
    };
    out.rc = run.run();
    out.log = run.log();
    const std::string won = "The mini-game " + id + " is won";
    for (std::size_t at = out.log.find(won); at != std::string::npos; at = out.log.find(won, at + 1)) ++out.wonLines;
    out.script = run.script();
    const std::string script = dir / "script.txt";
    std::ofstream(script) << out.script;
    std::filesystem::create_directories(dir / "replay");
    out.replayRc = runQuenfellSilent(run.replayArgs(script, dir / "replay"), out.replayLog);
    return out;
}

// The same with `solver` playing the game of class `Game` only.
template <class Game>
MinigameWin winMinigame(const std::string& id, GameSolver& solver, int frames) {
    const MinigameAbstract* current = nullptr;
    bool wonEvent = false;
    MinigameWin result = playMinigameToWin(id, frames, [&](SolverRun& r, int frame) {
        auto game = std::dynamic_pointer_cast<Game>(r.controller()->currentGame());
        if (!game) return;
        if (game.get() != current) {
            current = game.get();
            game->addEventListener(MinigameAbstract::EVT_MINIGAME_WIN, [&](platform::Event&) { wonEvent = true; });
        }
        solver.step(r, frame);
    });
    result.wonEvent = wonEvent;
    return result;
}

// The replay's log holds the opening, then the win, then the hall shown again.
inline void expectReplayWon(const MinigameWin& r, const std::string& id) {
    const std::string& log = r.replayLog;
    EXPECT_EQ(r.replayRc, 0) << log;
    const std::size_t opened = log.find("The mini-game " + id + " is open");
    ASSERT_NE(opened, std::string::npos) << log;
    const std::size_t won = log.find("The mini-game " + id + " is won", opened);
    ASSERT_NE(won, std::string::npos) << r.script << log;
    EXPECT_NE(log.find("moved hall_walls to mc_graphics", won), std::string::npos) << log;
}

}  // namespace qftest
