// The cat's dialogue in the hall through the real executable, headless: the bubble over
// the screen's dim, the answer buttons as the slot rule places them, and the end.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include <unistd.h>

#include "support/PngFile.h"
#include "support/TestPaths.h"

namespace {

struct Shot {
    int w = 0, h = 0;
    std::vector<std::uint8_t> px;
    int red(int x, int y) const { return px[std::size_t((y * w + x) * 4)]; }
    int blue(int x, int y) const { return px[std::size_t((y * w + x) * 4 + 2)]; }
    // The answer buttons are purple: more blue than red. The dimmed scene is not.
    bool button(int x, int y) const { return blue(x, y) > red(x, y) + 0x10; }
};

}  // namespace

TEST(SpeechPlaythrough, TheCatsDialogueShowsItsLineAndAnswersAndEndsOnGoodbye) {
    const std::string dir = qftest::binaryDir() + "/shell_speech_" + std::to_string(getpid()) + "/";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir + "save");
    const std::string script = qftest::sourceDir() + "/shell/fixtures/speech_playthrough.txt";
    std::string shots;
    for (auto [name, frame] : {std::pair{"opened", 950}, std::pair{"answered", 1030}, std::pair{"ended", 1190}})
        shots += " --screenshot " + dir + name + ".png@" + std::to_string(frame);
    const std::string out = dir + "log.txt";
    const std::string cmd = "SDL_AUDIODRIVER=dummy " + qftest::quenfellExe() +
                            " --headless --frames 1200 --fixed-dt 16 --seed 1 --save-dir " + dir + "save --input " +
                            script + shots + " > " + out + " 2>&1";
    const int rc = std::system(cmd.c_str());
    std::stringstream log;
    log << std::ifstream(out).rdbuf();
    ASSERT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 0) << log.str();
    auto load = [&](const char* name) {
        Shot s;
        EXPECT_TRUE(qftest::readPngFile(dir + name + ".png", s.w, s.h, s.px)) << name << "\n" << log.str();
        return s;
    };
    Shot opened = load("opened"), answered = load("answered"), ended = load("ended");
    if (opened.px.empty() || answered.px.empty() || ended.px.empty()) return;
    // Opened: the cat's line in the screen's own bubble, above the dim (full white), up
    // and left of the cat; "Who are you?" (index 0) on button 1, "Goodbye" (index 4) on
    // button 4, the key question still disabled, so buttons 2 and 3 stay hidden.
    EXPECT_GT(opened.red(712, 462), 0xF0) << "the dialogue's bubble";
    EXPECT_TRUE(opened.button(110, 432)) << "button 1";
    EXPECT_FALSE(opened.button(110, 506)) << "button 2";
    EXPECT_FALSE(opened.button(110, 580)) << "button 3";
    EXPECT_TRUE(opened.button(110, 654)) << "button 4";
    // Answered: the key question (index 1) takes button 1, the said answer moves to 2.
    EXPECT_GT(answered.red(712, 462), 0xF0) << "the reply";
    EXPECT_TRUE(answered.button(110, 432));
    EXPECT_TRUE(answered.button(110, 506));
    EXPECT_FALSE(answered.button(110, 580));
    EXPECT_TRUE(answered.button(110, 654));
    // Goodbye ended it: no buttons, the hall again.
    for (int y : {432, 506, 654}) EXPECT_FALSE(ended.button(110, y)) << y;
    EXPECT_LT(ended.red(712, 462), 0xF0) << "the screen's bubble went with the screen";
    std::filesystem::remove_all(dir);
}
