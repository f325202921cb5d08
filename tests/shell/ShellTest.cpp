// The program shell end to end: the real executable, headless, with a screenshot.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "support/PngFile.h"
#include "support/TestPaths.h"

namespace {

int runQuenfell(const std::string& args, std::string* output = nullptr) {
    // Tests run in parallel processes: the name must be unique per process and call.
    static int calls = 0;
    std::string out = qftest::binaryDir() + "/shell_out_" + std::to_string(getpid()) + "_" +
                      std::to_string(++calls) + ".txt";
    std::string cmd = qftest::quenfellExe() + " " + args + " > " + out + " 2>&1";
    int rc = std::system(cmd.c_str());
    if (output) {
        std::ifstream f(out);
        std::stringstream ss;
        ss << f.rdbuf();
        *output = ss.str();
    }
    std::filesystem::remove(out);
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

}  // namespace

TEST(Shell, HeadlessRunWritesABlackStageScreenshot) {
    std::string png = qftest::binaryDir() + "/shell_black.png";
    std::filesystem::remove(png);
    std::string log;
    ASSERT_EQ(runQuenfell("--headless --frames 30 --fixed-dt 16 --screenshot " + png, &log), 0) << log;
    int w = 0, h = 0;
    std::vector<std::uint8_t> px;
    ASSERT_TRUE(qftest::readPngFile(png, w, h, px)) << log;
    EXPECT_EQ(w, 1366);
    EXPECT_EQ(h, 768);
    bool black = true;
    for (int i = 0; i < w * h * 4; i += 4) black = black && px[i] == 0 && px[i + 1] == 0 && px[i + 2] == 0;
    EXPECT_TRUE(black);
    EXPECT_NE(log.find("Starting game"), std::string::npos) << log;
}

TEST(Shell, BadOptionsExitNonZeroWithAMessage) {
    // Special files as input scripts: a FIFO with no writer, an endless device, a folder.
    const std::string fifo = qftest::binaryDir() + "/shell_fifo_" + std::to_string(getpid());
    const std::string folder = qftest::binaryDir() + "/shell_folder_" + std::to_string(getpid());
    std::filesystem::remove(fifo);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_directories(folder);
    auto input = [](const std::string& path) { return "--input " + path + " --headless --frames 1"; };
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
    for (const auto& c : cases) {
        std::string out;
        EXPECT_NE(runQuenfell(c.args, &out), 0) << c.args;
        EXPECT_NE(out.find(c.message), std::string::npos) << c.args << " printed: " << out;
    }
    std::filesystem::remove(fifo);
    std::filesystem::remove(folder);
}

TEST(Shell, HelpListsTheOptionsAndSucceeds) {
    std::string out;
    EXPECT_EQ(runQuenfell("--help", &out), 0);
    for (const char* opt : {"--app-dir", "--assets", "--save-dir", "--lang", "--window", "--fullscreen",
                            "--headless", "--frames", "--fixed-dt", "--screenshot", "--input", "--log"})
        EXPECT_NE(out.find(opt), std::string::npos) << opt;
}
