// The in-process player and the real executable play the same run: what the player gave
// after reading the game's state, replayed from its script, ends in the same picture.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "MainController.h"
#include "support/ShellRun.h"
#include "support/SolverRun.h"
#include "support/TestPaths.h"

TEST(SolverRun, AReplayOfTheRecordedTouchesEndsInTheSamePicture) {
    const std::string dir = qftest::binaryDir() + "/solver_run_test_" + std::to_string(getpid()) + "/";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir + "save1");
    std::filesystem::create_directories(dir + "save2");
    {
        // A new casual game, the cheat panel, and its button of the rings game.
        std::ofstream out(dir + "prefix.txt");
        out << qftest::readTextFile(qftest::sourceDir() + "/shell/fixtures/saves_playthrough_minigame.txt") << "at 830 tap 983 32\n";
    }
    qftest::SolverRun run("--headless --frames 1400 --fixed-dt 16 --seed 1 --save-dir " + dir +
                          "save1 --input " + dir + "prefix.txt --screenshot " + dir + "inprocess.png");
    int openedAt = -1, touches = 0;
    run.afterFrame = [&](qftest::SolverRun& r, int frame) {
        MainController* c = r.controller();
        if (openedAt < 0) {
            if (c && c->currentGame()) openedAt = frame;
            return;
        }
        // Presses on the board at times the script could not know in advance, then a key.
        const int since = frame - openedAt;
        if (since > 0 && since % 40 == 0 && touches < 6) {
            r.down(500 + 60 * touches, 380);
            ++touches;
        } else if (since > 0 && since % 40 == 3 && touches <= 6) {
            r.up(500 + 60 * (touches - 1), 380);
        }
        if (since == 300) r.key("h");
        if (since == 360) r.quit();
    };
    ASSERT_EQ(run.run(), 0);
    ASSERT_GE(openedAt, 0) << run.log();
    EXPECT_NE(run.log().find("The mini-game mg_rings is open"), std::string::npos);
    const std::string script = run.script();
    EXPECT_NE(script.find("down 500.00 380.00 0"), std::string::npos) << script;
    EXPECT_NE(script.find("keyup h"), std::string::npos) << script;
    EXPECT_NE(script.find("quit"), std::string::npos) << script;

    {
        std::ofstream out(dir + "replay.txt");
        out << script;
    }
    std::string args = run.replayArgs(dir + "replay.txt", dir + "save2");
    args.replace(args.find("inprocess.png"), 13, "replay.png");
    std::string log;
    ASSERT_EQ(qftest::runQuenfellSilent(args, log), 0) << log;
    EXPECT_NE(log.find("The mini-game mg_rings is open"), std::string::npos) << log;

    qftest::Screenshot a, b;
    ASSERT_TRUE(a.load(dir + "inprocess.png"));
    ASSERT_TRUE(b.load(dir + "replay.png")) << log;
    ASSERT_EQ(a.w, b.w);
    ASSERT_EQ(a.h, b.h);
    EXPECT_EQ(a.px, b.px) << "the replay went another way";
    std::filesystem::remove_all(dir);
}
