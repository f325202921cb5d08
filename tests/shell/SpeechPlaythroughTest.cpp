// The cat's dialogue in the hall through the real executable, headless: the bubble over
// the screen's dim, the answer buttons as the slot rule places them, and the end.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/ShellRun.h"

namespace {

int red(int rgb) { return (rgb >> 16) & 0xFF; }
// The answer buttons are purple: more blue than red. The dimmed scene is not.
bool button(const qftest::Screenshot& s, int x, int y) {
    const int c = s.at(x, y);
    return (c & 0xFF) > red(c) + 0x10;
}

}  // namespace

TEST(SpeechPlaythrough, TheCatsDialogueShowsItsLineAndAnswersAndEndsOnGoodbye) {
    qftest::ScriptedRun run("speech");
    const std::string& dir = run.dir();
    const std::string& log = run.log;
    ASSERT_EQ(run.run("speech_playthrough.txt", 1200, {{"opened", 950}, {"answered", 1030}, {"ended", 1190}}), 0)
        << log;
    qftest::Screenshot opened, answered, ended;
    ASSERT_TRUE(opened.load(dir + "opened.png")) << log;
    ASSERT_TRUE(answered.load(dir + "answered.png")) << log;
    ASSERT_TRUE(ended.load(dir + "ended.png")) << log;
    // Opened: the cat's line in the screen's own bubble, above the dim (full white), up
    // and left of the cat; "Who are you?" (index 0) on button 1, "Goodbye" (index 4) on
    // button 4, the key question still disabled, so buttons 2 and 3 stay hidden.
    EXPECT_GT(red(opened.at(712, 462)), 0xF0) << "the dialogue's bubble";
    EXPECT_TRUE(button(opened, 110, 432)) << "button 1";
    EXPECT_FALSE(button(opened, 110, 506)) << "button 2";
    EXPECT_FALSE(button(opened, 110, 580)) << "button 3";
    EXPECT_TRUE(button(opened, 110, 654)) << "button 4";
    // Answered: the key question (index 1) takes button 1, the said answer moves to 2.
    EXPECT_GT(red(answered.at(712, 462)), 0xF0) << "the reply";
    EXPECT_TRUE(button(answered, 110, 432));
    EXPECT_TRUE(button(answered, 110, 506));
    EXPECT_FALSE(button(answered, 110, 580));
    EXPECT_TRUE(button(answered, 110, 654));
    // Goodbye ended it: no buttons, the hall again.
    for (int y : {432, 506, 654}) EXPECT_FALSE(button(ended, 110, y)) << y;
    EXPECT_LT(red(ended.at(712, 462)), 0xF0) << "the screen's bubble went with the screen";
    std::filesystem::remove_all(dir);
}
