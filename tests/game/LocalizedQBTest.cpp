/*
 * Tests how a LocalizedQB finds and loads the picture of the current language from a folder on
 * disk. The fixture points two global constants at a temporary folder, the cases write picture
 * files there, and the loads arrive through the main-thread queue, which has to be pumped. A
 * picture therefore appears only after pumping, so an expectation placed before it sees an empty
 * object.
 */
#include "LocalizedQB.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "Constants.h"
#include "platform/app/Application.h"
#include "platform/util/MainThread.h"
#include "support/LogCapture.h"
#include "support/TestPaths.h"

namespace fs = std::filesystem;

namespace {

class LocalizedQBTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedRoot_ = Constants::EXTERNAL_STORAGE_URL;
        savedLanguage_ = Constants::LANGUAGE;
        // One folder per test process: ctest runs the cases side by side.
        root_ = fs::path(qftest::binaryDir()) / ("localized_" + std::to_string(::getpid()));
        // A process id can come round again, so a folder left by an earlier run is cleared before
        // the new one is made.
        fs::remove_all(root_);
        fs::create_directories(root_ / "locale/de/pics");
        // The closing slash is needed: the picture's path is made by plain appending of
        // "locale/de/pics/...".
        Constants::EXTERNAL_STORAGE_URL = root_.string() + "/";
        Constants::LANGUAGE = "de";
    }
    void TearDown() override {
        Constants::EXTERNAL_STORAGE_URL = savedRoot_;
        Constants::LANGUAGE = savedLanguage_;
        fs::remove_all(root_);
    }
    void picture(const std::string& file, int w, int h) {
        platform::PixelImage img{w, h, std::vector<std::uint8_t>(std::size_t(w * h * 4), 200)};
        ASSERT_TRUE(platform::Application::writePng((root_ / "locale/de/pics" / file).string(), img));
    }
    // Delivers loads until `done` holds (or, without a condition, for a while).
    static void settle(const std::function<bool()>& done = [] { return false; }) {
        // A condition that already holds gives a limit of 0 ms, otherwise it is 300 ms; the
        // default condition is false, so it uses up the whole 300 ms.
        platform::MainThread::pumpUntil(done, std::chrono::milliseconds(done() ? 0 : 300));
    }
    static void settleUntil(const std::function<bool()>& done) {
        platform::MainThread::pumpUntil(done, std::chrono::milliseconds(10000));
    }
    fs::path root_;
    std::string savedRoot_, savedLanguage_;
};

}  // namespace

TEST_F(LocalizedQBTest, LoadsThePictureOfTheLanguageAtTheOrigin) {
    picture("sign.png", 30, 20);
    auto pic = std::make_shared<LocalizedQB>("sign");
    EXPECT_EQ(pic->numChildren(), 0);  // empty until loaded
    settleUntil([&] { return pic->numChildren() > 0; });
    ASSERT_EQ(pic->numChildren(), 1);
    ASSERT_TRUE(pic->texture);
    EXPECT_EQ(pic->textureName, "sign");
    EXPECT_EQ(pic->image->x(), 0);
    EXPECT_EQ(pic->width(), 30);
    pic->dispose();
    EXPECT_EQ(pic->numChildren(), 0);
    EXPECT_FALSE(pic->texture);
}

TEST_F(LocalizedQBTest, CompressedFormFallsBackToThePngAndAMissingPictureStaysEmpty) {
    picture("both.png", 8, 8);
    std::ofstream(root_ / "locale/de/pics/both.atf") << "ATF";
    qftest::LogCapture log;
    EXPECT_EQ(LocalizedQB::picturePath("both"), Constants::EXTERNAL_STORAGE_URL + "locale/de/pics/both.png");
    EXPECT_EQ(log.count("both.atf is not supported"), 1);
    auto both = std::make_shared<LocalizedQB>("both");
    auto missing = std::make_shared<LocalizedQB>("missing");
    settleUntil([&] { return both->numChildren() > 0; });
    // The missing picture gives no sign to wait for, so a fixed time is left for a wrong delivery
    // to show up.
    settle();
    EXPECT_EQ(both->numChildren(), 1);
    EXPECT_EQ(missing->numChildren(), 0);
    EXPECT_FALSE(missing->texture);
    // A picture a language does not have is no fault: nothing is logged for it.
    EXPECT_EQ(log.count("missing"), 0);
}

TEST_F(LocalizedQBTest, DisposedBeforeTheLoadEndsNeverShowsAPicture) {
    picture("late.png", 64, 64);
    auto pic = std::make_shared<LocalizedQB>("late");
    pic->dispose();
    settle();
    EXPECT_EQ(pic->numChildren(), 0);
    EXPECT_FALSE(pic->image);
    // Destroyed outright while loading: nothing is delivered to it either.
    { LocalizedQB gone("late"); }
    // No expectation follows: the case passes if delivering the late result does not touch the
    // destroyed object.
    settle();
}
