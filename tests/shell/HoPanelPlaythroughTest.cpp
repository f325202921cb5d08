// The hidden-object panel end to end: a new casual game, the cheat panel into the library,
// and the panel at the bottom listing six kinds and the count, where the hall showed the
// empty drawer.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/ShellRun.h"

namespace {

// Text on the panel's dark ground, white or coloured; the ground itself is a dark brown.
bool light(int rgb) { return ((rgb >> 16) & 0xFF) > 0xB0 && ((rgb >> 8) & 0xFF) > 0x80; }
bool cream(int rgb) { return ((rgb >> 16) & 0xFF) > 0xB0 && ((rgb >> 8) & 0xFF) > 0xB0 && (rgb & 0xFF) > 0xB0; }
bool darkGround(int rgb) { return ((rgb >> 16) & 0xFF) < 0x40 && ((rgb >> 8) & 0xFF) < 0x30 && (rgb & 0xFF) < 0x28; }

}  // namespace

TEST(HoPanelPlaythrough, TheLibraryShowsTheHiddenObjectPanelWithSixKindsAndTheCount) {
    qftest::ScriptedRun run("hopanel");
    const std::string& log = run.log;
    ASSERT_EQ(run.run("hopanel_playthrough.txt", 900, {{"hall", 690}, {"library", 890}}), 0) << log;
    qftest::Screenshot hall, library;
    ASSERT_TRUE(run.load(hall, "hall")) << log;
    ASSERT_TRUE(run.load(library, "library")) << log;
    EXPECT_NE(log.find("[CHEAT] Library load_scene"), std::string::npos) << log;

    // The six entries: two rows of three under the panel's frame, each with its label.
    const int columns[] = {420, 660, 900};
    const int rows[] = {697, 731};
    for (int y : rows)
        for (int x : columns) {
            SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
            EXPECT_GT(library.count(x - 70, y - 12, x + 70, y + 12, light), 40) << "a label in the library";
            // Every listed object can be found from the start: no label in the colour of
            // what cannot be found yet.
            EXPECT_GT(library.count(x - 70, y - 12, x + 70, y + 12, cream), 40) << "in the normal colour";
            EXPECT_EQ(hall.count(x - 70, y - 12, x + 70, y + 12, light), 0) << "the hall's drawer lists nothing";
        }
    // The count of kinds to find, in gold right of the list.
    const auto gold = [](int rgb) { return ((rgb >> 16) & 0xFF) > 0xE0 && ((rgb >> 8) & 0xFF) > 0xC0 && (rgb & 0xFF) < 0xA0; };
    EXPECT_GT(library.count(1170, 690, 1210, 735, gold), 20) << "the counter";
    EXPECT_EQ(hall.count(1170, 690, 1210, 735, gold), 0);
    // The panel's ground between the entries, over the scene.
    EXPECT_TRUE(darkGround(library.at(300, 745))) << std::hex << library.at(300, 745);
    EXPECT_TRUE(darkGround(library.at(1050, 715))) << std::hex << library.at(1050, 715);
    run.remove();
}
