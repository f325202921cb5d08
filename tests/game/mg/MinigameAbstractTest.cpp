/*
 * Tests what the mini-games share: telling a tap from a drag, ignoring input, owning a clock,
 * skipping, ending and being torn down. A skip sets the hint variable, plays the cat movie if its
 * library has loaded, and then calls showSolutionFunc; RecordingGame counts that call and ends the
 * game, and the host tears it down while the end event is still being sent. The cat library
 * arrives through the main thread's queue, so a test that needs the movie must pump until it has
 * loaded. The storage folder is global and is chosen before a game is made.
 */
#include "mg/MinigameAbstract.h"

#include <gtest/gtest.h>

#include "Constants.h"
#include "Interactive/InteractiveAbstractClass.h"
#include "mg/MGAbstractSkipCat.h"
#include "game/mg/MinigameTestHost.h"
#include "platform/anim/Movie.h"
#include "platform/util/MainThread.h"
#include "support/TestPaths.h"

using platform::TouchPhase;
using qftest::MinigameTestHost;

namespace {

// The two folders decide whether the cat library can load, and with that which way a skip takes.
const std::string CAT_DIR = qftest::binaryDir() + "/fixtures/libraries/";
const std::string NO_CAT_DIR = qftest::binaryDir() + "/no-such-folder/";

// A game that only records: its solution step ends it, as every game's does.
class RecordingGame : public MGAbstractSkipCat {
public:
    RecordingGame() {
        // A test may replace this function to keep a skip from ending the game. The count stays
        // readable after the end because the test holds its own pointer to the game.
        showSolutionFunc = [this] {
            ++solutions;
            handleClickDone();
        };
    }
    int solutions = 0;
    using MinigameAbstract::delayedCall;
    using MinigameAbstract::handleClickDone;
    using MinigameAbstract::isClickable;
    using MinigameAbstract::touchBeganPt;
    using MinigameAbstract::touchEndPt;
    using MinigameAbstract::touchMovePt;
    using MGAbstractSkipCat::mcCatSolution;
    using MGAbstractSkipCat::showSolutionFunc;
};

struct Fixture : ::testing::Test {
    void SetUp() override { Constants::EXTERNAL_STORAGE_URL = CAT_DIR; }
    void TearDown() override { Constants::EXTERNAL_STORAGE_URL = ""; }

    // Pass false when the movie plays no part in the test; the load may then still be under way
    // when the game is returned.
    std::shared_ptr<RecordingGame> open(bool waitForCat = true) {
        auto game = std::make_shared<RecordingGame>();
        host.open(game);
        if (waitForCat) {
            // EXPECT and not ASSERT, since ASSERT returns without a value and this function must
            // return the game.
            EXPECT_TRUE(platform::MainThread::pumpUntil([&] { return game->catLibraryLoaded(); }));
        }
        return game;
    }

    MinigameTestHost host;
};

using MinigameFramework = Fixture;

// The distance is the straight line from press to release: (12, 16) gives exactly 20 and is no
// tap, while (12, 15.9) gives about 19.92 and is one.
TEST_F(MinigameFramework, ASingleTapIsStrictlyUnderTwentyUnits) {
    struct Case {
        float dx, dy;
        bool tap;
    } cases[] = {{0, 0, true}, {19.9f, 0, true}, {20, 0, false}, {0, -20, false}, {12, 16, false}, {12, 15.9f, true}};
    auto game = open(false);
    // Touches are ignored until this is set, so no case could record a point without it.
    game->isClickable = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
        host.touch(TouchPhase::BEGAN, 300, 200);
        // The move updates the pointer position, but the tap is judged by press and release alone.
        host.touch(TouchPhase::MOVED, 300 + c.dx / 2, 200 + c.dy / 2);
        EXPECT_FLOAT_EQ(game->mouseX(), 300 + c.dx / 2);
        host.touch(TouchPhase::ENDED, 300 + c.dx, 200 + c.dy);
        EXPECT_EQ(game->isTapSingle(), c.tap);
        EXPECT_FLOAT_EQ(game->mouseY(), 200 + c.dy);
    }
}

TEST_F(MinigameFramework, TouchesDoNotMoveThePointsWhileTheGameIgnoresInput) {
    enum State { NotClickable, Paused, Skipped };
    for (State s : {NotClickable, Paused, Skipped}) {
        SCOPED_TRACE(int(s));
        Constants::EXTERNAL_STORAGE_URL = NO_CAT_DIR;
        MinigameTestHost local;
        auto game = std::make_shared<RecordingGame>();
        // The skip would end the game; here only the flag matters.
        local.open(game);
        game->isClickable = true;
        // This press is accepted and is the one the later release must be measured from.
        local.touch(TouchPhase::BEGAN, 10, 10);
        if (s == NotClickable) game->isClickable = false;
        if (s == Paused) game->setPause();
        if (s == Skipped) game->_isSkipped = true;
        // Both touches arrive while the game ignores input, so the press point stays at 10 and the
        // release point keeps its initial 0.
        local.touch(TouchPhase::BEGAN, 500, 500);
        local.touch(TouchPhase::ENDED, 15, 10);
        EXPECT_FLOAT_EQ(game->touchBeganPt.x, 10);
        EXPECT_FLOAT_EQ(game->touchEndPt.x, 0);
        // Back in play, a later release is compared with the last accepted press.
        game->isClickable = true, game->setResume(), game->_isSkipped = false;
        // 25 is 15 units from the accepted press at 10, hence a tap; measured from the ignored
        // press at 500 it would be far too long.
        local.touch(TouchPhase::ENDED, 25, 10);
        EXPECT_TRUE(game->isTapSingle());
    }
}

TEST_F(MinigameFramework, StartingRequestsTheHintVariableAndOwnClockHangsUnderTheHost) {
    auto game = open(false);
    EXPECT_EQ(host.requests, (std::vector<std::string>{"set_variable VAR_ACH_CURRENT_MG_HINT_USED 0"}));
    auto clock = game->juggler();
    // A second read must return the same clock, not a new one.
    EXPECT_EQ(game->juggler(), clock);
    EXPECT_TRUE(host.sceneClock->contains(clock.get()));
    EXPECT_EQ(game->jugglerParent(), host.sceneClock);

    // A new parent takes the own clock along; a new own clock replaces the old in it.
    auto other = std::make_shared<platform::AnimationClock>();
    game->setJugglerParent(other);
    EXPECT_FALSE(host.sceneClock->contains(clock.get()));
    EXPECT_TRUE(other->contains(clock.get()));
    auto replacement = std::make_shared<platform::AnimationClock>();
    game->setJuggler(replacement);
    EXPECT_FALSE(other->contains(clock.get()));
    EXPECT_TRUE(other->contains(replacement.get()));

    // Before the host sets a parent the own clock hangs on the framework's main clock.
    auto main = std::make_shared<platform::AnimationClock>();
    // A static that outlives the test, so it is reset at the end to keep this clock from reaching
    // later tests.
    InteractiveAbstractClass::mainJuggler = main;
    RecordingGame fresh;
    EXPECT_EQ(fresh.jugglerParent(), main);
    EXPECT_TRUE(main->contains(fresh.juggler().get()));
    // An ordinary method, not the C++ destructor: it takes the game's clock off its parent while
    // the object itself lives on.
    fresh.destructor();
    EXPECT_EQ(main->size(), 0u);
    InteractiveAbstractClass::mainJuggler.reset();
}

TEST_F(MinigameFramework, SkipPlaysTheCatOrGoesStraightToTheSolution) {
    enum Cat { Loaded, Missing, StillLoading };
    for (Cat cat : {Loaded, Missing, StillLoading}) {
        SCOPED_TRACE(int(cat));
        Constants::EXTERNAL_STORAGE_URL = cat == Missing ? NO_CAT_DIR : CAT_DIR;
        MinigameTestHost local;
        auto game = std::make_shared<RecordingGame>();
        local.open(game);
        if (cat == Loaded) {
            ASSERT_TRUE(platform::MainThread::pumpUntil([&] { return game->catLibraryLoaded(); }));
        }
        // The condition is never true, so this pumps for the full 200 ms and gives the failed load
        // time to be reported. In the third case nothing is pumped, and the skip comes before the
        // load.
        if (cat == Missing)
            platform::MainThread::pumpUntil([] { return false; }, std::chrono::milliseconds(200));
        game->isClickable = true;
        game->handleClickSkip();
        EXPECT_TRUE(game->_isSkipped);
        EXPECT_EQ(local.requests.back(), "set_variable VAR_ACH_CURRENT_MG_HINT_USED 1");
        if (cat == Loaded) {
            ASSERT_NE(game->mcCatSolution, nullptr);
            // Kept in a pointer of its own because its last frame is read after the game has been
            // torn down.
            auto movie = game->mcCatSolution;
            EXPECT_EQ(game->getChildAt(-1), movie);
            EXPECT_TRUE(game->juggler()->contains(movie.get()));
            EXPECT_FALSE(game->isClickable);
            EXPECT_EQ(game->solutions, 0);
            // The movie is still running after 12 frames, so the solution must wait; it has run
            // after 24.
            local.advance(0.2);
            EXPECT_EQ(game->solutions, 0);
            local.advance(0.2);
            EXPECT_EQ(game->solutions, 1);
            EXPECT_EQ(movie->currentFrame(), movie->numFrames() - 1);
        } else {
            // With no movie to wait for, the solution runs inside the skip call, before any clock
            // time passes.
            EXPECT_EQ(game->solutions, 1);
            EXPECT_EQ(game->mcCatSolution, nullptr);
        }
        // The solution step calls handleClickDone(), as a win does, yet the skip flag set earlier
        // turns the end event into the skip.
        EXPECT_EQ(local.ends, (std::vector<std::string>{"EVENT_MINIGAME_SKIP"}));
        EXPECT_TRUE(game->isDestroyed);
        // A load that arrives after the tear-down changes nothing.
        platform::MainThread::pumpUntil([] { return false; }, std::chrono::milliseconds(cat == StillLoading ? 300 : 0));
        // Also holds where the library had loaded: the tear-down lets go of it.
        EXPECT_FALSE(game->catLibraryLoaded());
    }
}

TEST_F(MinigameFramework, ASecondSkipWhileTheCatRunsIsIgnored) {
    auto game = open();
    // The cat is loaded, so this skip leaves its movie running and the game is not over when the
    // second one comes.
    game->handleClickSkip();
    game->handleClickSkip();
    host.advance(1);
    EXPECT_EQ(host.count("set_variable VAR_ACH_CURRENT_MG_HINT_USED 1"), 1u);
    EXPECT_EQ(game->solutions, 1);
    EXPECT_EQ(host.ends.size(), 1u);
}

TEST_F(MinigameFramework, EndsWithTheWinOrAfterASkipWithTheSkip) {
    {
        auto game = open(false);
        game->handleClickDone();
        EXPECT_EQ(host.ends, (std::vector<std::string>{"EVENT_MINIGAME_WIN"}));
    }
    // Solved, then skipped before the end step: the skip wins.
    Constants::EXTERNAL_STORAGE_URL = NO_CAT_DIR;
    MinigameTestHost local;
    auto game = std::make_shared<RecordingGame>();
    // An empty solution keeps the skip from ending the game, so the end comes from the delayed
    // call at 0.1 s, after the skip flag is set.
    game->showSolutionFunc = [] {};
    local.open(game);
    game->delayedCall([&] { game->handleClickDone(); }, 0.1);
    game->handleClickSkip();
    local.advance(0.2);
    EXPECT_EQ(local.ends, (std::vector<std::string>{"EVENT_MINIGAME_SKIP"}));
}

TEST_F(MinigameFramework, AfterTheTearDownNothingOfTheGameRunsAgain) {
    auto game = open(false);
    int late = 0;
    // Held so that the clock can still be driven by hand once the game has dropped it.
    auto own = game->juggler();
    game->delayedCall([&] { ++late; }, 0.5);
    own->delayedCall([&] { ++late; }, 0.5);
    game->destructor();
    EXPECT_TRUE(game->isDestroyed);
    EXPECT_FALSE(game->touchable());
    EXPECT_EQ(host.sceneClock->size(), 0u);
    // A read after the tear-down gives a clock that nothing drives.
    auto after = game->juggler();
    EXPECT_NE(after, own);
    EXPECT_FALSE(host.sceneClock->drives(after.get()));
    // A call made after the tear-down is accepted but must not run either.
    game->delayedCall([&] { ++late; }, 0.1);
    host.advance(1);
    // Driving the old clock directly shows that its pending calls were removed, not merely left
    // without a driver.
    own->advanceTime(1);
    EXPECT_EQ(late, 0);
    // The skip and a second tear-down do nothing now; dispose runs once.
    game->handleClickSkip();
    game->destructor();
    EXPECT_TRUE(host.ends.empty());
    game->dispose();
    EXPECT_TRUE(game->isDisposed());
    game->dispose();
}

TEST_F(MinigameFramework, TheExitNoticeIsNeverSent) {
    // The host also listens for the exit notice, so one sent on either way out would show up in
    // its list.
    for (bool win : {true, false}) {
        MinigameTestHost local;
        auto game = std::make_shared<RecordingGame>();
        local.open(game);
        if (win) game->handleClickDone();
        else game->handleClickSkip();
        local.advance(1);
        // Stops here if the list is empty, since the next check reads its first entry.
        ASSERT_EQ(local.ends.size(), 1u);
        EXPECT_NE(local.ends[0], MinigameAbstract::EVT_MINIGAME_EXIT);
    }
}

}  // namespace
