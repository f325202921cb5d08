/*
 * Tests the ring puzzle, where each tap turns a ring by one step and the game is won once all of
 * them stand at angle 0. Each test opens a game with a chosen random seed, lets the opening
 * scramble run out on a hand-driven clock, and then taps, overlaps or skips. Taps count only while
 * isClickable is set, so tests wait 0.35 s after a tap for the turn to finish. Angles are in
 * radians and results are read from the rings and from the host's logs.
 */
#include "mg/MG_mg_rings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "Constants.h"
#include "game/mg/MinigameTestHost.h"
#include "platform/anim/Library.h"
#include "platform/anim/Movie.h"
#include "qx/QXMath.h"
#include "support/LibraryFixtures.h"
#include "support/TestPaths.h"

namespace {

constexpr double kPi = std::numbers::pi;

struct Rings : MG_mg_rings {
    using MG_mg_rings::isClickable;
    using MG_mg_rings::ringGroup;
    using MG_mg_rings::ringsArr;
    using MG_mg_rings::rotaAngle;
};

struct RingsGame : ::testing::Test {
    void SetUp() override {
        Constants::EXTERNAL_STORAGE_URL = qftest::binaryDir() + "/no-such-folder/";
        library = qftest::loadLibraryFixture("mg_rings");
        ASSERT_TRUE(library);
    }
    void TearDown() override { Constants::EXTERNAL_STORAGE_URL = ""; }

    // Seeding comes before opening so that the scramble depends on the seed alone, and the new
    // host clears the logs of the game before.
    std::shared_ptr<Rings> open(bool normal, unsigned long long seed = 1) {
        qx::QXMath::seed(seed);
        host = qftest::MinigameTestHost{};
        auto game = std::make_shared<Rings>();
        host.open(game, library, normal);
        return game;
    }

    // Taps every ring round until it stands upright; the game must be waiting for taps.
    int solve(Rings& game) {
        int taps = 0;
        // Works on a copy of the list, so the loop does not depend on what the game does with its
        // own when it is won.
        auto rings = game.ringsArr;
        for (const auto& ring : rings) {
            // Eight taps are a full round even with the smaller step, so a ring that can reach 0
            // does so before the guard runs out. The angle is compared with exactly 0, as the win
            // is.
            for (int guard = 0; guard < 8 && ring->rotation() != 0 && host.ends.empty(); ++guard) {
                EXPECT_TRUE(game.isClickable);
                host.tap(ring->x(), ring->y());
                host.advance(0.35);
                ++taps;
            }
        }
        return taps;
    }

    qftest::MinigameTestHost host;
    std::shared_ptr<platform::anim::Library> library;
};

TEST_F(RingsGame, TheScrambleLastsLongestOnRingZeroAndNeverStartsSolved) {
    for (const bool normal : {false, true}) {
        for (unsigned long long seed = 1; seed <= 40; ++seed) {
            SCOPED_TRACE(testing::Message() << "normal " << normal << " seed " << seed);
            auto game = open(normal, seed);
            host.advance(0.12);
            ASSERT_EQ(game->ringsArr.size(), normal ? 4u : 3u);
            EXPECT_EQ(game->getChildByName(normal ? "i_easy" : "i_hard"), nullptr);
            EXPECT_EQ(game->ringsArr.front(), game->ringGroup->children().back()) << "the top ring first";
            EXPECT_EQ(host.count("play_sound snd_sclpt_MGworkshop_begin.mp3"), 1u);
            // 1.95 s after opening ring 0 is still turning, and 0.1 s later the game accepts taps.
            // That brackets the end of the scramble.
            host.advance(1.83);
            EXPECT_FALSE(game->isClickable) << "ring 0 still turns";
            host.advance(0.1);
            ASSERT_TRUE(game->isClickable);
            // Ring 0 stops a quarter turn off in both modes, which is what keeps any seed from
            // starting solved. It is one step on casual and two on normal.
            EXPECT_NEAR(game->ringsArr[0]->rotation(), kPi / 2, 1e-12);
            for (const auto& r : game->ringsArr) {
                const double steps = r->rotation() / game->rotaAngle;
                EXPECT_NEAR(steps, std::round(steps), 1e-9) << "on the step grid";
            }
            EXPECT_TRUE(host.ends.empty());
        }
    }
}

TEST_F(RingsGame, TapsTurnOneStepWithPointerAndWinOnlyAtExactlyZero) {
    for (const bool normal : {false, true}) {
        SCOPED_TRACE(normal);
        auto game = open(normal, 7);
        host.advance(2.1);
        ASSERT_TRUE(game->isClickable);
        auto ring = game->ringsArr[0];
        const double before = ring->rotation();
        // A press that moves 20 units is no tap.
        host.tap(ring->x(), ring->y(), 20);
        host.advance(0.4);
        EXPECT_EQ(ring->rotation(), before);
        // The third argument is how far the press moves before release: 20 units is already too
        // far, 19.9 is still a tap.
        host.tap(ring->x(), ring->y(), 19.9f);
        EXPECT_FALSE(game->isClickable);
        EXPECT_EQ(host.requests.back(), "play_sound snd_sclpt_MGworkshop_click.mp3");
        auto arrow = game->getChildByName("mc_arrow_animated");
        EXPECT_TRUE(arrow->visible());
        EXPECT_EQ(arrow->x(), ring->x());
        host.advance(0.31);
        // No wrap is needed here: ring 0 starts at a quarter turn, and one step more is at most
        // half a turn.
        EXPECT_NEAR(ring->rotation(), before + game->rotaAngle, 1e-12);
        EXPECT_TRUE(game->isClickable);
        // A miss hides the pointer and turns nothing.
        host.tap(20, 20);
        EXPECT_FALSE(arrow->visible());
        EXPECT_TRUE(game->isClickable);
        // A whole round of taps comes back to the same angle.
        const double now = ring->rotation();
        // Eight steps of an eighth turn or four of a quarter. Ring 0 passes through 0 on the way,
        // which must not win while another ring is still turned; the seed has to leave one so.
        const int round = normal ? 8 : 4;
        for (int i = 0; i < round; ++i) {
            host.tap(ring->x(), ring->y());
            host.advance(0.35);
        }
        EXPECT_NEAR(ring->rotation(), now, 1e-12);

        const int taps = solve(*game);
        EXPECT_GT(taps, 0);
        for (const auto& r : game->ringsArr) EXPECT_EQ(r->rotation(), 0.0);
        EXPECT_EQ(host.count("play_sound snd_sclpt_MGworkshop_done.mp3"), 1u);
        // The win is known after the last turn, as the sound shows, but the end event waits for
        // the closing animations.
        EXPECT_TRUE(host.ends.empty()) << "the opening plays, then the slide";
        host.advance(3);
        EXPECT_EQ(host.ends, (std::vector<std::string>{"EVENT_MINIGAME_WIN"}));
    }
}

TEST_F(RingsGame, TheTopRingWinsWhereTwoOverlap) {
    auto game = open(false, 3);
    host.advance(2.1);
    auto top = game->ringsArr[0], below = game->ringsArr[1];
    // Ring 1 is moved to 60 units beside the top ring, so a tap halfway between the centres
    // touches both. Only the one in front may turn.
    below->setPosition(top->x() + 60, top->y());
    const double topAngle = top->rotation(), belowAngle = below->rotation();
    host.tap(top->x() + 30, top->y());
    host.advance(0.35);
    EXPECT_NE(top->rotation(), topAngle);
    EXPECT_EQ(below->rotation(), belowAngle);
}

TEST_F(RingsGame, ATouchBegunWhileARingTurnsIsNotStored) {
    auto game = open(false, 5);
    host.advance(2.1);
    auto a = game->ringsArr[0], b = game->ringsArr[1];
    const double angleA = a->rotation(), angleB = b->rotation();
    host.tap(a->x(), a->y());
    // Pressed on b during the turn, released on b after it: measured from the press on a.
    host.touch(platform::TouchPhase::BEGAN, b->x(), b->y());
    host.advance(0.35);
    host.touch(platform::TouchPhase::ENDED, b->x(), b->y());
    host.advance(0.35);
    // One casual step is a quarter turn, and results above half a turn are brought back by a full
    // one. From a quarter turn it ends at exactly half a turn, which is not above the limit and
    // stays positive.
    EXPECT_NEAR(a->rotation(), angleA + kPi / 2 - (angleA + kPi / 2 > kPi ? 2 * kPi : 0), 1e-12);
    EXPECT_EQ(b->rotation(), angleB) << "not a tap: the stored press lies on ring a";
}

TEST_F(RingsGame, TheSkipTurnsEveryRingUprightAndEndsWithTheSkip) {
    // Once in the middle of the scramble and once while the game waits for taps; the skip has to
    // take over the rings in both states.
    for (const double at : {0.5, 2.1}) {
        SCOPED_TRACE(at);
        auto game = open(true, 11);
        host.advance(at);
        game->handleClickSkip();
        EXPECT_EQ(host.requests.back(), "set_variable VAR_ACH_CURRENT_MG_HINT_USED 1");
        host.advance(1.95);
        for (const auto& r : game->ringsArr) EXPECT_EQ(r->rotation(), 0.0);
        EXPECT_EQ(host.count("play_sound snd_sclpt_MGworkshop_done.mp3"), 1u);
        host.advance(3);
        EXPECT_EQ(host.ends, (std::vector<std::string>{"EVENT_MINIGAME_SKIP"}));
    }
}

// Without a library there are no rings to turn upright, so the skip ends the game at once, with no
// time passing before the check.
TEST_F(RingsGame, ALibraryWithoutRingsEndsByTheSkip) {
    auto game = std::make_shared<Rings>();
    host.open(game, nullptr, false);
    host.advance(0.2);
    EXPECT_TRUE(game->ringsArr.empty());
    game->handleClickSkip();
    EXPECT_EQ(host.ends, (std::vector<std::string>{"EVENT_MINIGAME_SKIP"}));
}

}  // namespace
