#pragma once
// One winning run of a mini-game, played and replayed: a new casual game opens the
// mini-game from the cheat panel, a player in the test process wins it by touches on the
// real stage, and the executable replays the recorded touches to the same end.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "MainController.h"
#include "support/ShellRun.h"
#include "support/SolverRun.h"
#include "support/TempDir.h"
#include "support/TestPaths.h"

namespace qftest {

struct MinigameWin {
    int rc = -1, replayRc = -1;
    std::string log, replayLog, script;
    int openedAt = -1, closedAt = -1;  // frames of the in-process run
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

// `frames` bounds the in-process run; `play` is called after every frame while a
// mini-game is open. The run ends 150 frames after the game has closed.
inline MinigameWin playMinigameToWin(const std::string& id, int frames,
                                     const std::function<void(SolverRun&, int)>& play) {
    MinigameWin out;
    TempDir dir("win_" + id);
    const std::string prefix = dir / "prefix.txt";
    {
        std::ifstream in(sourceDir() + "/shell/fixtures/saves_playthrough_minigame.txt");
        std::stringstream ss;
        ss << in.rdbuf();
        const auto button = cheatButtonOf(id);
        std::ofstream f(prefix);
        f << ss.str() << "at 830 tap " << button.x << " " << button.y << "\n";
    }
    std::filesystem::create_directories(dir / "save");
    SolverRun run("--headless --frames " + std::to_string(frames) + " --fixed-dt 16 --seed 1 --save-dir " +
                  (dir / "save") + " --input " + prefix);
    run.afterFrame = [&](SolverRun& r, int frame) {
        MainController* controller = r.controller();
        if (controller && controller->currentGame()) {
            if (out.openedAt < 0) out.openedAt = frame;
            play(r, frame);
        } else if (out.openedAt >= 0 && out.closedAt < 0) {
            out.closedAt = frame;
        }
        if (out.closedAt >= 0 && frame == out.closedAt + 150) r.quit();
    };
    out.rc = run.run();
    out.log = run.log();
    out.script = run.script();
    const std::string script = dir / "script.txt";
    std::ofstream(script) << out.script;
    std::filesystem::create_directories(dir / "replay");
    out.replayRc = runQuenfellSilent(run.replayArgs(script, dir / "replay"), out.replayLog);
    return out;
}

// Where `line` ends in `log`, searching from `from`; npos when it is not there.
inline std::size_t endOf(const std::string& log, const std::string& line, std::size_t from = 0) {
    if (from == std::string::npos) return std::string::npos;
    const std::size_t at = log.find(line, from);
    return at == std::string::npos ? std::string::npos : at + line.size();
}

}  // namespace qftest
