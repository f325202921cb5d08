/*
 * Runs archive loads through the asynchronous Library::load and one through the immediate
 * Library::loadNow, checking when the outcome arrives and what the library then holds. Each load
 * reports through a success or a failure callback that writes to locals captured by reference.
 * Those callbacks run while MainThread::pumpUntil turns, so the locals must live until it returns.
 */
#include <gtest/gtest.h>

#include "platform/anim/Library.h"
#include "platform/anim/Movie.h"
#include "platform/util/MainThread.h"
#include "support/LibraryFixtures.h"

using namespace platform;
using namespace platform::anim;

TEST(LibraryLoad, ResultArrivesLaterOnTheMainThread) {
    struct Case {
        float contentScale;
        float textureScale;
    } cases[] = {{1, 1}, {1.5f, 1}, {2, 2}, {4, 2}};
    for (const Case& c : cases) {
        std::shared_ptr<Library> loaded;
        std::string failure;
        bool done = false;
        Library::load(
            qftest::libraryFixture("basic"), c.contentScale,
            [&](std::shared_ptr<Library> lib) { loaded = std::move(lib), done = true; },
            [&](const std::string& why) { failure = why, done = true; });
        EXPECT_FALSE(done);  // never from inside the call
        ASSERT_TRUE(MainThread::pumpUntil([&] { return done; }));
        ASSERT_NE(loaded, nullptr) << failure;
        // The texture scale need not equal the requested content scale: 1.5 gives 1 and 4 gives 2.
        // The width stays 40 at either texture scale.
        EXPECT_FLOAT_EQ(loaded->getImageTexture("red_box")->scale(), c.textureScale);
        EXPECT_FLOAT_EQ(loaded->getImageTexture("red_box")->width(), 40);
        auto scene = loaded->createMovie("mc_scene");
        EXPECT_EQ(scene->numFrames(), 12);
        EXPECT_EQ(loaded->imageSymbols(), (std::vector<std::string>{"blue_ball", "red_box", "sign"}));
    }

    // A file:// URL names the same file.
    std::string error;
    EXPECT_NE(Library::loadNow("file://" + qftest::libraryFixture("basic"), 1, error), nullptr) << error;

    // Paths that are no archive fail with their name; a folder opens as a stream but must not be read as one.
    for (std::string path : {qftest::binaryDir() + "/no-such-library.zip", qftest::binaryDir() + "/fixtures/libraries"}) {
        bool failed = false;
        std::string reason;
        Library::load(path, 1, [](std::shared_ptr<Library>) { FAIL(); },
                      [&](const std::string& why) { failed = true, reason = why; });
        ASSERT_TRUE(MainThread::pumpUntil([&] { return failed; })) << path;
        // The reason must contain the path as it was passed in, so the log tells which load
        // failed.
        EXPECT_NE(reason.find(path), std::string::npos) << reason;
    }
}
