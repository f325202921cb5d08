// qf-libgen: same bytes for the same description, readable pictures, clear failures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <sys/wait.h>

#include "platform/anim/Library.h"
#include "support/LibraryFixtures.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using namespace platform;

namespace {

// Runs qf-libgen and qf-libview as child processes through the shell and judges them by exit
// status, by what they print and by the files they leave behind. Output streams are redirected to
// files that readAll takes in whole; a file that cannot be opened reads as an empty string, so
// existence or status is checked separately where it matters. The picture test also loads a
// generated library in this process and samples single atlas pixels through pixel().
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Returns the raw status of std::system, not the tool's exit code, so callers compare it with 0
// alone. The arguments go into the shell command unquoted and must hold no spaces.
int libgen(const std::string& desc, const std::string& out, const std::string& errFile) {
    std::string cmd = std::string(QF_BUILD_DIR) + "/qf-libgen " + desc + " " + out + " 2>" + errFile;
    return std::system(cmd.c_str());
}

// Premultiplied RGBA of an image symbol's pixel, in its own pixels.
std::array<int, 4> pixel(const Texture& t, int x, int y) {
    // The region is in the library's own units, so its origin is multiplied by the scale, while x
    // and y are already pixels. At scale 2, a region starting at 10 puts pixel 79 in atlas column
    // 99.
    Rect r = t.regionInRoot();
    float s = t.scale();
    // The row stride is the width of the whole atlas, not of the symbol. Nothing checks x and y: a
    // value past the symbol reads its neighbour.
    std::size_t at = (std::size_t(r.y * s + y) * t.pixelWidth() + std::size_t(r.x * s + x)) * 4;
    const auto& p = t.pixels();
    return {p[at], p[at + 1], p[at + 2], p[at + 3]};
}

}  // namespace

TEST(Libgen, DeterministicOutputAndDrawnPrimitives) {
    const qftest::TempDir scratch("libgen");
    const std::string dir = scratch.path().string();
    std::string desc = qftest::sourceDir() + "/fixtures/libraries/basic.json";
    ASSERT_EQ(libgen(desc, dir + "/again.zip", dir + "/err_same.txt"), 0) << readAll(dir + "/err_same.txt");
    EXPECT_EQ(readAll(dir + "/again.zip"), readAll(qftest::libraryFixture("basic")));

    std::string error;
    auto lib = anim::Library::loadNow(qftest::libraryFixture("basic"), 1, error);
    ASSERT_NE(lib, nullptr) << error;
    auto box = lib->getImageTexture("red_box");
    EXPECT_EQ(pixel(*box, 20, 15), (std::array<int, 4>{255, 0, 0, 255}));
    EXPECT_EQ(pixel(*box, 0, 0), (std::array<int, 4>{255, 0, 0, 255}));
    auto ball = lib->getImageTexture("blue_ball");
    EXPECT_EQ(pixel(*ball, 10, 10), (std::array<int, 4>{0, 0, 255, 255}));
    // Alpha alone tells that the pixel was left undrawn.
    EXPECT_EQ(pixel(*ball, 0, 0)[3], 0);     // outside the circle
    // Red tells the white outline from the blue fill, whose red is 0.
    EXPECT_EQ(pixel(*ball, 10, 0)[0], 255);  // the white outline
    auto sign = lib->getImageTexture("sign");
    auto top = pixel(*sign, 60, 2), bottom = pixel(*sign, 60, 21);
    EXPECT_GT(top[1], bottom[1]);  // the gradient darkens downwards
    EXPECT_EQ(pixel(*sign, 0, 0)[3], 0);  // the rounded corner is cut
    // Counts dark pixels in a window of 22 by 15, 330 in all, rather than comparing letter shapes.
    // The window must stay on the opaque part of the sign, since a transparent premultiplied pixel
    // has red 0 and would count as dark.
    int darkText = 0;
    for (int x = 22; x < 44; ++x)
        for (int y = 4; y < 19; ++y)
            if (pixel(*sign, x, y)[0] < 80) ++darkText;
    EXPECT_GT(darkText, 20);
    // The @2x group holds the same symbols at twice the pixels.
    auto lib2 = anim::Library::loadNow(qftest::libraryFixture("basic"), 2, error);
    ASSERT_NE(lib2, nullptr) << error;
    // The region keeps its size of 40 units at both scales; only the pixels behind it double.
    EXPECT_EQ(lib2->getImageTexture("red_box")->regionInRoot().width * 2, 80);
    // The last pixel of the 80 by 60 box, which also shows that the region's origin is scaled
    // correctly.
    EXPECT_EQ(pixel(*lib2->getImageTexture("red_box"), 79, 59), (std::array<int, 4>{255, 0, 0, 255}));
}

TEST(Libgen, BadDescriptionsFailWithAReason) {
    const qftest::TempDir scratch("libgen");
    const std::string dir = scratch.path().string();
    struct Case {
        const char* json;
        const char* reason;
    } cases[] = {
        {R"({"images": [{"symbol": "a", "size": [4, 4], "draw": [{"type": "star"}]}]})", "unknown shape type \"star\""},
        {R"({"images": [{"symbol": "a", "size": [4, 4], "draw": [{"type": "rect", "rect": [0, 0, 4, 4], "fill": "red"}]}]})", "colour \"red\""},
        {R"({"movies": [{"id": "m", "layers": [{"name": "l", "keyframes": [{"index": 0, "duration": 1, "ref": "nothing"}]}]}]})", "ref \"nothing\""},
        {R"({"movies": [{"id": "m", "layers": [{"name": "l", "keyframes": [{"index": 0}]}]}]})", "\"duration\""},
        {R"({"images": [{"symbol": "a", "size": [5000, 4]}]})", "larger than the atlas"},
        {R"([1, 2])", "not a JSON object"},
        // Settings that would make the packer write outside its atlas, or the canvas take all memory.
        {R"({"padding": -100, "images": [{"symbol": "a", "size": [4, 4]}, {"symbol": "b", "size": [4, 4]}]})", "\"padding\""},
        {R"({"atlasSize": 0})", "\"atlasSize\""},
        {R"({"images": [{"symbol": "a", "size": [1e9, 4]}]})", "larger than any atlas"},
    };
    int i = 0;
    for (const Case& c : cases) {
        std::string desc = dir + "/bad" + std::to_string(i) + ".json";
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the tool starts.
        std::ofstream(desc) << c.json;
        // The counter moves on here, after its second use, so that a case's description and output
        // share a number.
        std::string out = dir + "/bad" + std::to_string(i++) + ".zip";
        fs::remove(out);
        EXPECT_NE(libgen(desc, out, dir + "/err.txt"), 0) << c.json;
        std::string err = readAll(dir + "/err.txt");
        // A crash would give a nonzero status too; the expected words show that the tool refused
        // the description for the right reason.
        EXPECT_NE(err.find(c.reason), std::string::npos) << err;
        EXPECT_FALSE(fs::exists(out));
    }
}

// Help asked for is not an error; wrong usage is. Both tools answer alike.
TEST(Tools, HelpExitsZeroWithUsageAndWrongUsageExitsTwo) {
    std::string dir = qftest::binaryDir() + "/libgen";
    fs::create_directories(dir);
    struct Case {
        const char* args;
        int status;
        const char* out;  // where the usage line goes
    } cases[] = {
        {"qf-libgen --help", 0, "stdout"},
        {"qf-libgen -h", 0, "stdout"},
        {"qf-libgen", 2, "stderr"},
        {"qf-libgen one.json", 2, "stderr"},
        {"qf-libgen a.json b.zip extra", 2, "stderr"},
        {"qf-libview --help", 0, "stdout"},
        {"qf-libview lib.zip --help", 0, "stdout"},
        {"qf-libview", 2, "stderr"},
        {"qf-libview lib.zip", 2, "stderr"},
        {"qf-libview lib.zip sym --bogus 1", 2, "stderr"},
    };
    for (const Case& c : cases) {
        // The redirections empty both files before the tool runs, so no text from the case before
        // can satisfy a check.
        std::string cmd = std::string(QF_BUILD_DIR) + "/" + c.args + " >" + dir + "/stdout.txt 2>" + dir + "/stderr.txt";
        int raw = std::system(cmd.c_str());
        // The exit code has a meaning only if the process ended by itself and not by a signal.
        ASSERT_TRUE(WIFEXITED(raw)) << c.args;
        EXPECT_EQ(WEXITSTATUS(raw), c.status) << c.args;
        std::string other = std::string(c.out) == "stdout" ? "stderr" : "stdout";
        // Searching backwards from position 0 can match at the very start only, so the usage line
        // must come first in its stream.
        EXPECT_EQ(readAll(dir + "/" + c.out + ".txt").rfind("usage: ", 0), 0u) << c.args;
        EXPECT_EQ(readAll(dir + "/" + other + ".txt").find("usage: "), std::string::npos) << c.args;
    }
}
