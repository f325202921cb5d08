// Chapter 1 played by hand through the real executable: items picked up, used and
// combined, the drawer's close-up, the library's punishment, hint and finds.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>

#include "support/ShellRun.h"
#include "support/TestPaths.h"

namespace {

using Shot = qftest::Screenshot;

int reddest(const Shot& s, int x0, int y0, int x1, int y1) {
    int best = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) best = std::max(best, s.at(x, y) >> 16);
    return best;
}

}  // namespace

TEST(SceneplayPlaythrough, ChapterOneFromTheKeyToTheLastFindInTheLibrary) {
    qftest::ScriptedRun run("sceneplay");
    const std::string& dir = run.dir();
    const std::string& log = run.log;
    // A small window draws the frames fast; screenshots show the whole stage.
    ASSERT_EQ(run.run("sceneplay_playthrough.txt", 2330,
                      {{"chest", 1130}, {"library", 1780}, {"flood", 1865}, {"pointer", 2090}, {"found", 2310}},
                      "--window 320x180"),
              0)
        << log;

    // Each use reached its target's "on_interact": the key by a tap on the chest, the
    // second half dropped on the first in the drawer.
    EXPECT_NE(log.find("SCENE: key_floor used on chest - on_interact"), std::string::npos) << log;
    EXPECT_NE(log.find("SCENE: amulet_half2 used on amulet_half1 - on_interact"), std::string::npos) << log;
    EXPECT_NE(log.find("click flood in sc_library"), std::string::npos) << log;

    auto load = [&](const char* name) {
        Shot s;
        EXPECT_TRUE(s.load(dir + name + ".png")) << name << "\n" << log;
        return s;
    };
    Shot chest = load("chest"), library = load("library"), flood = load("flood"), pointer = load("pointer"),
         found = load("found");
    if (chest.px.empty() || library.px.empty() || flood.px.empty() || pointer.px.empty() || found.px.empty()) return;

    // The chest's lid stands open over the wall.
    const int lid = chest.at(700, 430);
    EXPECT_GT((lid >> 16) - (lid & 0xFF), 60) << std::hex << lid;
    // The punishment: the message along the top and the burst about the scene's centre.
    auto white = [](int c) { return (c >> 16) > 200 && ((c >> 8) & 0xFF) > 200 && (c & 0xFF) > 200; };
    auto burst = [](int c) { return (c >> 16) > 180 && ((c >> 8) & 0xFF) < 150; };
    EXPECT_EQ(library.count(900, 30, 1150, 62, white), 0);
    EXPECT_GT(flood.count(900, 30, 1150, 62, white), 200);
    EXPECT_EQ(library.count(583, 284, 783, 484, burst), 0);
    EXPECT_GT(flood.count(583, 284, 783, 484, burst), 500);
    // The hint's pointer rings the first object on the list, the cup.
    for (auto [x, y] : {std::pair{187, 134}, std::pair{187, 245}}) {
        EXPECT_LT(library.at(x, y) >> 16, 0x60) << x << "," << y;
        EXPECT_GT(pointer.at(x, y) >> 16, 0xC0) << x << "," << y;
    }
    // After the last find the list's names are crossed off and dimmed.
    EXPECT_GT(reddest(library, 380, 685, 460, 712), 0xE0);
    EXPECT_LT(reddest(found, 380, 685, 460, 712), 0xA0);
    EXPECT_LT(reddest(found, 620, 720, 700, 745), 0xA0);
    std::filesystem::remove_all(dir);
}
