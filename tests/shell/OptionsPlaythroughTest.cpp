// The tutorial page and the options window in a headless run of the real executable,
// checked on screenshots and in the options file it leaves.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include "support/PngFile.h"
#include "support/TestPaths.h"

namespace {

int runQuenfell(const std::string& args, std::string* output) {
    const std::string out = qftest::binaryDir() + "/options_out_" + std::to_string(getpid()) + ".txt";
    const std::string cmd = "SDL_AUDIODRIVER=dummy " + qftest::quenfellExe() + " " + args + " > " + out + " 2>&1";
    const int rc = std::system(cmd.c_str());
    std::ifstream f(out);
    std::stringstream ss;
    ss << f.rdbuf();
    *output = ss.str();
    std::filesystem::remove(out);
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

struct Shot {
    int w = 0, h = 0;
    std::vector<std::uint8_t> px;
    int red(int x, int y) const { return px[std::size_t((y * w + x) * 4)]; }
    int blue(int x, int y) const { return px[std::size_t((y * w + x) * 4 + 2)]; }
};

}  // namespace

TEST(Shell, TheTutorialPageLetsTheKeyThroughAndTheOptionsKeepTheNewMusicVolume) {
    const std::string dir = qftest::binaryDir() + "/shell_options_" + std::to_string(getpid()) + "/";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir + "save");
    const std::string script = qftest::sourceDir() + "/shell/fixtures/options_playthrough.txt";
    std::string shots;
    for (auto [name, frame] : {std::pair{"page", 700}, std::pair{"hall", 760}, std::pair{"options", 870},
                               std::pair{"dragged", 900}, std::pair{"closed", 940}})
        shots += " --screenshot " + dir + name + ".png@" + std::to_string(frame);
    std::string log;
    // The run ends on the exit question's OK, before its last frame.
    ASSERT_EQ(runQuenfell("--headless --frames 1600 --fixed-dt 16 --seed 1 --save-dir " + dir + "save --input " +
                              script + shots,
                          &log),
              0)
        << log;
    auto load = [&](const char* name) {
        Shot s;
        EXPECT_TRUE(qftest::readPngFile(dir + name + ".png", s.w, s.h, s.px)) << name << "\n" << log;
        return s;
    };
    Shot page = load("page"), hall = load("hall"), options = load("options"), dragged = load("dragged"),
         closed = load("closed");
    if (page.px.empty() || hall.px.empty() || options.px.empty() || dragged.px.empty() || closed.px.empty()) return;
    // The page dims the hall but for its holes; its text panel is dark brown.
    EXPECT_LT(page.red(1100, 400) * 10, hall.red(1100, 400) * 6) << "the dimmed wall";
    EXPECT_NEAR(page.red(940, 690), hall.red(940, 690), 8) << "the floor in the key's hole";
    EXPECT_NEAR(page.red(700, 600), hall.red(700, 600), 8) << "the chest in the second hole";
    EXPECT_LT(page.red(250, 165), 0x70) << "the page's panel";
    EXPECT_GT(hall.red(250, 165), page.red(250, 165) + 0x20) << "the page is gone after the tap in the hole";
    // The options window: parchment, the music roller at the middle, then 70 units right.
    EXPECT_GT(options.red(683, 525), 0xC0);
    EXPECT_LT(options.blue(683, 525), 0xB0);
    EXPECT_GT(options.red(852, 341), 0xD0) << "the roller";
    EXPECT_GT(dragged.red(922, 341), 0xD0) << "the roller, dragged";
    EXPECT_LT(dragged.red(852, 341), 0xB0) << "the bar where the roller was";
    EXPECT_LT(closed.red(683, 525), 0xB0) << "closed";
    // Written when leaving from the menu.
    std::ifstream file(dir + "save/options");
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_NE(text.str().find("musicVolume=\"0.75\""), std::string::npos) << text.str() << "\n" << log;
    EXPECT_NE(text.str().find("soundVolume=\"0.5\""), std::string::npos) << text.str();
    std::filesystem::remove_all(dir);
}
