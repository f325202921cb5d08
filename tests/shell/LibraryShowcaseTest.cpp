// The parsed-library showcase through the real executable: it loads the demo content
// and builds its screen without a layer left unconverted.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "support/TestPaths.h"

// Starts the showcase once per language and judges it by its exit code and by the log it writes:
// three lines must be there, and none of the phrases that report a failed load or conversion may
// be.
TEST(LibraryShowcase, BuildsItsScreenFromTheDemoContentInEveryLanguage) {
    for (const char* lang : {"en", "ko"}) {
        std::string log = qftest::binaryDir() + "/showcase_" + lang + "_" + std::to_string(getpid()) + ".log";
        std::string cmd = qftest::quenfellExe() + " --demo-library --headless --window 320x180 --frames 200 --lang " +
                          lang + " --log " + log + " > /dev/null 2>&1";
        int rc = std::system(cmd.c_str());
        EXPECT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 0) << cmd;
        std::ifstream in(log);
        std::stringstream text;
        text << in.rdbuf();
        // The text is already in memory, so the file goes before the checks and a failing one
        // leaves nothing behind.
        std::filesystem::remove(log);
        const std::string s = text.str();
        EXPECT_NE(s.find("Showcase built from showcase.zip"), std::string::npos) << lang << "\n" << s;
        EXPECT_NE(s.find("pixel mask mask_pixel_i_portrait for i_portrait"), std::string::npos) << lang;
        EXPECT_NE(s.find("clip mask mask_mc_stock for mc_stock"), std::string::npos) << lang;
        // An empty or missing log would pass each of these searches, since find returns npos for
        // it too; the required lines above are what fail in that case.
        for (const char* bad : {"not loaded", "cannot load", "PARTICLE LOAD ERROR", "has no texture", "ASSERT FAIL", "no translation",
                                "is not usable", "no descriptor"})
            EXPECT_EQ(s.find(bad), std::string::npos) << lang << ": " << bad << "\n" << s;
    }
}
