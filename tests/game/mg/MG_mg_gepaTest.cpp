/*
 * Checks a game of swapped thimbles: a tap on the start button shows the coin, the thimbles change
 * places, and the player taps one to guess. A right guess lays a coin on the table, a miss takes
 * one back, and three coins win. The fixture keeps the game in a member that its helpers use, so
 * open must come before them. Time is moved by hand, and the tests find the thimble with the coin
 * by its flag instead of following the swaps.
 */
#include "mg/MG_mg_gepa.h"

#include <gtest/gtest.h>

#include "Constants.h"
#include "game/mg/MinigameFixture.h"
#include "mg/gepa/Naperst.h"
#include "platform/anim/Library.h"
#include "platform/anim/Movie.h"
#include "qx/QXMath.h"
#include "support/LibraryFixtures.h"
#include "support/TestPaths.h"

namespace {

struct Gepa : MG_mg_gepa {
    using MG_mg_gepa::btnStart;
    using MG_mg_gepa::coinsWinCount;
    using MG_mg_gepa::coinsWon;
    using MG_mg_gepa::happy;
    using MG_mg_gepa::isClickable;
    using MG_mg_gepa::naps;
    using MG_mg_gepa::napsContainer;
    using MG_mg_gepa::napsTakeTouches;
    using MG_mg_gepa::sad;
    using MG_mg_gepa::shufflesCount;
};

struct GepaGame : MinigameFixture {
    GepaGame() : MinigameFixture(31) {}

    void open(bool normal = false) { game = openGame<Gepa>("mg_gepa", normal, 0); }

    // Taps 70 above the thimble's position, so the touch lands on its body.
    void tapNap(const Naperst& nap) { host.tap(nap.x(), nap.y() - 70); }
    void tapStart() { host.tap(game->btnStart->x(), game->btnStart->y()); }
    // Both conditions are needed: the game as a whole accepts touches while it waits for the start
    // tap, when the thimbles do not.
    bool guessing() { return game->isClickable && game->napsTakeTouches(); }
    // Starts a turn and waits for the guess; returns the number of swaps of the turn.
    int turn() {
        tapStart();
        int swaps = 0, last = -1;
        // The limit of 3600 steps ends the wait even if the guess never comes, so callers that
        // depend on it check guessing themselves.
        for (int i = 0; i < 60 * 60 && !guessing(); ++i) {
            host.advance(1.0 / 60);
            if (game->shufflesCount != last) ++swaps, last = game->shufflesCount;
        }
        return swaps;
    }
    // Searches by flag on each call, because the coin may be under another thimble in the next
    // turn. Returns null if no thimble has it.
    std::shared_ptr<Naperst> withCoin() {
        for (const auto& n : game->naps)
            if (n->isCoin) return n;
        return nullptr;
    }
    // Returns the first thimble in list order that has no coin, which is enough for a certain
    // miss.
    std::shared_ptr<Naperst> withoutCoin() {
        for (const auto& n : game->naps)
            if (!n->isCoin) return n;
        return nullptr;
    }

    std::shared_ptr<Gepa> game;
};

TEST_F(GepaGame, SetUpWrapsTheThimblesAndWaitsForTheStartTapWithTheThimblesClosedToTouches) {
    open();
    // The whole list is compared, so opening the game must make this one request and no other.
    EXPECT_EQ(host.requests, std::vector<std::string>{"set_variable VAR_ACH_CURRENT_MG_HINT_USED 0"});
    ASSERT_EQ(game->naps.size(), 4u);
    EXPECT_EQ(game->getChildAt(game->numChildren() - 1), game->napsContainer);
    EXPECT_EQ(game->napsContainer->numChildren(), 4);
    EXPECT_FALSE(game->happy->visible());
    EXPECT_FALSE(game->sad->visible());
    for (const auto& c : game->coinsWon) EXPECT_FALSE(c->visible());
    EXPECT_TRUE(game->isClickable);
    EXPECT_FALSE(game->napsTakeTouches());
    EXPECT_GE(game->naps[0]->movie->numFrames(), 70);
    // The start button is drawn whole on the stage, centred under the table.
    const auto button = game->btnStart->getBounds(game.get());
    EXPECT_GE(button.x, 0);
    // The stage is 1366 by 768, so its middle in x is 683.
    EXPECT_LE(button.x + button.width, 1366);
    EXPECT_LE(button.y + button.height, 768);
    EXPECT_NEAR(button.x + button.width / 2, 683, 1);
    // Before the first turn a thimble tap does nothing.
    tapNap(*game->naps[2]);
    EXPECT_EQ(host.requests.size(), 1u);
    EXPECT_EQ(game->naps[2]->movie->currentFrame(), 0);
    // A press and release 20 apart is no tap, on the start button too.
    host.tap(game->btnStart->x(), game->btnStart->y(), 20);
    EXPECT_TRUE(game->btnStart->visible());
}

TEST_F(GepaGame, TheSwapsStartOnCoinOrAfterTheFallbackWhenATickOvershootsTheCoinFrame) {
    open();
    tapStart();
    EXPECT_EQ(host.requests.back(), "play_sound snd_glr_MGgallery_cap_start.mp3");
    EXPECT_FALSE(game->isClickable);
    EXPECT_FALSE(game->btnStart->visible());
    auto coin = withCoin();
    ASSERT_NE(coin, nullptr);
    // The counter still holds its full value here; each swap lowers it by one as it begins.
    const int swaps = game->shufflesCount;
    // 29 frames at 30 a second: "COIN" comes at about 0.97 s, before the 1.1 s fallback.
    host.advance(0.95);
    // 0.95 * 30 = 28.5, so the movie is still on frame 28. The next 0.03 seconds bring it to 29.4
    // and past the coin frame, which starts the first swap.
    EXPECT_EQ(coin->movie->currentFrame(), 28);
    EXPECT_EQ(game->shufflesCount, swaps);
    host.advance(0.03);
    EXPECT_EQ(game->shufflesCount, swaps - 1);
    // The clock now stands at 1.18 seconds, beyond the fallback at 1.1, and the swaps must not
    // have been started a second time.
    host.advance(0.2);
    EXPECT_EQ(game->shufflesCount, swaps - 1);  // the fallback does nothing more
    // The first game's pending animations are dropped and the game is torn down before open
    // replaces it in the fixture.
    host.sceneClock->purge();
    game->destructor();

    // One tick past frame 29: the movie stops on frame 30, no "COIN"; the fallback starts.
    host = qftest::MinigameTestHost{};
    open();
    tapStart();
    const int swaps2 = game->shufflesCount;
    // The clock is advanced directly in one tick of a whole second, so the movie jumps over frame
    // 29 instead of stopping at it.
    host.sceneClock->advanceTime(1.0);
    coin = withCoin();
    EXPECT_EQ(coin->movie->currentFrame(), 30);
    EXPECT_EQ(game->shufflesCount, swaps2);
    // At 1.09 seconds the fallback is still waiting; the next tick reaches 1.11 and sets it off.
    host.sceneClock->advanceTime(0.09);
    EXPECT_EQ(game->shufflesCount, swaps2);
    host.sceneClock->advanceTime(0.02);
    EXPECT_EQ(game->shufflesCount, swaps2 - 1);
}

TEST_F(GepaGame, ATurnSwapsSixToEightTimesOnCasualAndEightToTenOnNormalMovingTheCoinInAllButTheLastFive) {
    for (bool normal : {false, true}) {
        host = qftest::MinigameTestHost{};
        open(normal);
        for (int t = 0; t < 4; ++t) {
            tapStart();
            host.advance(1.0);
            // After one second the first swap has begun and has already been taken off the
            // counter, so one is added back.
            const int total = game->shufflesCount + 1;
            EXPECT_GE(total, normal ? 8 : 6);
            EXPECT_LE(total, normal ? 10 : 8);
            auto coin = withCoin();
            // Each swap ends when the next begins: the coin's thimble has moved while six or
            // more were left.
            int left = game->shufflesCount + 1;
            float from = coin->x();
            while (!guessing()) {
                host.advance(1.0 / 60);
                // A change of the counter marks the end of one swap and the start of the next. The
                // last swap has no successor, so the start of the guess marks its end.
                if (game->shufflesCount + 1 != left || guessing()) {
                    // In a turn of eight swaps the coin must move in those with 8, 7 and 6 left;
                    // for the last five nothing is required.
                    if (left >= 6) {
                        EXPECT_NE(coin->x(), from) << "swap with " << left << " left";
                    }
                    left = game->shufflesCount + 1;
                    from = coin->x();
                }
            }
            // Restacked by x: the greatest at the bottom.
            const auto& kids = game->napsContainer->children();
            // Children are drawn in list order, so x has to fall strictly from one to the next.
            for (std::size_t i = 1; i < kids.size(); ++i) EXPECT_GT(kids[i - 1]->x(), kids[i]->x());
            tapNap(*coin);
            host.advance(1.2);
            // Each turn is guessed right, so the third coin ends the game before the fourth turn.
            if (!host.ends.empty()) break;
        }
        host.sceneClock->purge();
        // A finished game may have been torn down by the host already, so the destructor is called
        // only if it was not.
        if (!host.tornDown) game->destructor();
    }
}

TEST_F(GepaGame, TapsDuringTheTurnAreRefusedAndAMissTakesBackTheLastCoin) {
    open();
    tapStart();
    host.advance(1.5);
    const auto before = host.requests.size();
    tapNap(*game->naps[0]);
    // Compares the number of requests because a refused tap must not even make a sound.
    EXPECT_EQ(host.requests.size(), before);
    while (!guessing()) host.advance(1.0 / 60);
    auto coin = withCoin();
    tapNap(*coin);
    EXPECT_EQ(host.requests.back(), "play_sound snd_glr_MGgallery_cap_open.mp3");
    // A right guess shows sad and a miss shows happy, as the second turn below confirms.
    EXPECT_TRUE(game->sad->visible());
    EXPECT_FALSE(game->happy->visible());
    EXPECT_FALSE(game->napsTakeTouches());
    EXPECT_EQ(game->coinsWinCount, 1);
    // Time for the won coin to fade in and for the start button to return.
    host.advance(1.1);
    EXPECT_FLOAT_EQ(game->coinsWon[0]->alpha(), 1);
    EXPECT_TRUE(game->btnStart->visible());
    // After a guess the thimbles take no touches.
    tapNap(*withoutCoin());
    EXPECT_EQ(game->coinsWinCount, 1);

    turn();
    coin = withCoin();
    auto miss = withoutCoin();
    tapNap(*miss);
    EXPECT_EQ(host.count("set_variable VAR_ACH_MG_TIMBLE_LOST 1"), 1u);
    EXPECT_EQ(host.count("play_sound snd_glr_MGgallery_cap_open_miss.mp3"), 1u);
    EXPECT_TRUE(game->happy->visible());
    // The coin is taken off the count at the tap, while its picture fades out over the following
    // second.
    EXPECT_EQ(game->coinsWinCount, 0);
    host.advance(1.1);
    EXPECT_FLOAT_EQ(game->coinsWon[0]->alpha(), 0);
    // The thimble with the coin stays closed.
    EXPECT_EQ(coin->movie->currentFrame(), 0);
    EXPECT_EQ(miss->movie->currentFrame(), 59);

    // No coin on the table: a miss only sets the variable.
    turn();
    tapNap(*withoutCoin());
    EXPECT_EQ(host.count("set_variable VAR_ACH_MG_TIMBLE_LOST 1"), 2u);
    // The count stops at zero and does not turn negative.
    EXPECT_EQ(game->coinsWinCount, 0);
}

TEST_F(GepaGame, ASkipBeforeAnyTurnLiftsEveryThimbleOverACoinAndLaysThreeCoins) {
    open();
    game->handleClickSkip();
    for (const auto& n : game->naps) {
        EXPECT_TRUE(n->movie->isPlaying());
        // Checked before any time passes: the skip itself puts each movie on frame 60 and starts
        // it, whether or not a turn has been played.
        EXPECT_EQ(n->movie->currentFrame(), 60);
    }
    EXPECT_EQ(game->coinsWinCount, 3);
    for (const auto& c : game->coinsWon) EXPECT_TRUE(c->visible());
    EXPECT_EQ(host.count("play_sound snd_glr_MGgallery_win.mp3"), 1u);
    // The end is not reported inside the call but within the next 0.12 seconds.
    EXPECT_TRUE(host.ends.empty());
    host.advance(0.12);
    EXPECT_EQ(host.ends, std::vector<std::string>{MinigameAbstract::EVT_MINIGAME_SKIP});
}

TEST_F(GepaGame, TappingTheThimbleWithTheCoinThreeTimesWins) {
    open(true);
    for (int t = 0; t < 3; ++t) {
        turn();
        ASSERT_TRUE(guessing());
        tapNap(*withCoin());
        // A short wait is enough: the next turn can be started without letting the animations of
        // the last guess finish.
        host.advance(0.05);
    }
    EXPECT_EQ(host.count("play_sound snd_glr_MGgallery_cap_open.mp3"), 3u);
    // The winning sound comes with the third coin only, and the end event follows a moment later.
    EXPECT_EQ(host.count("play_sound snd_glr_MGgallery_win.mp3"), 1u);
    host.advance(0.1);
    EXPECT_EQ(host.ends, std::vector<std::string>{MinigameAbstract::EVT_MINIGAME_WIN});
}

}  // namespace
