// The program shell end to end: the real executable, headless, with a screenshot.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <vector>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "support/PngFile.h"
#include "support/ShellRun.h"
#include "support/TestPaths.h"

namespace {

using Shot = qftest::Screenshot;

}  // namespace

TEST(Shell, HeadlessRunShowsTheProgressFlowerAtTheStageCentre) {
    // Frame 1 is drawn while the flower is up: a fixed-step run delivers the loads on frame 0
    // and the flower leaves 0.05 s of stage time after the queue has completed.
    std::string png = qftest::binaryDir() + "/shell_flower.png";
    // A picture left by an earlier run would let the checks below pass even if this run wrote
    // none, so it goes first.
    std::filesystem::remove(png);
    std::string log;
    // The "@1" after the path picks the frame to capture. The run goes on to frame 30, so the same
    // run also covers the start-up log lines checked at the end.
    ASSERT_EQ(qftest::runQuenfell("--headless --frames 30 --fixed-dt 16 --screenshot " + png + "@1", log), 0) << log;
    int w = 0, h = 0;
    std::vector<std::uint8_t> px;
    // This has to be fatal: `at` below indexes the buffer with no bounds check, and a failed read
    // would leave it nothing to index.
    ASSERT_TRUE(qftest::readPngFile(png, w, h, px)) << log;
    EXPECT_EQ(w, 1366);
    EXPECT_EQ(h, 768);
    // Rows lie one after another at four bytes a pixel, and the fourth byte is dropped to give
    // 0xRRGGBB. The centre (683, 384) is pixel 384 * 1366 + 683 = 525227, so its red byte is at
    // offset 2100908.
    auto at = [&](int x, int y) { const std::uint8_t* p = px.data() + (y * w + x) * 4; return (int(p[0]) << 16) | (int(p[1]) << 8) | p[2]; };
    EXPECT_NE(at(683, 384), 0x000000);  // the flower's heart
    EXPECT_EQ(at(10, 10), 0x000000);    // the black background
    EXPECT_NE(log.find("SIZE 1366 x 768"), std::string::npos) << log;
    EXPECT_NE(log.find("Starting game"), std::string::npos) << log;
}

TEST(Shell, AMissingApplicationFolderExitsNonZeroNamingIt) {
    std::string out;
    EXPECT_NE(qftest::runQuenfell("--headless --frames 1 --app-dir /nonexistent/quenfell-app", out), 0);
    EXPECT_NE(out.find("/nonexistent/quenfell-app"), std::string::npos) << out;
}

// Each refusal is checked twice, by exit code and by message, so a run that fails for some other
// reason does not count as the right refusal.
TEST(Shell, BadOptionsExitNonZeroWithAMessage) {
    // Special files as input scripts: a FIFO with no writer, an endless device, a folder.
    const std::string fifo = qftest::binaryDir() + "/shell_fifo_" + std::to_string(getpid());
    // The process id keeps test processes that share the build folder from using each other's
    // special files.
    const std::string folder = qftest::binaryDir() + "/shell_folder_" + std::to_string(getpid());
    // mkfifo fails when the path already exists, and process ids come round again, so a leftover
    // has to go first.
    std::filesystem::remove(fifo);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_directories(folder);
    // One headless frame bounds the run should the script be accepted after all.
    auto input = [](const std::string& path) { return "--input " + path + " --headless --frames 1"; };
    // The path comes twice, once from the prefix and once from the reason: "Bad input script
    // /dev/zero: /dev/zero is not a regular file". The folder's case below matches only the prefix
    // and leaves the reason open.
    auto refused = [](const std::string& path) { return "Bad input script " + path + ": " + path + " is not a regular file"; };
    struct Case {
        std::string args;
        std::string message;
    } cases[] = {
        {"--frobnicate", "unknown option '--frobnicate'"},
        {"--frames x", "--frames needs a whole number"},
        {"--window 10", "bad --window value"},
        {"--fixed-dt -3", "--fixed-dt needs milliseconds"},
        {"--input /nonexistent/script.txt --headless --frames 1", "cannot read /nonexistent/script.txt"},
        {input(fifo), refused(fifo)},
        {input("/dev/zero"), refused("/dev/zero")},
        {input(folder), "Bad input script " + folder + ": "},
    };
    // The checks inside do not abort the test, so one bad case does not hide the rest, and the
    // special files are still removed after the loop.
    for (const auto& c : cases) {
        std::string out;
        EXPECT_NE(qftest::runQuenfell(c.args, out), 0) << c.args;
        EXPECT_NE(out.find(c.message), std::string::npos) << c.args << " printed: " << out;
    }
    std::filesystem::remove(fifo);
    std::filesystem::remove(folder);
}

TEST(Shell, HelpListsTheOptionsAndSucceeds) {
    std::string out;
    EXPECT_EQ(qftest::runQuenfell("--help", out), 0);
    for (const char* opt : {"--app-dir", "--assets", "--save-dir", "--lang", "--window", "--fullscreen",
                            "--headless", "--frames", "--fixed-dt", "--screenshot", "--input", "--log"})
        EXPECT_NE(out.find(opt), std::string::npos) << opt;
}

TEST(Shell, WithoutADisplayAWindowedRunSaysSoAndPointsAtHeadless) {
    // `env -u` drops the variables for the child alone. SDL_VIDEODRIVER goes too, since it could
    // select a driver that needs no display, and then the run would not fail.
    std::string out;
    // No X11 or Wayland, and no video driver picked by hand.
    EXPECT_NE(qftest::runQuenfell("--frames 1", out, "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "), 0);
    EXPECT_NE(out.find("No display"), std::string::npos) << out;
    EXPECT_NE(out.find("--headless"), std::string::npos) << out;
}

TEST(Shell, TapsSkipBothSplashesAndTheIntroAndEscapeAsksBeforeLeaving) {
    qftest::ScriptedRun run("launch");
    const std::string& dir = run.dir();
    // A reference, not a copy: it is bound before the run, yet the failure messages below must
    // print what the run logged.
    const std::string& log = run.log;
    // Frames count from 0, so 539 is the last one a run of 540 draws.
    ASSERT_EQ(run.run("launch_playthrough.txt", 540,
                      {{"studio", 110}, {"intro", 240}, {"menu", 370}, {"named", 470}, {"exit", 539}}),
              0)
        << log;
    // A fatal assertion cannot be used here because it returns void from a lambda that must return
    // a Shot. A failed load is recorded and comes back with empty pixels.
    auto load = [&](const char* name) {
        Shot s;
        EXPECT_TRUE(s.load(dir + name)) << name << "\n" << log;
        return s;
    };
    Shot studio = load("studio.png"), intro = load("intro.png"), menu = load("menu.png"), named = load("named.png"),
         exit = load("exit.png");
    // The failures are already recorded by `load`; this only keeps the probes below off empty
    // pictures.
    if (studio.px.empty() || intro.px.empty() || menu.px.empty() || named.px.empty() || exit.px.empty()) return;
    // Strong red with weak blue means a warm yellow or orange, which tells the sun from a white or
    // grey card.
    const int sun = studio.at(683, 314);  // the studio card's sun (a glint may pass over it)
    EXPECT_TRUE((sun >> 16) > 0xD0 && (sun & 0xFF) < 0xA0) << std::hex << sun;
    EXPECT_GT(intro.brightest(690, 745), 200);         // a subtitle line in the band
    EXPECT_LT(intro.brightest(745, 768), 60);          // below it the band only
    // The mask leaves red in its place, so the bound is red above 0xB0: 0xB12030 becomes 0xB10000
    // and passes, while 0xB0FFFF becomes 0xB00000 and does not.
    EXPECT_GT(menu.at(683, 250) & 0xFF0000, 0xB00000);  // the new-player window's panel
    EXPECT_LT(named.at(683, 250) & 0xFF0000, 0x800000); // gone once a profile is made
    EXPECT_GT(exit.at(683, 250) & 0xFF0000, 0xB00000);  // the exit question
    // A missing file reads as an empty string, so the search below fails in that case too.
    std::ifstream players(dir + "save/players.xml");
    std::stringstream ss;
    ss << players.rdbuf();
    EXPECT_NE(ss.str().find("name=\"PLAYER 1\""), std::string::npos) << ss.str();
    std::filesystem::remove_all(dir);
}

TEST(Shell, ANewGameEntersTheHallAndTheLibraryPansAndZooms) {
    qftest::ScriptedRun run("places");
    const std::string& dir = run.dir();
    const std::string& log = run.log;
    ASSERT_EQ(run.run("places_playthrough.txt", 960,
                      {{"offer", 640}, {"hall", 690}, {"library", 830}, {"double", 870}, {"back", 912}, {"pinch", 950}}),
              0)
        << log;
    auto load = [&](const char* name) {
        Shot s;
        EXPECT_TRUE(s.load(dir + name + ".png")) << name << "\n" << log;
        return s;
    };
    // `double` is a keyword, hence `twice` for the picture of that name.
    Shot offer = load("offer"), hall = load("hall"), library = load("library"), twice = load("double"),
         back = load("back"), pinch = load("pinch");
    if (offer.px.empty() || hall.px.empty() || library.px.empty() || twice.px.empty() || back.px.empty() ||
        pinch.px.empty())
        return;
    EXPECT_GT(offer.at(683, 250) >> 16, 0xB0) << "the tutorial offer over the hall";
    EXPECT_LT(hall.at(683, 250) >> 16, 0x80) << "answered";
    EXPECT_GT(hall.at(712, 462) >> 16, 0xF0) << "the cat's bubble, up and left of the cat";
    EXPECT_LT(library.at(20, 300) >> 16, 0x50) << "the library's wall at scale 1";
    // Zoomed, the same screen points show other parts of the scene; back at 1, the
    // same picture as before.
    const std::pair<int, int> points[] = {{20, 300}, {683, 250}, {300, 300}, {1000, 600}};
    // These count the points whose colour differs from the library at scale 1; each comparison
    // adds 0 or 1.
    int zoomedDiffers = 0, pinchDiffers = 0;
    for (auto [x, y] : points) {
        zoomedDiffers += twice.at(x, y) != library.at(x, y);
        pinchDiffers += pinch.at(x, y) != library.at(x, y);
        // Exact equality at every point: a leftover pan or a scale slightly off 1 could shift the
        // picture and show here.
        EXPECT_EQ(back.at(x, y), library.at(x, y)) << x << "," << y;
    }
    // Three of the four points are enough, as one may land on the same colour in both views by
    // chance.
    EXPECT_GE(zoomedDiffers, 3);
    EXPECT_GE(pinchDiffers, 3);
    EXPECT_NE(log.find("[CHEAT] Library load_scene"), std::string::npos) << log;
    std::filesystem::remove_all(dir);
}

TEST(Shell, TheHudShowsOverTheHallAndItsHintClockCountsDownAfterAUse) {
    qftest::ScriptedRun run("hud");
    const std::string& dir = run.dir();
    const std::string& log = run.log;
    ASSERT_EQ(run.run("hud_playthrough.txt", 1260, {{"hall", 1000}, {"clock", 1250}}), 0) << log;
    auto load = [&](const char* name) {
        Shot s;
        EXPECT_TRUE(s.load(dir + name)) << name << "\n" << log;
        return s;
    };
    Shot hall = load("hall.png"), clock = load("clock.png");
    if (hall.px.empty() || clock.px.empty()) return;
    EXPECT_GT(hall.red(50, 50), 0xB0);   // the options button's bars
    EXPECT_LT(hall.red(690, 745), 0x50);  // the drawer's strip at the bottom
    // The same pixel is read in both pictures. Red below 0x60 before the use and above 0xD0 after
    // it shows that the control changed, which a single picture could not.
    EXPECT_LT(hall.red(1262, 705), 0x60);  // the ready hint: blue ring
    EXPECT_GT(clock.red(1262, 705), 0xD0); // recharging: the clock's face
    std::filesystem::remove_all(dir);
}
