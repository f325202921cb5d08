// Chapter 1 played by hand through the real executable: items picked up, used and
// combined, the drawer's close-up, the library's punishment, hint and finds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>
#include <sys/wait.h>
#include <unistd.h>

#include "support/PngFile.h"
#include "support/TestPaths.h"

namespace {

struct Shot {
    int w = 0, h = 0;
    std::vector<std::uint8_t> px;
    int at(int x, int y) const {
        const std::uint8_t* p = px.data() + (y * w + x) * 4;
        return (int(p[0]) << 16) | (int(p[1]) << 8) | p[2];
    }
    // Pixels of the rectangle that pass the test.
    int count(int x0, int y0, int x1, int y1, const std::function<bool(int r, int g, int b)>& test) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const int c = at(x, y);
                n += test(c >> 16, (c >> 8) & 0xFF, c & 0xFF);
            }
        return n;
    }
    int reddest(int x0, int y0, int x1, int y1) const {
        int best = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) best = std::max(best, at(x, y) >> 16);
        return best;
    }
};

}  // namespace

TEST(SceneplayPlaythrough, ChapterOneFromTheKeyToTheLastFindInTheLibrary) {
    const std::string dir = qftest::binaryDir() + "/shell_sceneplay_" + std::to_string(getpid()) + "/";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir + "save");
    const std::string script = qftest::sourceDir() + "/shell/fixtures/sceneplay_playthrough.txt";
    std::string shots;
    for (auto [name, frame] : {std::pair{"chest", 1130}, std::pair{"library", 1780}, std::pair{"flood", 1865},
                               std::pair{"pointer", 2090}, std::pair{"found", 2310}})
        shots += " --screenshot " + dir + name + ".png@" + std::to_string(frame);
    const std::string out = dir + "log.txt";
    const std::string cmd = "SDL_AUDIODRIVER=dummy " + qftest::quenfellExe() +
                            // A small window draws the frames fast; screenshots show the whole stage.
                            " --headless --window 320x180 --frames 2330 --fixed-dt 16 --seed 1 --save-dir " + dir +
                            "save --input " +
                            script + shots + " > " + out + " 2>&1";
    const int rc = std::system(cmd.c_str());
    std::ifstream f(out);
    std::stringstream ss;
    ss << f.rdbuf();
    const std::string log = ss.str();
    ASSERT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 0) << log;

    // Each use reached its target's "on_interact": the key by a tap on the chest, the
    // second half dropped on the first in the drawer.
    EXPECT_NE(log.find("SCENE: key_floor used on chest - on_interact"), std::string::npos) << log;
    EXPECT_NE(log.find("SCENE: amulet_half2 used on amulet_half1 - on_interact"), std::string::npos) << log;
    EXPECT_NE(log.find("click flood in sc_library"), std::string::npos) << log;

    auto load = [&](const char* name) {
        Shot s;
        EXPECT_TRUE(qftest::readPngFile(dir + name + ".png", s.w, s.h, s.px)) << name << "\n" << log;
        return s;
    };
    Shot chest = load("chest"), library = load("library"), flood = load("flood"), pointer = load("pointer"),
         found = load("found");
    if (chest.px.empty() || library.px.empty() || flood.px.empty() || pointer.px.empty() || found.px.empty()) return;

    // The chest's lid stands open over the wall.
    const int lid = chest.at(700, 430);
    EXPECT_GT((lid >> 16) - (lid & 0xFF), 60) << std::hex << lid;
    // The punishment: the message along the top and the burst about the scene's centre.
    auto white = [](int r, int g, int b) { return r > 200 && g > 200 && b > 200; };
    auto burst = [](int r, int g, int) { return r > 180 && g < 150; };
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
    EXPECT_GT(library.reddest(380, 685, 460, 712), 0xE0);
    EXPECT_LT(found.reddest(380, 685, 460, 712), 0xA0);
    EXPECT_LT(found.reddest(620, 720, 700, 745), 0xA0);
    std::filesystem::remove_all(dir);
}
