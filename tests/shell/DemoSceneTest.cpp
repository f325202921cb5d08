// The renderer's showcase through the real executable: what --screenshot shows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include <unistd.h>

#include "support/GoldenImage.h"
#include "support/PngFile.h"
#include "support/TestPaths.h"

namespace {

// Runs the executable for 30 frames at a fixed step and hands back the screenshot it wrote,
// decoded. The test first holds a default run against the golden picture, then uses that same run
// as the reference for a second one in a 4:3 window.
platform::PixelImage runDemo(const std::string& extra, const std::string& tag) {
    std::string png = qftest::binaryDir() + "/demo_" + tag + "_" + std::to_string(getpid()) + ".png";
    std::string log = png + ".log";
    std::filesystem::remove(png);
    std::string cmd = qftest::quenfellExe() + " --demo-scene --headless --frames 30 --fixed-dt 16 --screenshot " +
                      png + " " + extra + " > " + log + " 2>&1";
    int rc = std::system(cmd.c_str());
    // ASSERT needs a function returning void, so a failed run is only recorded here and the code
    // goes on to the reading and the removal of both files.
    EXPECT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 0) << cmd;
    platform::PixelImage img;
    qftest::readPngFile(png, img.width, img.height, img.rgba);
    std::filesystem::remove(png);
    std::filesystem::remove(log);
    return img;
}

TEST(DemoScene, ScreenshotShowsTheStageAtItsLogicalSizeWhateverTheWindow) {
    auto wide = runDemo("", "wide");
    ASSERT_EQ(wide.width, 1366);
    ASSERT_EQ(wide.height, 768);
    EXPECT_TRUE(qftest::matchesGoldenFile(qftest::sourceDir() + "/shell/golden/demo_scene.png", "demo_scene", wide));
    // A 4:3 window crops the stage on screen, but the stage picture stays whole.
    auto narrow = runDemo("--window 1024x768", "narrow");
    ASSERT_EQ(narrow.width, 1366);
    // Exact equality, with no tolerance. EXPECT_TRUE keeps the contents of two pictures of 1366 x
    // 768 pixels out of the failure message.
    EXPECT_TRUE(narrow.rgba == wide.rgba);
}

}  // namespace
