// The reversi games won by touches: an in-process player opens each game from the cheat
// panel, beats the doctor and writes its taps down; the real executable replays them
// with the same seed and step and must reach the same win. The player itself is checked
// first against the doctor's own move choice at every random-move probability.
#include <gtest/gtest.h>
#include <unistd.h>

#include <pugixml.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Core/EventEx.h"
#include "Core/GlobalVariables.h"
#include "MainController.h"
#include "mg/MG_mg_othello.h"
#include "mg/othello/Logic.h"
#include "qx/QXMath.h"
#include "support/OthelloSolver.h"
#include "support/ShellRun.h"
#include "support/SolverRun.h"
#include "support/TestPaths.h"

namespace {

std::size_t after(const std::string& log, const std::string& text, std::size_t from = 0) {
    return from == std::string::npos ? std::string::npos : log.find(text, from);
}

// A script variable as the players' file of a save folder keeps it; "" when it has none.
std::string savedVariable(const std::string& saveDir, const std::string& name) {
    pugi::xml_document doc;
    if (!doc.load_file((saveDir + "/players.xml").c_str())) return "";
    const auto var = doc.select_node(("//player/VAR[@name='" + name + "']").c_str());
    return var ? var.node().attribute("value").as_string() : "";
}

// A whole match on the rules alone: the solver's white moves against the doctor's.
int whiteLead(double stupidProbability, unsigned seed) {
    Logic logic;
    Field f;
    f.setXY(3, 3, 1), f.setXY(4, 4, 1), f.setXY(4, 3, 2), f.setXY(3, 4, 2);
    qx::QXMath::seed(seed);
    for (int turn = 0; turn < 70; ++turn) {
        const auto mine = qftest::OthelloSolver::chooseMove(f);
        if (mine) {
            f = logic.updateFieldAfterMove(f, *mine, 1);
            f.setXY(mine->x, mine->y, 1);
        }
        const auto his = logic.getMove(f, stupidProbability);
        if (his) {
            f = logic.updateFieldAfterMove(f, *his, 2);
            f.setXY(his->x, his->y, 2);
        }
        if (!mine && !his) break;
    }
    int lead = 0;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) lead += f.getXY(x, y) == 1 ? 1 : f.getXY(x, y) == 2 ? -1 : 0;
    return lead;
}

TEST(OthelloSolverPlay, BeatsTheDoctorAtEveryRandomMoveProbability) {
    // 0: his best move always (the hardest doctor); 0.1 on normal; 0.6 at start; 0.9 at most.
    for (double p : {0.0, 0.1, 0.6, 0.9})
        for (unsigned seed : {1u, 2u, 3u}) EXPECT_GT(whiteLead(p, seed), 0) << "probability " << p << ", seed " << seed;
}

class OthelloWinPlaythrough : public ::testing::TestWithParam<const char*> {};

TEST_P(OthelloWinPlaythrough, TheSolverWinsAndTheReplayEndsTheSame) {
    const std::string id = GetParam();
    const bool final = id == "mg_othello_final";
    const std::string dir = qftest::binaryDir() + "/shell_win_" + id + "_" + std::to_string(getpid()) + "/";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir + "run");
    std::filesystem::create_directories(dir + "replay");
    const std::string prefix = dir + "prefix.txt";
    {
        // The games' buttons on the cheat panel: the fifth and sixth after the fixed ones,
        // in the middle column.
        std::ofstream out(prefix);
        out << qftest::readTextFile(qftest::sourceDir() + "/shell/fixtures/saves_playthrough_minigame.txt");
        out << "at 830 tap 683 " << (final ? 544 : 480) << "\n";
    }

    // As at the start of the application, which the replay is: the value outlives a game.
    MG_mg_othello::_STUPIDCOMPPROB = 0.6;
    qftest::SolverRun run("--headless --frames 12000 --fixed-dt 16 --seed 1 --save-dir " + dir + "run --input " + prefix);
    qftest::OthelloSolver solver;
    const MinigameAbstract* seen = nullptr;
    int closedAt = -1;
    std::vector<std::string> results;
    // The script's own variable, where the story declares it.
    std::string storyResult;
    run.afterFrame = [&](qftest::SolverRun& r, int frame) {
        MainController* controller = r.controller();
        if (!controller) return;
        const auto& game = controller->currentGame();
        if (!seen && std::dynamic_pointer_cast<MG_mg_othello>(game)) {
            seen = game.get();
            game->addEventListener(MinigameAbstract::ON_ACTION, [&](platform::Event& e) {
                const auto* ex = dynamic_cast<EventEx*>(&e);
                const auto params = ex ? ex->parameters() : std::vector<std::string>{};
                if (ex && ex->sender.toString() == "set_variable" && params.size() == 2 &&
                    params[0] == "VAR_FINAL_GAME_WON")
                    results.push_back(params[1]);
            });
        }
        if (seen && game.get() == seen) {
            solver.step(r, frame);
        } else if (seen && closedAt < 0) {
            closedAt = frame;
        }
        // Long enough for the hall to come back.
        if (closedAt >= 0 && frame == closedAt + 60) {
            if (auto var = GlobalVariables::instance().getVariableByName("VAR_FINAL_GAME_WON"))
                storyResult = var->storedValue();
            r.quit();
        }
    };
    ASSERT_EQ(run.run(), 0) << run.log();
    const std::string log = run.log();
    ASSERT_GE(closedAt, 0) << "the game never ended\n" << log;
    EXPECT_GE(solver.moves(), 20) << "a match of taps on the board";
    const std::size_t opened = after(log, "The mini-game " + id + " is open");
    ASSERT_NE(opened, std::string::npos) << log;
    ASSERT_NE(after(log, "The mini-game " + id + " is won", opened), std::string::npos) << log;
    if (final) {
        // One match, won: the story reads "1".
        EXPECT_EQ(results, std::vector<std::string>{"1"});
        if (!storyResult.empty()) {
            EXPECT_EQ(storyResult, "1");
        }
    }

    const std::string script = dir + "replay.txt";
    {
        std::ofstream out(script);
        out << run.script();
    }
    std::string replay;
    ASSERT_EQ(qftest::runQuenfellSilent(run.replayArgs(script, dir + "replay"), replay), 0) << replay;
    const std::size_t replayOpened = after(replay, "The mini-game " + id + " is open");
    ASSERT_NE(replayOpened, std::string::npos) << replay;
    const std::size_t replayWon = after(replay, "The mini-game " + id + " is won", replayOpened);
    ASSERT_NE(replayWon, std::string::npos) << replay;
    EXPECT_NE(after(replay, "moved hall_walls to mc_graphics", replayWon), std::string::npos) << replay;
    if (final) {
        const std::string saved = savedVariable(dir + "replay", "VAR_FINAL_GAME_WON");
        EXPECT_EQ(saved, storyResult) << "the replay's result as the player's own";
    }
    std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Demo, OthelloWinPlaythrough, ::testing::Values("mg_othello", "mg_othello_final"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
