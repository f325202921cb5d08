// Sound channels against a recording backend: every play, stop and volume change of
// the mixer is written down, and the test ends instances by hand.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include "Constants.h"
#include "Core/EngineVars.h"
#include "Core/SoundManager.h"
#include "platform/anim/AnimationClock.h"
#include "platform/util/MainThread.h"
#include "support/LogCapture.h"

namespace {

// A channel without audio. The manager's calls only change plain fields, which the tests read
// back, and the position moves only when a test sets it.
struct FakeChannel : platform::SoundChannel {
    std::string sound;
    double startMs = 0;
    int repetitions = 0;
    double vol = 0;
    double panning = 0;
    double at = 0;
    bool stopped = false;
    std::function<void()> onEnd;
    double position() const override { return at; }
    // Stopping does not call onEnd, so a sound cut by the manager is never mistaken for one that
    // played out. Only end() reports that.
    void stop() override { stopped = true; }
    bool isPlaying() const override { return !stopped; }
    double volume() const override { return vol; }
    void setVolume(double v) override { vol = v; }
    double pan() const override { return panning; }
    void setPan(double p) override { panning = p; }
    void setOnEnd(std::function<void()> fn) override { onEnd = std::move(fn); }
    // The instance plays out.
    void end() {
        // The channel counts as stopped before the callback runs, so the manager sees a finished
        // instance. The callback is called through a copy, because it may replace or clear onEnd
        // while it is still running.
        stopped = true;
        if (auto fn = onEnd) fn();
    }
};

// Every instance of every sound, in the order started.
std::vector<std::shared_ptr<FakeChannel>> g_plays;

// Each play() makes a new FakeChannel from the arguments it was given and appends it to g_plays.
// Tests can therefore tell a restart or a resume from an untouched instance by the count and by
// comparing pointers.
struct FakeSound : platform::Sound {
    std::string name;
    explicit FakeSound(std::string n) : name(std::move(n)) {}
    std::shared_ptr<platform::SoundChannel> play(double startMs, int repetitions, double volume, double pan) override {
        auto c = std::make_shared<FakeChannel>();
        c->sound = name;
        c->startMs = startMs;
        c->repetitions = repetitions;
        c->vol = volume;
        c->panning = pan;
        g_plays.push_back(c);
        return c;
    }
    double lengthMs() const override { return 1000; }
};

// Gives each test a temporary sound folder, its own store and two separate clocks, and puts the
// manager singleton back to its test state before and after. The sound maker is replaced, so the
// files' contents do not matter, only whether they exist and what they are called.
class SoundManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "qf-sound-XXXXXX").string();
        // mkdtemp writes the final name over the X characters in place, so the pattern has to be a
        // writable string and root is copied from it only afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        // The folder and file name passed to playSoundWithFileName resolve below root/sound, for
        // example "music" and "sc_hall.mp3" to root/sound/music/sc_hall.mp3.
        for (const char* f : {"music/musix_main_menu.mp3", "music/ch1_theme.mp3", "music/sc_hall.mp3",
                              "music/sc_library.mp3", "voice/intro_1.mp3", "voice/intro_2.mp3",
                              "fx/gen_ho_found_2.mp3", "fx/click.mp3"}) {
            std::filesystem::create_directories(std::filesystem::path(root + "/sound/" + f).parent_path());
            std::ofstream(root + "/sound/" + f) << "not really " << f;
        }
        savedUrl = Constants::EXTERNAL_STORAGE_URL;
        Constants::EXTERNAL_STORAGE_URL = root + "/";
        savedClock = EngineVars::interfaceJuggler;
        // Waiting requests are timed by this clock and volume tweens by the framework clock.
        // Keeping the two apart lets a test show which one drives a behaviour.
        EngineVars::interfaceJuggler = interfaceClock;
        g_plays.clear();
        sm().resetForTests();
        sm().useAssetStore(&store);
        sm().useFrameworkClock(frameworkClock);
        // The maker is called on a loading thread and captures the fixture. The counts in decodes
        // are read only after the load has been pumped to its end, and the name it receives is the
        // file name without folder and extension.
        sm().setSoundMaker([this](const std::string& name, const platform::AssetStore::Bytes&) {
            ++decodes[name];
            return std::make_shared<FakeSound>(name);
        });
    }
    void TearDown() override {
        sm().resetForTests();
        // Runs main thread work that is still queued while the fixture's store, clocks and files
        // exist, so that it cannot spill over into the next test.
        platform::MainThread::pumpUntil([] { return false; }, std::chrono::milliseconds(1));
        EngineVars::interfaceJuggler = savedClock;
        Constants::EXTERNAL_STORAGE_URL = savedUrl;
        std::filesystem::remove_all(root);
    }
    static SoundManager& sm() { return SoundManager::instance(); }
    // Lets a running load complete.
    void finishLoad() {
        // queueIsProcessing falls back to false on the main thread, so the load cannot complete
        // before this pump. A test can rely on that to place further requests while a load is
        // still running.
        ASSERT_TRUE(platform::MainThread::pumpUntil([] { return !SoundManager::queueIsProcessing; }));
    }
    void playFile(const std::string& id, const std::string& file, const std::string& folder, double volume,
                  int repetitions) {
        sm().playSoundWithFileName(id, file, folder, volume, repetitions);
        finishLoad();
    }
    // The newest instance of whichever sound, not of a given id. It is null until something has
    // played.
    std::shared_ptr<FakeChannel> last() const { return g_plays.empty() ? nullptr : g_plays.back(); }
    std::shared_ptr<FakeChannel> channelOf(const std::string& id) const {
        // The static cast holds because the channels in these tests come from FakeSound::play.
        return std::static_pointer_cast<FakeChannel>(sm().getSoundChannel(id));
    }

    std::string root, savedUrl;
    platform::AssetStore store;
    std::shared_ptr<platform::AnimationClock> interfaceClock = std::make_shared<platform::AnimationClock>();
    std::shared_ptr<platform::AnimationClock> frameworkClock = std::make_shared<platform::AnimationClock>();
    std::shared_ptr<platform::AnimationClock> savedClock;
    std::map<std::string, int> decodes;
};

TEST_F(SoundManagerTest, FileNamedSoundsLoadOnceAndRememberTheirChannelsFiles) {
    playFile("chapter", "musix_main_menu.mp3", "music", 0.5, 100);
    ASSERT_EQ(g_plays.size(), 1u);
    // The asset id is the file name without its extension, and the same id is used for the store
    // and for the remembered chapter sound.
    EXPECT_EQ(last()->sound, "musix_main_menu");
    EXPECT_EQ(last()->repetitions, 100);
    EXPECT_DOUBLE_EQ(last()->vol, 0.5);
    EXPECT_EQ(SoundManager::chapterSoundAssetId, "musix_main_menu");

    // Asked again while it plays: no restart.
    sm().playSoundWithFileName("chapter", "musix_main_menu.mp3", "music", 0.5, 100);
    // The flag would be set at once if a load had been started, so no pumping is needed to show
    // that the request was ignored.
    EXPECT_FALSE(SoundManager::queueIsProcessing);
    EXPECT_EQ(g_plays.size(), 1u);
    // After stopAllSounds the same request stays silent until reset.
    sm().stopAllSounds();
    // The instance is stopped and the request for this file is still remembered as made, which is
    // why the next identical call adds no play until reset() is called.
    EXPECT_TRUE(g_plays[0]->stopped);
    sm().playSoundWithFileName("chapter", "musix_main_menu.mp3", "music", 0.5, 100);
    EXPECT_EQ(g_plays.size(), 1u);
    SoundManager::reset();
    // Registered and 100 repetitions: the file is dropped from the store and loaded afresh.
    playFile("chapter", "musix_main_menu.mp3", "music", 0.5, 100);
    ASSERT_EQ(g_plays.size(), 2u);
    // One decode for the first request and one after the reset. The repeated requests in between
    // added none.
    EXPECT_EQ(decodes["musix_main_menu"], 2);

    // A new track on "chapter" drops the previous chapter music from the store.
    playFile("chapter", "ch1_theme.mp3", "music", 0.5, 100);
    EXPECT_EQ(last()->sound, "ch1_theme");
    EXPECT_TRUE(g_plays[1]->stopped);
    // Only the replaced chapter track leaves the store. The new one has to stay there while it is
    // the current music.
    EXPECT_EQ(store.getSound("musix_main_menu"), nullptr);
    EXPECT_NE(store.getSound("ch1_theme"), nullptr);
}

TEST_F(SoundManagerTest, ReturningToASceneWhoseSoundIsStillLoadedPlaysItsOwnSound) {
    playFile("scene", "sc_hall.mp3", "music", 0.5, -1);
    playFile("scene", "sc_library.mp3", "music", 0.5, -1);
    // Back in the hall: found in the store, no load.
    sm().playSoundWithFileName("scene", "sc_hall.mp3", "music", 0.5, -1);
    // With -1 repetitions a loaded file is reused, unlike the chapter music with 100 repetitions,
    // which is dropped and loaded again when it is already registered.
    EXPECT_FALSE(SoundManager::queueIsProcessing);
    EXPECT_EQ(last()->sound, "sc_hall");
    // The channel must belong to the hall's sound and not to the library's, which was the last one
    // registered under the id "scene".
    EXPECT_EQ(channelOf("scene"), last());
    EXPECT_EQ(SoundManager::sceneSoundAssetId, "sc_hall");
}

TEST_F(SoundManagerTest, AnyFileNamedSoundCutsTheVoiceLineAndDropsItsFile) {
    playFile("vo", "intro_1.mp3", "voice", 0.5, 1);
    auto voice = last();
    EXPECT_EQ(voice->sound, "intro_1");
    EXPECT_NE(store.getSound("intro_1"), nullptr);
    // The options' test sound when the effects volume changes.
    playFile("snd", "gen_ho_found_2.mp3", "fx", 0.5, 1);
    // The new request uses another id, so the voice is cut by the rule for file-named sounds and
    // not because its own channel was reused.
    EXPECT_TRUE(voice->stopped);
    EXPECT_EQ(store.getSound("intro_1"), nullptr) << "voice files are loaded afresh for each line";
    EXPECT_FALSE(sm().soundIsPlaying("vo"));
    EXPECT_TRUE(sm().soundIsPlaying("snd"));
}

TEST_F(SoundManagerTest, RequestsDuringALoadRetryEveryHalfSecondAndEachCutsTheVoiceAgain) {
    playFile("vo", "intro_1.mp3", "voice", 0.5, 1);
    sm().playSoundWithFileName("chapter", "ch1_theme.mp3", "music", 0.5, 100);
    ASSERT_TRUE(SoundManager::queueIsProcessing);
    // The chapter load is still running, so this request is not started but put off, and it tries
    // again every 0.5 seconds of the interface clock.
    sm().playSoundWithFileName("vo", "intro_2.mp3", "voice", 0.5, 1);
    std::size_t before = g_plays.size();
    // At 0.4 of the 0.5 seconds the retry is not due yet. The finished chapter load alone does not
    // start the waiting voice request either.
    interfaceClock->advanceTime(0.4);
    EXPECT_EQ(g_plays.size(), before);
    finishLoad();
    EXPECT_EQ(last()->sound, "ch1_theme");
    // The voice request runs at its next half second.
    interfaceClock->advanceTime(0.1);
    finishLoad();
    EXPECT_EQ(last()->sound, "intro_2");
    EXPECT_TRUE(sm().soundIsPlaying("vo"));
    // It cut the voice again when it ran: a second line started later cuts this one.
    auto line = last();
    sm().playSoundWithFileName("fx", "click.mp3", "fx", 1, 1);
    // The voice stops when the request is made, before click.mp3 has loaded.
    EXPECT_TRUE(line->stopped);
    finishLoad();
}

TEST_F(SoundManagerTest, WithoutAnInterfaceClockWaitingRequestsRunWhenTheLoadCompletes) {
    // Without this clock there is nothing to time the half-second retries, so the end of the
    // running load has to start the waiting request. TearDown puts the saved clock back.
    EngineVars::interfaceJuggler.reset();
    sm().playSoundWithFileName("chapter", "ch1_theme.mp3", "music", 0.5, 100);
    sm().playSoundWithFileName("scene", "sc_hall.mp3", "music", 0.5, -1);
    finishLoad();  // the chapter music, then the scene request starts its own load
    finishLoad();
    // Both requests play, in the order they were made, although the second one came in while the
    // first was loading.
    ASSERT_EQ(g_plays.size(), 2u);
    EXPECT_EQ(g_plays[0]->sound, "ch1_theme");
    EXPECT_EQ(g_plays[1]->sound, "sc_hall");
}

TEST_F(SoundManagerTest, AMissingFilePlaysNothingAndLaterRequestsGoOn) {
    qftest::LogCapture log;
    // Registers a sound under the id first, so that the test can tell whether a failed load wipes
    // an existing registration.
    sm().addSound("scene", std::make_shared<FakeSound>("before"));
    playFile("scene", "nowhere.mp3", "music", 0.5, -1);
    EXPECT_TRUE(g_plays.empty());
    // A failed load has to release the queue as well. If the flag stayed set, the sc_hall request
    // below would wait for ever.
    EXPECT_FALSE(SoundManager::queueIsProcessing);
    EXPECT_TRUE(sm().soundIsAdded("scene")) << "the id keeps what was registered";
    EXPECT_EQ(log.count("nowhere.mp3"), 1);
    playFile("scene", "sc_hall.mp3", "music", 0.5, -1);
    EXPECT_EQ(last()->sound, "sc_hall");
}

TEST_F(SoundManagerTest, LoadedSoundsArriveDecodedOffTheMainThreadAndAreNotDecodedAgain) {
    const auto mainThread = std::this_thread::get_id();
    std::vector<std::thread::id> threads;
    // Replaces the fixture's maker with one that also notes the thread it runs on. The vector has
    // no lock, which works because each load is pumped to its end before the next one starts and
    // before the results are read.
    sm().setSoundMaker([&](const std::string& name, const platform::AssetStore::Bytes&) {
        ++decodes[name];
        threads.push_back(std::this_thread::get_id());
        return std::make_shared<FakeSound>(name);
    });
    playFile("scene", "sc_hall.mp3", "music", 0.5, -1);
    playFile("scene", "sc_library.mp3", "music", 0.5, -1);
    // Back in the hall: its file and its sound are still in the store.
    sm().playSoundWithFileName("scene", "sc_hall.mp3", "music", 0.5, -1);
    EXPECT_EQ(last()->sound, "sc_hall");
    playFile("chapter", "ch1_theme.mp3", "music", 0.5, 100);
    // The effect store of the game is loaded the same way.
    platform::AssetStore effects;
    effects.enqueue(root + "/sound/fx/click.mp3");
    // A store other than the one given to useAssetStore can be loaded too. Its sounds are then
    // fetched with loadedSound, without being played or registered under an id.
    sm().loadSounds(effects, nullptr);
    ASSERT_TRUE(effects.pumpUntilIdle());
    auto click = sm().loadedSound(effects, "click");
    ASSERT_NE(click, nullptr);
    // Asking twice returns the same object, so the decoded sound is kept and not made anew for
    // each call.
    EXPECT_EQ(sm().loadedSound(effects, "click"), click);

    EXPECT_EQ(decodes, (std::map<std::string, int>{{"sc_hall", 1}, {"sc_library", 1}, {"ch1_theme", 1}, {"click", 1}}));
    // Four files were decoded, two scene tracks, one chapter track and the click. Going back to
    // the hall added no fifth entry.
    ASSERT_EQ(threads.size(), 4u);
    for (auto id : threads) EXPECT_NE(id, mainThread);
}

TEST_F(SoundManagerTest, AFileThatDoesNotDecodeIsLoggedAndPlaysNothing) {
    struct Case {
        const char* name;
        // Passing a null maker brings back the built-in decoder, which here gets the plain text
        // that SetUp wrote into the files.
        SoundManager::SoundMaker maker;  // null: the mixer's own decoder, on bytes that are no sound
    } cases[] = {
        {"the mixer's decoder", nullptr},
        {"a maker that makes nothing", [](const std::string&, const platform::AssetStore::Bytes&) {
             return std::shared_ptr<platform::Sound>();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The manager is reset for each case, so the store and the maker have to be handed over
        // again before anything plays.
        sm().resetForTests();
        sm().useAssetStore(&store);
        sm().setSoundMaker(c.maker);
        g_plays.clear();
        qftest::LogCapture log;
        sm().addSound("scene", std::make_shared<FakeSound>("before"));
        playFile("scene", "sc_hall.mp3", "music", 0.5, -1);
        EXPECT_TRUE(g_plays.empty());
        EXPECT_FALSE(sm().soundIsPlaying("scene"));
        EXPECT_TRUE(sm().soundIsAdded("scene")) << "the id keeps what was registered";
        // Decoding fails after the file itself was read, so there is one decode message and the
        // raw bytes stay in the store.
        EXPECT_EQ(log.count("cannot decode the sound sc_hall:"), 1);
        EXPECT_NE(store.getSound("sc_hall"), nullptr) << "the file itself loaded";
        // Takes the file out again so that the second case goes through a full load instead of
        // finding sc_hall already there.
        store.removeSound("sc_hall");
    }
}

TEST_F(SoundManagerTest, EmptyIdsAndFileNamesLeavingTheSoundFolderAreRefused) {
    qftest::LogCapture log;
    // An empty id is ignored without a message. The two entries counted below come from the two
    // paths that follow, one escaping by its file name and one by its folder.
    sm().playSoundWithFileName("", "click.mp3", "fx", 1, 1);
    sm().playSoundWithFileName("fx", "../../secret.mp3", "fx", 1, 1);
    sm().playSoundWithFileName("fx", "click.mp3", "../..", 1, 1);
    EXPECT_FALSE(SoundManager::queueIsProcessing);
    EXPECT_TRUE(g_plays.empty());
    EXPECT_EQ(log.count("refused the sound file"), 2);

    // Under a "file://" root escapes are decoded: they must not open a way out either.
    std::ofstream(root + "/secret.mp3") << "not a sound";
    Constants::EXTERNAL_STORAGE_URL = "file://" + root + "/";
    // %2F decodes to a slash, so the path would become root/sound/fx/../../secret.mp3, which is
    // root/secret.mp3. That file exists, so a load would find it if the name were let through.
    sm().playSoundWithFileName("fx", "..%2F..%2Fsecret.mp3", "fx", 1, 1);
    EXPECT_FALSE(SoundManager::queueIsProcessing);
    EXPECT_EQ(log.count("refused the sound file"), 3);
    // A plain name still loads under such a root.
    playFile("fx", "click.mp3", "fx", 1, 1);
    EXPECT_EQ(last()->sound, "click");
}

// What happens when an instance plays out, by how it was started.
TEST_F(SoundManagerTest, EndOfASound) {
    struct Case {
        const char* id;
        int repetitions;  // 0: started by resumeSound
        bool listedAfter;
        bool restarted;
    } cases[] = {
        {"fx_click", 1, false, false}, {"vo", 1, false, false},     {"chapter", 100, true, true},
        {"scene", -1, true, true},     {"vo", 0, false, false},     {"fx_click", 0, false, false},
        {"chapter", 0, true, true},    {"scene", 0, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " repetitions " + std::to_string(c.repetitions));
        g_plays.clear();
        sm().addSound(c.id, std::make_shared<FakeSound>(c.id));
        if (c.repetitions == 0) {
            // The first volume, 0.7, differs from the 0.4 given to resumeSound, so the restart
            // shows which of the two was remembered.
            sm().playSound(c.id, 0.7, 100);
            sm().pauseSound(c.id);
            sm().resumeSound(c.id, 250, 0.4);
        } else {
            sm().playSound(c.id, 0.7, c.repetitions);
        }
        auto playing = last();
        // Muted before the end on purpose. A restart that copied the channel's current volume
        // would come back at 0, while the remembered one gives 0.7 or 0.4.
        sm().muteAll(true);
        playing->end();
        EXPECT_EQ(sm().soundIsPlaying(c.id), c.listedAfter);
        if (c.restarted) {
            auto again = last();
            ASSERT_NE(again, playing);
            // The restart begins at the start of the sound, not at the 250 from which a resumed
            // instance was started.
            EXPECT_EQ(again->startMs, 0);
            EXPECT_EQ(again->repetitions, 1);
            EXPECT_DOUBLE_EQ(again->vol, c.repetitions == 0 ? 0.4 : 0.7) << "remembered volume, even while muted";
            EXPECT_EQ(again->panning, 0);
            // The restarted instance reports nothing: listed and silent from then on.
            std::size_t plays = g_plays.size();
            again->end();
            EXPECT_TRUE(sm().soundIsPlaying(c.id));
            EXPECT_EQ(g_plays.size(), plays);
        } else {
            EXPECT_EQ(last(), playing);
        }
        sm().muteAll(false);
        // Clears the list for the next row, since ids come up more than once. Unlike requests by
        // file name, playSound works again right after this without a reset.
        sm().stopAllSounds();
    }
}

TEST_F(SoundManagerTest, AnEndedVoiceLineIsNoLongerListedAndItsFileIsDropped) {
    playFile("vo", "intro_1.mp3", "voice", 0.5, 1);
    // Loaded again by hand, as a second line of the same file would be.
    store.enqueue(root + "/sound/voice/intro_1.mp3");
    store.loadQueue(nullptr);
    ASSERT_TRUE(store.pumpUntilIdle());
    // Playing out ends the voice's listing and removes its file, so the copy loaded just before
    // must be gone as well.
    last()->end();
    EXPECT_FALSE(sm().soundIsPlaying("vo"));
    EXPECT_EQ(store.getSound("intro_1"), nullptr);
    // An id that is not listed answers 0 when paused, and resuming it starts nothing, even though
    // its sound was once registered.
    EXPECT_EQ(sm().pauseSound("vo"), 0);
    std::size_t plays = g_plays.size();
    sm().resumeSound("vo", 100, 0.5);
    EXPECT_EQ(g_plays.size(), plays);
}

TEST_F(SoundManagerTest, PauseAndResumeContinueFromThePosition) {
    playFile("chapter", "ch1_theme.mp3", "music", 0.5, 100);
    auto first = last();
    // The fraction shows how the position becomes a whole number: 1234.7 is cut to 1234, not
    // rounded to 1235.
    first->at = 1234.7;
    EXPECT_EQ(sm().pauseSound("chapter"), 1234);
    EXPECT_TRUE(first->stopped);
    EXPECT_TRUE(sm().soundIsPlaying("chapter")) << "a paused channel stays listed";
    sm().muteAll(true);
    sm().resumeSound("chapter", 1234, 0.3);
    auto resumed = last();
    ASSERT_NE(resumed, first);
    EXPECT_EQ(resumed->startMs, 1234);
    // A resumed instance plays once, although the music was started with 100 repetitions. Chapter
    // music goes on after that through the restart at its end.
    EXPECT_EQ(resumed->repetitions, 1);
    EXPECT_DOUBLE_EQ(resumed->vol, 0.3) << "resumed at the volume, also while muted";
    EXPECT_DOUBLE_EQ(sm().getSoundVolume("chapter"), 0.3);
}

TEST_F(SoundManagerTest, VolumesMuteAndPanning) {
    sm().addSound("a", std::make_shared<FakeSound>("a"));
    sm().addSound("b", std::make_shared<FakeSound>("b"));
    sm().playSound("a", 0.8, 1, -1);
    auto a = last();
    EXPECT_EQ(a->panning, -1);
    // Muting sets the running instances to 0 but keeps each id's own volume, which is why
    // muteAll(false) can bring back 0.8 and also 0.6 for the sound started while muted.
    sm().muteAll();
    EXPECT_TRUE(sm().isMuted());
    EXPECT_EQ(a->vol, 0);
    sm().playSound("b", 0.6, 1);
    auto b = last();
    EXPECT_EQ(b->vol, 0) << "played at 0 while muted";
    sm().muteAll(false);
    EXPECT_DOUBLE_EQ(a->vol, 0.8);
    EXPECT_DOUBLE_EQ(b->vol, 0.6);
    sm().setVolume("a", 0.2);
    EXPECT_DOUBLE_EQ(a->vol, 0.2);
    EXPECT_EQ(a->panning, 0) << "setVolume centres";
    auto t = sm().getSoundTransform("a");
    EXPECT_DOUBLE_EQ(t.volume, 0.2);
    // The global volume replaces the individual ones instead of scaling them. 0.2 and 0.6 both
    // become 0.4, not 0.08 and 0.24.
    sm().setGlobalVolume(0.4);
    EXPECT_DOUBLE_EQ(sm().getSoundVolume("a"), 0.4);
    EXPECT_DOUBLE_EQ(sm().getSoundVolume("b"), 0.4);
    // Playing an id again leaves the old instance sounding out of reach.
    sm().playSound("a", 1, 1);
    // The old instance is neither stopped nor tracked any more. Later calls for "a" reach only the
    // new channel.
    EXPECT_FALSE(a->stopped);
    EXPECT_NE(channelOf("a"), a);
    // An unregistered id does nothing.
    std::size_t plays = g_plays.size();
    sm().playSound("nothing");
    EXPECT_EQ(g_plays.size(), plays);
}

TEST_F(SoundManagerTest, RemovingASoundWhileItPlaysLeavesTheInstanceSoundingOutOfReach) {
    auto sound = std::make_shared<FakeSound>("amb");
    std::weak_ptr<FakeSound> weak = sound;
    sm().addSound("scene", sound);
    // The test gives up its own reference, so the registered sound is held by the manager alone.
    sound.reset();
    sm().playSound("scene", 1, 1);
    auto playing = last();
    // Removing takes away both the registration and the listing but does not stop the channel. To
    // silence a sound it has to be stopped before it is removed.
    sm().removeSound("scene");
    EXPECT_FALSE(sm().soundIsAdded("scene"));
    EXPECT_FALSE(sm().soundIsPlaying("scene"));
    EXPECT_FALSE(playing->stopped);
    playing->end();  // nothing listed holds it: no effect
    EXPECT_FALSE(sm().soundIsPlaying("scene"));
}

TEST_F(SoundManagerTest, TweensAndCrossFadesRunOnTheFrameworkClock) {
    sm().addSound("chapter", std::make_shared<FakeSound>("old"));
    sm().addSound("next", std::make_shared<FakeSound>("new"));
    sm().playSound("chapter", 1, 100);
    auto out = last();
    // Fades "chapter" out and "next" in to 0.8 over 2 seconds. The new sound starts at once, at
    // volume 0.
    sm().crossFade("chapter", "next", 2, 0.8, 1);
    auto in = last();
    EXPECT_EQ(in->sound, "new");
    EXPECT_EQ(in->vol, 0);
    interfaceClock->advanceTime(5);
    EXPECT_EQ(out->vol, 1) << "not on the interface clock";
    frameworkClock->advanceTime(1);
    // After 1 of the 2 seconds both fades are halfway: the old sound goes from 1 to 0.5 and the
    // new one from 0 to 0.4.
    EXPECT_NEAR(out->vol, 0.5, 1e-9);
    EXPECT_NEAR(in->vol, 0.4, 1e-9);
    // The extra 0.01 carries the clock past the 2 seconds, so the fade surely completes. Only then
    // is the old sound stopped and taken off the list.
    frameworkClock->advanceTime(1.01);
    EXPECT_TRUE(out->stopped);
    EXPECT_FALSE(sm().soundIsPlaying("chapter"));
    EXPECT_NEAR(sm().getSoundVolume("next"), 0.8, 1e-9);
    // While muted the remembered volume moves and the instance stays silent.
    sm().muteAll(true);
    sm().tweenVolume("next", 0.2, 1);
    frameworkClock->advanceTime(1);
    // getSoundVolume gives the remembered volume and not what is heard, so it reaches 0.2 while
    // the channel itself stays at 0.
    EXPECT_NEAR(sm().getSoundVolume("next"), 0.2, 1e-9);
    EXPECT_EQ(in->vol, 0);
}

TEST_F(SoundManagerTest, ChannelsNotListedAreLoggedWithNeutralAnswers) {
    qftest::LogCapture log;
    // Asking about an id that is not playing gives null or 0 and one log entry, so callers need no
    // check beforehand. A cross-fade from such an id starts no sound either.
    sm().tweenVolume("never");
    EXPECT_EQ(log.count("This sound (id = never ) is not currently playing"), 1);
    sm().crossFade("gone", "unregistered");
    EXPECT_EQ(log.count("This sound (id = gone ) is not currently playing"), 1);
    EXPECT_EQ(sm().getSoundChannel("never"), nullptr);
    EXPECT_EQ(sm().getSoundTransform("never").volume, 0);
    EXPECT_EQ(sm().getSoundVolume("never"), 0);
    EXPECT_EQ(log.count("You are trying to get a non-existent soundChannel. Play the sound first in order to assign a "
                        "channel."),
              1);
    EXPECT_EQ(log.count("non-existent soundTransform"), 1);
    EXPECT_EQ(log.count("non-existent volume"), 1);
    // Pausing, stopping and setting the volume of an unknown id are accepted too, and none of them
    // creates a channel.
    EXPECT_EQ(sm().pauseSound("never"), 0);
    sm().stopSound("never");
    sm().setVolume("never", 1);
    EXPECT_TRUE(g_plays.empty());
}

}  // namespace
