// From an empty save folder to a new game, once per difficulty: a name typed into the
// new-player window, the menu greeting it, Play, the difficulty screen and the game.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>
#include <vector>

#include "support/ShellRun.h"

namespace {

using Shot = qftest::Screenshot;

// One run and its leftovers: run() must come first, since it sets the folder and log that shot()
// reads, and the folder lasts only as long as this object.
struct Playthrough {
    std::string dir, log;
    std::string run(const std::string& fixture, const std::string& lang, int frames,
                    const std::vector<std::pair<std::string, int>>& shots) {
        // The process id keeps test processes running at the same time out of each other's
        // folders; whatever an earlier process with the same id left is cleared next.
        dir = qftest::binaryDir() + "/profiles_" + fixture + "_" + std::to_string(getpid()) + "/";
        std::filesystem::remove_all(dir);
        // Creates the parent folder too, where the screenshots go, and leaves the save folder
        // empty so that the run starts without a players' file.
        std::filesystem::create_directories(dir + "save");
        std::string args = "--headless --frames " + std::to_string(frames) + " --fixed-dt 16 --seed 1 --lang " + lang +
                           " --save-dir " + dir + "save --input " + qftest::sourceDir() +
                           "/shell/fixtures/profiles_playthrough_" + fixture + ".txt";
        for (const auto& [name, frame] : shots) args += " --screenshot " + dir + name + ".png@" + std::to_string(frame);
        // A failed run does not stop here: a players' file that was not written reads as an empty
        // string, and the caller's name check then fails as well.
        EXPECT_EQ(qftest::runQuenfellSilent(args, log), 0) << log;
        std::ifstream players(dir + "save/players.xml");
        std::stringstream ss;
        ss << players.rdbuf();
        return ss.str();
    }
    Shot shot(const std::string& name) const {
        Shot s;
        // A failed load is recorded but the shot is still returned, so callers check px before
        // they sample it.
        EXPECT_TRUE(s.load(dir + name + ".png")) << name << "\n" << log;
        return s;
    }
    // Runs on the tests' early returns too, so a failed run leaves no pictures behind, only the
    // log in its messages.
    ~Playthrough() { std::filesystem::remove_all(dir); }
};

}  // namespace

TEST(ProfilesPlaythrough, ATypedCyrillicNameThenCasualStartsANewGameWithTheTutorialOffer) {
    Playthrough r;
    const std::string players =
        r.run("casual", "en", 720, {{"typed", 375}, {"menu", 520}, {"difficulty", 580}, {"game", 700}});
    // The umlaut was refused and taken back; the name went in as typed.
    EXPECT_NE(players.find("<player name=\"Ёлка Ґ\""), std::string::npos) << players;
    EXPECT_NE(r.log.find("Screenshot of frame 700"), std::string::npos) << r.log;
    Shot typed = r.shot("typed"), menu = r.shot("menu"), difficulty = r.shot("difficulty"), game = r.shot("game");
    if (typed.px.empty() || menu.px.empty() || difficulty.px.empty() || game.px.empty()) return;
    EXPECT_GT(typed.red(683, 250), 0xC0) << "the new-player window";
    EXPECT_LT(menu.red(683, 250), 0x60) << "the menu's sky, the window gone";
    // The brightest pixel of a box, as the strokes of the letters need not cross one chosen point.
    EXPECT_GT(menu.brightest(600, 245, 760, 285), 0xE8) << "the greeted name";
    EXPECT_GT(difficulty.red(683, 140), 0xE0) << "the difficulty panel";
    EXPECT_GT(game.red(683, 250), 0xC0) << "casual: the tutorial offer over the hall";
}

TEST(ProfilesPlaythrough, ATypedHangulNameThenNormalStartsANewGameWithoutTutorials) {
    Playthrough r;
    // The early and popped shots are 60 frames apart, 960 ms at the fixed 16 ms step.
    const std::string players =
        r.run("normal", "ko", 700, {{"named", 470}, {"early", 518}, {"popped", 578}, {"game", 690}});
    EXPECT_NE(players.find("<player name=\"한별 Ann\""), std::string::npos) << players;
    Shot named = r.shot("named"), early = r.shot("early"), popped = r.shot("popped"), game = r.shot("game");
    if (named.px.empty() || early.px.empty() || popped.px.empty() || game.px.empty()) return;
    EXPECT_GT(named.brightest(560, 245, 800, 285), 0xE8) << "the greeted name";
    // Where the hard button lies: the bare panel while the easy movie plays, then the button.
    EXPECT_GT(early.red(790, 445), 0xC8);
    // The same point must fall from above 200 to below 176, so one unchanged picture cannot pass
    // both checks.
    EXPECT_LT(popped.red(790, 445), 0xB0);
    EXPECT_LT(game.red(683, 250), 0x80) << "normal: the hall, no tutorial offer";
    // A lower bound beside the upper one: a black frame would pass the check before this but not
    // this one.
    EXPECT_GT(game.red(125, 400), 0x58) << "the hall's door, undimmed";
}
