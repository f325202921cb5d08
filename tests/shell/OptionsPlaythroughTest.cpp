// The tutorial page and the options window in a headless run of the real executable,
// checked on screenshots and in the options file it leaves.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/ShellRun.h"

namespace {

int red(const qftest::Screenshot& s, int x, int y) { return (s.at(x, y) >> 16) & 0xFF; }
int blue(const qftest::Screenshot& s, int x, int y) { return s.at(x, y) & 0xFF; }

}  // namespace

TEST(OptionsPlaythrough, TheTutorialPageLetsTheKeyThroughAndTheOptionsKeepTheNewMusicVolume) {
    qftest::ScriptedRun run("options");
    const std::string& dir = run.dir();
    const std::string& log = run.log;
    // The run ends on the exit question's OK, before its last frame.
    ASSERT_EQ(run.run("options_playthrough.txt", 1600,
                      {{"page", 700}, {"hall", 760}, {"options", 870}, {"dragged", 900}, {"closed", 940}}),
              0)
        << log;
    qftest::Screenshot page, hall, options, dragged, closed;
    for (auto [shot, name] : {std::pair{&page, "page"}, std::pair{&hall, "hall"}, std::pair{&options, "options"},
                              std::pair{&dragged, "dragged"}, std::pair{&closed, "closed"}})
        ASSERT_TRUE(shot->load(dir + name + ".png")) << name << "\n" << log;
    // The page dims the hall but for its holes; its text panel is dark brown.
    EXPECT_LT(red(page, 1100, 400) * 10, red(hall, 1100, 400) * 6) << "the dimmed wall";
    EXPECT_NEAR(red(page, 940, 690), red(hall, 940, 690), 8) << "the floor in the key's hole";
    EXPECT_NEAR(red(page, 700, 600), red(hall, 700, 600), 8) << "the chest in the second hole";
    EXPECT_LT(red(page, 250, 165), 0x70) << "the page's panel";
    EXPECT_GT(red(hall, 250, 165), red(page, 250, 165) + 0x20) << "the page is gone after the tap in the hole";
    // The options window: parchment, the music roller at the middle, then 70 units right.
    EXPECT_GT(red(options, 683, 525), 0xC0);
    EXPECT_LT(blue(options, 683, 525), 0xB0);
    EXPECT_GT(red(options, 852, 341), 0xD0) << "the roller";
    EXPECT_GT(red(dragged, 922, 341), 0xD0) << "the roller, dragged";
    EXPECT_LT(red(dragged, 852, 341), 0xB0) << "the bar where the roller was";
    EXPECT_LT(red(closed, 683, 525), 0xB0) << "closed";
    // Written when leaving from the menu.
    std::ifstream file(dir + "save/options");
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_NE(text.str().find("musicVolume=\"0.75\""), std::string::npos) << text.str() << "\n" << log;
    EXPECT_NE(text.str().find("soundVolume=\"0.5\""), std::string::npos) << text.str();
    // The tap in the hole reached the key beneath: the save lists it in the inventory.
    std::string game;
    for (const auto& entry : std::filesystem::directory_iterator(dir + "save"))
        if (entry.path().extension() == ".xml" && entry.path().filename() != "players.xml") {
            std::stringstream saved;
            saved << std::ifstream(entry.path()).rdbuf();
            game = saved.str();
        }
    EXPECT_NE(game.find("<inventoryItem id=\"key_floor\""), std::string::npos) << game << "\n" << log;
    std::filesystem::remove_all(dir);
}
