// Headless playthrough of the cutscenes and the diary: the intro up to its first
// subtitle and skipped, the tower's cutscene played out on its first visit, the diary
// opened from the HUD at the tower's page, swiped back a page, a thumbnail's large
// picture opened and closed, and the diary closed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include "support/PngFile.h"
#include "support/ShellRun.h"
#include "support/TestPaths.h"

namespace {

using Shot = qftest::Screenshot;

}  // namespace

TEST(Shell, TheCutscenesPlayInTheirFrameAndTheDiaryOpensSwipesAndShowsAPicture) {
    qftest::ScriptedRun run("cutscene");
    const std::string& dir = run.dir();
    const std::string& log = run.log;
    ASSERT_EQ(run.run("cutscene_playthrough.txt", 1710,
                      {{"intro", 250}, {"tower", 1200}, {"back", 1470}, {"diary", 1570}, {"swiped", 1590},
                       {"picture", 1630}, {"closed", 1700}},
                      "--window 320x180"),
              0)
        << log;

    auto load = [&](const char* name) {
        Shot s;
        EXPECT_TRUE(s.load(dir + name + ".png")) << name << "\n" << log;
        return s;
    };
    Shot intro = load("intro"), tower = load("tower"), back = load("back"), diary = load("diary"),
         swiped = load("swiped"), picture = load("picture"), closed = load("closed");
    for (const Shot* s : {&intro, &tower, &back, &diary, &swiped, &picture, &closed})
        if (s->px.empty()) return;

    // The intro's title card inside the frame, its first subtitle in the band.
    EXPECT_GT(intro.blue(100, 100), intro.red(100, 100) + 30) << "the intro's blue card";
    EXPECT_GT(intro.brightest(690, 745), 200);
    // The tower's cutscene: dusk sky, the grey tower, its subtitle, the skip button.
    EXPECT_NEAR(tower.red(100, 100), 0x3a, 12);
    EXPECT_NEAR(tower.blue(100, 100), 0x5a, 12);
    EXPECT_NEAR(tower.red(680, 400), 0x90, 12);
    EXPECT_NEAR(tower.blue(680, 400), 0xa0, 12);
    EXPECT_GT(tower.brightest(690, 745), 200);
    EXPECT_GT(tower.red(1276, 35), 0x80) << "the skip button";
    // Played out: back in the tower's scene (its bricks), not the video's sky.
    EXPECT_GT(std::abs(back.red(100, 100) - 0x3a) + std::abs(back.blue(100, 100) - 0x5a), 20);
    // The diary at the tower's page (the last one): back shows, next does not; the
    // tower's thumbnail shows.
    EXPECT_NEAR(diary.red(300, 250), 0x2f, 10) << "the diary's page";
    EXPECT_GT(diary.red(112, 745), 0xB0) << "back";
    EXPECT_LT(diary.red(1254, 745), 0x60) << "no next on the last page";
    EXPECT_GT(diary.red(1170, 570), 0xC0) << "the tower's thumbnail";
    EXPECT_GT(diary.red(360, 500), 0x80) << "the tower's picture on its page";
    // Swiped to the left: one page back, so next shows and the tower's picture is gone.
    EXPECT_GT(swiped.red(1254, 745), 0xB0) << "next";
    EXPECT_NEAR(swiped.red(360, 500), 0x2f, 10);
    // The thumbnail's large picture over the diary.
    EXPECT_GT(picture.red(400, 200), 0xC0);
    EXPECT_LT(picture.blue(400, 200), 0x70);
    // Closed: the tower's scene again.
    EXPECT_EQ(closed.red(100, 100), back.red(100, 100));
    EXPECT_EQ(closed.blue(683, 300), back.blue(683, 300));
    std::filesystem::remove_all(dir);
}
