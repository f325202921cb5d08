/*
 * Writes small files into a scratch directory and runs them through a store to check the whole
 * path: enqueue collects paths, folders or file URLs, loadQueue hands them to a worker thread, and
 * pumpUntilIdle delivers results and progress on the calling thread. Because of that split, the
 * tests look up assets only after pumping, except where they check that nothing has arrived yet.
 * The fixture gathers log lines, which is how a failed or replaced file is recognised. The last
 * test needs neither files nor a store, as it checks the static name and URL helpers.
 */
#include "platform/assets/AssetStore.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <thread>

#include "platform/audio/Sound.h"
#include "platform/render/Texture.h"
#include "platform/util/Log.h"
#include "platform/util/MainThread.h"
#include "support/ArchiveHelpers.h"
#include "support/TempDir.h"
#include "support/TestPaths.h"

namespace fs = std::filesystem;
using platform::AssetStore;

namespace {

class AssetStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The directory carries the name of the running test, so tests do not meet each other's
        // files.
        scratch = std::make_unique<qftest::TempDir>(
            "assetstore_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        dir = scratch->path();
        fs::create_directories(dir / "config" / "deep");
        // The sink captures this fixture, so it has to be removed in TearDown, while the vector it
        // appends to still exists.
        sink = platform::Log::addSink([this](std::string_view line) { logged.emplace_back(line); });
    }
    void TearDown() override { platform::Log::removeSink(sink); }
    // Takes a path relative to the scratch directory and creates missing parents first, since
    // opening a file in a folder that does not exist would fail. The stream is a temporary, so the
    // data is flushed and the file closed by the end of the statement, before a store can read it.
    void write(const fs::path& rel, const std::string& data) {
        fs::create_directories((dir / rel).parent_path());
        std::ofstream(dir / rel, std::ios::binary) << data;
    }
    // Both parts must occur in the same line; two lines holding one part each do not count.
    bool loggedContaining(const std::string& a, const std::string& b = "") const {
        for (const auto& l : logged)
            if (l.find(a) != std::string::npos && l.find(b) != std::string::npos) return true;
        return false;
    }
    std::unique_ptr<qftest::TempDir> scratch;
    fs::path dir;
    std::size_t sink = 0;
    std::vector<std::string> logged;
};

}  // namespace

TEST_F(AssetStoreTest, LoadsFoldersFilesAndUrlsByNameAndReportsRisingProgress) {
    write("config/Config.xml", "<root a=\"1\"/>");
    // The colour is given as RGBA, so red is 0x10 and alpha 0x80, the two numbers behind the
    // premultiplied value checked below.
    write("config/deep/splash1.png", qftest::pngOf(3, 2, 0x10204080));
    write("config/deep/click.mp3", "MP3DATA");
    write("config/notes.txt", "plain");
    write("other dir/Locale.xml", "<Locale/>");
    AssetStore store;
    store.enqueue((dir / "config").string());
    // The folder on disk has a space in its name, so this file is found only if %20 is decoded.
    store.enqueue("file://" + (dir / "other%20dir/Locale.xml").string());
    store.enqueue((dir / "missing.xml").string());
    std::vector<double> ratios;
    store.loadQueue([&](double r) { ratios.push_back(r); });
    // Nothing arrives from inside the call.
    EXPECT_TRUE(ratios.empty());
    // The queue has been handed over, but results become visible only through the pump that
    // follows.
    EXPECT_EQ(store.getXml("Config"), nullptr);
    ASSERT_TRUE(store.pumpUntilIdle());

    // One report per file: four from the config folder and its subfolder, then Locale.xml and
    // missing.xml. The file that cannot be read counts as well, otherwise the ratio would stop at
    // 5/6.
    ASSERT_EQ(ratios.size(), 6u);
    for (std::size_t i = 1; i < ratios.size(); ++i) EXPECT_GT(ratios[i], ratios[i - 1]);
    EXPECT_DOUBLE_EQ(ratios.back(), 1.0);
    ASSERT_NE(store.getXml("Config"), nullptr);
    EXPECT_STREQ(store.getXml("Config")->child("root").attribute("a").value(), "1");
    EXPECT_NE(store.getXml("Locale"), nullptr);
    auto tex = store.getTexture("splash1");
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(tex->pixelWidth(), 3);
    // Premultiplied on load: 0x10 * 0x80 / 255 rounds to 8.
    EXPECT_EQ(tex->pixels()[0], 8);
    ASSERT_NE(store.getSound("click"), nullptr);
    EXPECT_EQ(std::string(store.getSound("click")->begin(), store.getSound("click")->end()), "MP3DATA");
    EXPECT_NE(store.getBytes("notes"), nullptr);
    // An unknown name gives null rather than an error.
    EXPECT_EQ(store.getTexture("nothing"), nullptr);
    EXPECT_TRUE(loggedContaining("missing.xml"));
}

TEST_F(AssetStoreTest, FailuresStillEndAtOneAndAreLogged) {
    write("bad.xml", "<open>");
    write("bad.png", "not a picture");
    AssetStore store;
    store.enqueue((dir / "bad.xml").string());
    store.enqueue((dir / "bad.png").string());
    std::vector<double> ratios;
    store.loadQueue([&](double r) { ratios.push_back(r); });
    ASSERT_TRUE(store.pumpUntilIdle());
    // Guards the call to back() below, which is undefined on an empty vector.
    ASSERT_FALSE(ratios.empty());
    EXPECT_DOUBLE_EQ(ratios.back(), 1.0);
    EXPECT_TRUE(loggedContaining("bad.xml"));
    EXPECT_TRUE(loggedContaining("bad.png"));
    EXPECT_EQ(store.getXml("bad"), nullptr);

    AssetStore empty;
    ratios.clear();
    empty.loadQueue([&](double r) { ratios.push_back(r); });
    ASSERT_TRUE(empty.pumpUntilIdle());
    // With nothing queued there is no file to report on, yet the callback still runs exactly once
    // with 1.0, so a caller waiting for completion is not left hanging.
    EXPECT_EQ(ratios, std::vector<double>{1.0});
}

TEST_F(AssetStoreTest, NoDoctypeOrEntityExpansion) {
    write("evil.xml", "<!DOCTYPE r [<!ENTITY e SYSTEM \"file:///etc/passwd\"><!ENTITY x \"boom\">]><r>&x;&amp;</r>");
    AssetStore store;
    store.enqueue((dir / "evil.xml").string());
    store.loadQueue(nullptr);
    ASSERT_TRUE(store.pumpUntilIdle());
    auto doc = store.getXml("evil");
    // The document must still load: the DOCTYPE is passed over, not treated as a parse error.
    ASSERT_NE(doc, nullptr);
    std::string text = doc->child("r").text().get();
    // The entity x would put "boom" into the text if it were expanded, and "root:" would show that
    // the external file had been read.
    EXPECT_EQ(text.find("boom"), std::string::npos);
    EXPECT_EQ(text.find("root:"), std::string::npos);
}

TEST_F(AssetStoreTest, LaterFileReplacesEarlierAndRemovalKeepsHandedOutAssets) {
    write("a/pic.png", qftest::pngOf(1, 1, 0xff0000ff));
    write("b/pic.png", qftest::pngOf(2, 2, 0x00ff00ff));
    write("a/click.wav", "one");
    AssetStore store;
    store.enqueue((dir / "a").string());
    store.enqueue((dir / "b").string());
    store.loadQueue(nullptr);
    ASSERT_TRUE(store.pumpUntilIdle());
    auto pic = store.getTexture("pic");
    ASSERT_NE(pic, nullptr);
    // Both folders hold a pic.png, which gives the same asset name. The one from b, enqueued last,
    // is two pixels wide and wins over the one-pixel picture from a.
    EXPECT_EQ(pic->pixelWidth(), 2);
    EXPECT_TRUE(loggedContaining("replaced", "pic"));

    // Counted while pic still holds the texture. Removal from the store must not destroy it; only
    // the reset of this last holder brings the count down by one.
    long live = platform::Texture::liveCount();
    EXPECT_TRUE(store.removeTexture("pic"));
    EXPECT_EQ(store.getTexture("pic"), nullptr);
    EXPECT_EQ(pic->pixelWidth(), 2);  // still valid for its holder
    pic.reset();
    EXPECT_EQ(platform::Texture::liveCount(), live - 1);

    auto sound = store.getSound("click");
    EXPECT_TRUE(store.removeSound("click"));
    // The second removal finds nothing and says so, while the bytes fetched earlier stay readable
    // through the shared pointer.
    EXPECT_FALSE(store.removeSound("click"));
    EXPECT_EQ(std::string(sound->begin(), sound->end()), "one");
}

TEST_F(AssetStoreTest, SoundFilesAskedToBeDecodedArriveDecodedFromTheLoadingThread) {
    struct Decoded : platform::Sound {
        std::shared_ptr<platform::SoundChannel> play(double, int, double, double) override { return nullptr; }
        double lengthMs() const override { return 0; }
    };
    write("a/click.mp3", "GOOD");
    write("a/junk.mp3", "JUNK");
    write("a/throws.ogg", "THROW");
    write("a/notes.txt", "plain");
    const auto mainThread = std::this_thread::get_id();
    std::vector<std::string> asked;
    std::vector<std::thread::id> threads;
    // Runs on the loading thread and covers three outcomes: a sound, null with an error text, and
    // an exception. The vectors it fills by reference are read only after pumpUntilIdle has
    // returned.
    auto decoder = [&](const std::string& name, const AssetStore::Bytes& bytes,
                       std::string& error) -> std::shared_ptr<platform::Sound> {
        asked.push_back(name);
        threads.push_back(std::this_thread::get_id());
        std::string text(bytes.begin(), bytes.end());
        if (text == "THROW") throw std::runtime_error("decoder broke");
        if (text == "JUNK") {
            error = "no audio";
            return nullptr;
        }
        return std::make_shared<Decoded>();
    };
    AssetStore store;
    store.enqueue((dir / "a").string());
    // Failure notices go into the same vector as the log lines, so one search for "failed" further
    // down covers both.
    store.loadQueue(nullptr, [&](const std::string& path, const std::string&) { logged.push_back("failed " + path); },
                    decoder);
    ASSERT_TRUE(store.pumpUntilIdle());

    // The text file never reaches the decoder, and the sound files are decoded in the order of
    // their names.
    EXPECT_EQ(asked, (std::vector<std::string>{"click", "junk", "throws"})) << "sound files only, once each";
    for (auto id : threads) EXPECT_NE(id, mainThread);
    struct Case {
        const char* name;
        bool sound;
        const char* error;
    } cases[] = {{"click", true, ""}, {"junk", false, "no audio"}, {"throws", false, "decoder broke"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NE(store.getSound(c.name), nullptr) << "the file is loaded whatever its decoding gave";
        auto decoded = store.getDecodedSound(c.name);
        // The optional tells whether decoding was tried at all; a failed attempt still has a
        // value, with a null sound and the error text. For throws.ogg that text is the message of
        // the exception.
        ASSERT_TRUE(decoded.has_value());
        EXPECT_EQ(decoded->sound != nullptr, c.sound);
        EXPECT_EQ(decoded->error, c.error);
    }
    EXPECT_FALSE(loggedContaining("failed")) << "a file that does not decode is no failed load";
    // No decoding was asked for this file, so there is no entry at all, unlike junk, which has an
    // entry with an error.
    EXPECT_FALSE(store.getDecodedSound("notes").has_value());

    // Loaded again without decoding: the sound of the earlier file does not stay.
    store.enqueue((dir / "a/click.mp3").string());
    store.loadQueue(nullptr);
    ASSERT_TRUE(store.pumpUntilIdle());
    EXPECT_NE(store.getSound("click"), nullptr);
    EXPECT_FALSE(store.getDecodedSound("click").has_value());
    // Removing a sound removes what was decoded of it.
    EXPECT_TRUE(store.removeSound("junk"));
    EXPECT_FALSE(store.getDecodedSound("junk").has_value());
}

TEST_F(AssetStoreTest, StoreDestroyedWhileLoadingDropsItsResults) {
    write("x.xml", "<x/>");
    // Declared outside the block so that it outlives the store; a late callback would then be
    // counted instead of writing to a dead variable.
    int calls = 0;
    {
        AssetStore store;
        store.enqueue((dir / "x.xml").string());
        store.loadQueue([&](double) { ++calls; });
    }
    AssetStore other;
    other.loadQueue(nullptr);  // runs after the first job on the same worker
    // Once this later job has been delivered, the first one has been through the worker too, so a
    // result still addressed to the destroyed store would have shown up by now.
    ASSERT_TRUE(other.pumpUntilIdle());
    EXPECT_EQ(calls, 0);
}

TEST(AssetStoreNames, NamesAndUrls) {
    EXPECT_EQ(AssetStore::assetName("/a/b/Config.xml"), "Config");
    EXPECT_EQ(AssetStore::assetName("sound/music/theme.mp3"), "theme");
    // Only the last extension is cut, and the dot in the folder name plays no part.
    EXPECT_EQ(AssetStore::assetName("a.b/c.tar.gz"), "c.tar");
    EXPECT_EQ(AssetStore::pathOfUrl("file:///x/a%20b.png"), "/x/a b.png");
    // The host part is dropped, while a string without the file scheme, as in the next check,
    // comes back unchanged.
    EXPECT_EQ(AssetStore::pathOfUrl("file://localhost/x"), "/x");
    EXPECT_EQ(AssetStore::pathOfUrl("/plain/path"), "/plain/path");
}
