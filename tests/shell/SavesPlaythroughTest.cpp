// Saves and mini-games end to end: the real executable, headless. A game reaches the
// books game, skips it, comes back to the hall with its completion, is saved by the
// menu button and continued by a second run on the same save folder; and every
// mini-game of the demo opens through the host, shows its library and ends by its skip.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

#include <pugixml.hpp>

#include "MinigameWinRun.h"
#include "support/ShellRun.h"
#include "support/TestPaths.h"

namespace {

using qftest::saveFileIn;
using Shot = qftest::Screenshot;

Shot loadShot(const std::string& path) {
    Shot s;
    s.load(path);
    return s;
}

// How many of a grid of stage points differ between two pictures.
int differingPoints(const Shot& a, const Shot& b) {
    int n = 0;
    for (int x = 200; x <= 1166; x += 161)
        for (int y = 150; y <= 600; y += 150) n += a.at(x, y) != b.at(x, y);
    return n;
}

// The one save file of the folder (its name is the profile's random file name).
std::size_t after(const std::string& log, const std::string& line, std::size_t from = 0) {
    const std::size_t at = log.find(line, from);
    return at == std::string::npos ? std::string::npos : at + line.size();
}

}  // namespace

TEST(SavesPlaythrough, TheBooksGameIsSkippedTheMenuSavesAndASecondRunContinuesInTheHall) {
    qftest::ScriptedRun run("saves");
    const std::string& dir = run.dir();
    const std::string& log = run.log;
    const std::string fixtures = qftest::sourceDir() + "/shell/fixtures/";
    ASSERT_EQ(run.run("saves_playthrough.txt", 3740, {{"game", 950}, {"hall", 3330}}), 0) << log;

    // The books game: opened, skipped (not won), torn down, and the hall built again after it.
    const std::size_t opened = after(log, "The mini-game mg_books is open");
    ASSERT_NE(opened, std::string::npos) << log;
    const std::size_t skipped = after(log, "The mini-game mg_books is skipped", opened);
    ASSERT_NE(skipped, std::string::npos) << log;
    EXPECT_EQ(log.find("is won"), std::string::npos) << log;
    EXPECT_NE(after(log, "moved hall_walls to mc_graphics", skipped), std::string::npos) << "the hall again\n" << log;
    const Shot game = loadShot(dir + "game.png"), hall = loadShot(dir + "hall.png");
    ASSERT_FALSE(game.px.empty() || hall.px.empty()) << log;
    EXPECT_GE(differingPoints(game, hall), 10) << "the game's library in place of the hall";

    // The menu button's save: the hall with the books done, the achievement earned.
    const std::string saveFile = saveFileIn(dir + "save");
    ASSERT_FALSE(saveFile.empty()) << log;
    const std::string firstSave = qftest::readTextFile(saveFile);
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(firstSave.c_str())) << firstSave;
    const pugi::xml_node root = doc.child("data");
    ASSERT_TRUE(root);
    EXPECT_STREQ(root.attribute("savedScene").as_string(), "sc_hall");
    EXPECT_FALSE(root.attribute("minigame")) << "the game was over when the save was made";
    EXPECT_FALSE(root.attribute("currentDialog"));
    EXPECT_STREQ(root.first_child().name(), "vars") << "the controller's vars come first";
    // The hall's load after the game set the casual time again over the cheat's.
    EXPECT_STREQ(root.attribute("HINT_TIME").as_string(), "30000") << "the casual recharge time";
    EXPECT_STREQ(root.attribute("difficultNorm").as_string(), "false");
    EXPECT_STREQ(root.attribute("firstTutorialShown").as_string(), "true");
    EXPECT_STREQ(root.attribute("task").as_string(), "TASK_CH1");
    EXPECT_STREQ(root.child("chapter").attribute("id").as_string(), "ch1");
    // The last write was the exit's, in the main menu, where the script variables are
    // gone: the profile holds them and wins at the load.
    pugi::xml_document playersDoc;
    ASSERT_TRUE(playersDoc.load_file((dir + "save/players.xml").c_str()));
    std::map<std::string, std::string> vars;
    for (auto v : playersDoc.child("data").child("player").children("VAR"))
        vars[v.attribute("name").as_string()] = v.attribute("value").as_string();
    EXPECT_EQ(vars["VAR_MINIGAMES_DONE"], "1") << "the books' on_complete ran once";
    EXPECT_EQ(vars["VAR_MINIGAMES_HINT_USED"], "1") << "set by the skip";
    EXPECT_EQ(vars["VAR_CAT_MOOD"], "sleepy");
    bool hallOpened = false;
    for (auto s : root.child("chapter").children("scene"))
        if (std::string(s.attribute("id").as_string()) == "sc_hall") hallOpened = s.attribute("wasOpened");
    EXPECT_TRUE(hallOpened);
    for (auto q : root.children("queueAction")) {
        // Every record carries all its attributes.
        for (const char* a : {"id", "fired", "repeatCount", "type", "targetScene", "targetChapter", "paramCount"})
            EXPECT_TRUE(q.attribute(a)) << a;
        EXPECT_STRNE(q.attribute("type").as_string(), "hide_interface");
    }
    const std::string players = qftest::readTextFile(dir + "save/players.xml");
    EXPECT_NE(players.find("<achi id=\"achievement_books\""), std::string::npos) << players;
    EXPECT_NE(players.find("chapter=\"ch1\""), std::string::npos) << players;

    // The second run on the same folder: Play continues in the hall, without the new-game
    // difficulty screen.
    std::string log2;
    ASSERT_EQ(qftest::runQuenfellSilent("--headless --frames 800 --fixed-dt 16 --seed 1 --save-dir " + dir +
                                            "save --input " + fixtures +
                                            "saves_playthrough_continue.txt --screenshot " + dir + "again.png@690",
                                        log2),
              0)
        << log2;
    EXPECT_NE(log2.find("moved hall_walls to mc_graphics"), std::string::npos) << log2;
    EXPECT_EQ(log2.find("is unreadable"), std::string::npos) << log2;
    EXPECT_EQ(log2.find("could not be loaded"), std::string::npos) << log2;
    const Shot again = loadShot(dir + "again.png");
    ASSERT_FALSE(again.px.empty()) << log2;
    EXPECT_LE(differingPoints(again, hall), 6) << "the same hall as before the save";
    // Its own saves (the chapter's opening, the exit) keep the place and the progress.
    pugi::xml_document second;
    ASSERT_TRUE(second.load_file(saveFile.c_str()));
    EXPECT_STREQ(second.child("data").attribute("savedScene").as_string(), "sc_hall");
    bool done = false;
    for (auto v : second.child("data").children("VAR"))
        done = done || (std::string(v.attribute("name").as_string()) == "VAR_MINIGAMES_DONE" &&
                        std::string(v.attribute("value").as_string()) == "1");
    EXPECT_TRUE(done) << qftest::readTextFile(saveFile);
    std::filesystem::remove_all(dir);
}

// One run per game of the demo: opened from the cheat panel's button, skipped by the
// charged hint button, back in the hall.
class SavesPlaythroughMinigame : public ::testing::TestWithParam<const char*> {};

TEST_P(SavesPlaythroughMinigame, OpensShowsItsLibraryAndEndsByItsSkip) {
    const std::string id = GetParam();
    const platform::Point button = qftest::cheatButtonOf(id);

    qftest::ScriptedRun run("mg_" + id);
    const std::string& dir = run.dir();
    const std::string& log = run.log;
    const std::string script = dir + "script.txt";
    {
        std::ofstream out(script);
        out << qftest::readTextFile(qftest::sourceDir() + "/shell/fixtures/saves_playthrough_minigame.txt");
        // The skip is charged 30 s after the game opened.
        out << "at 830 tap " << button.x << " " << button.y << "\nat 2900 tap 1295 705\n";
    }
    ASSERT_EQ(run.run(script, 3840, {{"game", 990}, {"hall", 3830}}), 0) << log;
    EXPECT_NE(log.find("[CHEAT] " + id + " open_minigame"), std::string::npos) << log;
    const std::size_t opened = after(log, "The mini-game " + id + " is open");
    ASSERT_NE(opened, std::string::npos) << log;
    const std::size_t skipped = after(log, "The mini-game " + id + " is skipped", opened);
    ASSERT_NE(skipped, std::string::npos) << log;
    EXPECT_NE(after(log, "moved hall_walls to mc_graphics", skipped), std::string::npos) << log;
    const Shot game = loadShot(dir + "game.png"), hall = loadShot(dir + "hall.png");
    ASSERT_FALSE(game.px.empty() || hall.px.empty()) << log;
    EXPECT_GE(differingPoints(game, hall), 8) << "the game's library in place of the hall";
    std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Demo, SavesPlaythroughMinigame,
                         ::testing::Values("mg_books", "mg_labyrinth", "mg_doctor", "mg_garbage", "mg_othello",
                                           "mg_othello_final", "mg_magefrog", "mg_well", "mg_dagger", "mg_rings",
                                           "mg_frog", "mg_chemistry", "mg_gepa"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });
