/*
 * Checks a board game in which a ball moves cell by cell among rotors that turn after each move.
 * The first cases call the static rules directly, without a game. The others open a game with a
 * fixed random seed, wait about 1.3 seconds for the ball to roll in, tap one cell step, and
 * advance the clock past the slide and the two turns. Results are read from the sounds and end
 * events the host has recorded and from the positions of the ball and rotors.
 */
#include "mg/MG_mg_garbage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <numbers>

#include "Constants.h"
#include "game/mg/MinigameTestHost.h"
#include "platform/anim/Library.h"
#include "platform/particles/ParticleSettings.h"
#include "platform/particles/ParticleSystem.h"
#include "qx/QXMath.h"
#include "support/LibraryFixtures.h"
#include "support/TestPaths.h"

namespace {

constexpr double kPi = std::numbers::pi;
using Cell = MG_mg_garbage::Cell;

struct Garbage : MG_mg_garbage {
    using MG_mg_garbage::ball;
    using MG_mg_garbage::ballCell;
    using MG_mg_garbage::boardShift;
    using MG_mg_garbage::firstTurn;
    using MG_mg_garbage::isCellCollidingWithRotor;
    using MG_mg_garbage::isClickable;
    using MG_mg_garbage::rotors;
    using MG_mg_garbage::rotorsStartPositions;
    using MG_mg_garbage::tail;
};

// Sector k runs from 45 k - 33.75, exclusive, to 45 k + 11.25, inclusive. So 11.25 still gives 0
// and 11.26 gives 1, while -33.75 falls into -1. The half turn gives 4 or -4 depending on its
// sign.
TEST(GarbageRules, AimSectorsRunFromBeforeToJustAfterEachDirection) {
    struct Case {
        double degrees;
        int k;
    } cases[] = {{0, 0},     {11.25, 0},  {11.26, 1}, {12, 1},     {-30, 0},   {-33.74, 0}, {-33.75, -1},
                 {45, 1},    {56.25, 1},  {90, 2},    {135, 3},    {146.25, 3}, {150, 4},   {180, 4},
                 {-90, -2},  {-135, -3},  {-168.75, -4}, {-180, -4}};
    for (const auto& c : cases) EXPECT_EQ(MG_mg_garbage::aimIndex(c.degrees), c.k) << c.degrees;
}

// Cells are 50 wide and numbers are rounded up: 50 / 50 gives 1, 50.01 / 50 gives 2, and 575 / 50
// = 11.5 gives 12. For -25 the result is 0, which is still a value; -50.5 would give -1 and so has
// no cell.
TEST(GarbageRules, CellsCountFromOneAndNegativeNumbersHaveNone) {
    EXPECT_EQ(MG_mg_garbage::cellOf(25, 25), (Cell{1, 1}));
    EXPECT_EQ(MG_mg_garbage::cellOf(50, 50.01), (Cell{1, 2}));
    EXPECT_EQ(MG_mg_garbage::cellOf(0, 0), (Cell{0, 0}));
    EXPECT_EQ(MG_mg_garbage::cellOf(-25, 25), (Cell{0, 1})) << "the ball's start outside the board";
    EXPECT_EQ(MG_mg_garbage::cellOf(-50.5, 25), std::nullopt);
    EXPECT_EQ(MG_mg_garbage::cellOf(25, -51), std::nullopt);
    EXPECT_EQ(MG_mg_garbage::cellOf(575, 575), (Cell{12, 12}));
}

TEST(GarbageRules, TheTailIsConfiguredInCode) {
    const auto s = MG_mg_garbage::tailSettings();
    EXPECT_EQ(s.maxParticles, 400);
    EXPECT_EQ(s.blendFuncSource, 770);
    EXPECT_EQ(s.blendFuncDestination, 1);
    EXPECT_FLOAT_EQ(s.gravityY, -150);
    EXPECT_FLOAT_EQ(s.angle, 270);
    EXPECT_FLOAT_EQ(s.startColor.blue, 0.93f);
    EXPECT_FLOAT_EQ(s.finishColor.alpha, 0);
    EXPECT_FLOAT_EQ(s.startSize, 43);
    EXPECT_FLOAT_EQ(s.duration, -1);
}

struct GarbageGame : ::testing::Test {
    void SetUp() override {
        // Points storage at a folder that does not exist, so files left on the machine cannot
        // change the results. The setting is static and outlives the test, which is why TearDown
        // sets it again.
        Constants::EXTERNAL_STORAGE_URL = qftest::binaryDir() + "/no-such-folder/";
        library = qftest::loadLibraryFixture("mg_garbage");
        ASSERT_TRUE(library);
    }
    void TearDown() override { Constants::EXTERNAL_STORAGE_URL = ""; }

    std::shared_ptr<Garbage> open(bool normal = false) {
        // Seeding before the game is made keeps its random draws the same at each opening.
        qx::QXMath::seed(3);
        // A new host drops the earlier recordings, so tests that open several games in a loop
        // count from zero each time.
        host = qftest::MinigameTestHost{};
        auto game = std::make_shared<Garbage>();
        host.open(game, library, normal);
        host.advance(0.02);
        return game;
    }
    // A tap beyond the ball in the direction of one cell step.
    void step(Garbage& game, int dc, int dr) {
        // The ball's position is relative to the board, while taps use stage coordinates, so the
        // shift is added. Only the direction counts: a step of (1, 1) taps 80 right and 80 down,
        // yet the ball moves one cell of 50.
        const float x = game.boardShift.x + game.ball->x() + 80.f * float(dc);
        const float y = game.boardShift.y + game.ball->y() + 80.f * float(dr);
        host.tap(x, y);
    }
    // Through a move's slide and both turns.
    void settle() { host.advance(0.75); }

    qftest::MinigameTestHost host;
    std::shared_ptr<platform::anim::Library> library;
};

TEST_F(GarbageGame, SetUpSnapsRotorsReadsTheirTurnsAndRollsTheBallIn) {
    auto game = open();
    ASSERT_EQ(game->rotors.size(), 4u);
    EXPECT_EQ(game->getChildByName("i_rotors_hard"), nullptr);
    for (std::size_t i = 0; i < game->rotors.size(); ++i) {
        const auto& r = game->rotors[i];
        // Centres lie at 50 c - 25, for example 175 for the fourth cell; adding 25 gives 200,
        // which leaves no remainder.
        EXPECT_EQ(std::fmod(r->x() + 25, 50), 0) << "on a cell centre";
        EXPECT_EQ(r->skewX(), 0);
        EXPECT_EQ(r->rotation(), game->rotorsStartPositions[i]);
    }
    EXPECT_NEAR(game->rotorsStartPositions[1], kPi / 4, 1e-6);
    EXPECT_EQ(host.count("play_sound snd_ghs_garbageMG_start.mp3"), 1u);
    EXPECT_FALSE(game->isClickable);
    EXPECT_FALSE(game->isCellCollidingWithRotor({12, 12})) << "the goal is free at the start turns";
    host.advance(1.3);
    EXPECT_TRUE(game->isClickable);
    EXPECT_EQ(game->ballCell(), (Cell{1, 1}));
}

TEST_F(GarbageGame, RefusedMovesDoNothingButFadeTheArrow) {
    auto game = open();
    host.advance(1.35);
    // Counted after the ball has rolled in, so an equal count shows that a refused step makes no
    // request at all.
    const std::size_t before = host.requests.size();
    // From cell (1, 1) these two steps would lead to row 0 and column 0.
    step(*game, 0, -1);  // off the board
    step(*game, -1, 0);
    EXPECT_TRUE(game->isClickable);
    EXPECT_EQ(host.requests.size(), before);
    step(*game, 1, 0);
    settle();
    step(*game, 1, 0);  // (3, 1) holds an arm tip after the first move's turns
    EXPECT_TRUE(game->isClickable);
    EXPECT_EQ(game->ballCell(), (Cell{2, 1}));
    // The single move sound belongs to the accepted step from (1, 1) to (2, 1).
    EXPECT_EQ(host.count("play_sound snd_ghs_garbageMG_move.mp3"), 1u);
}

TEST_F(GarbageGame, ALossAfterTheFirstTurnSkipsTheSecondAndStartsOver) {
    auto game = open();
    host.advance(1.35);
    step(*game, 1, 0);
    settle();
    // Read once the first move's turns are over, so the difference below belongs to the losing
    // move alone.
    const double rotor0 = game->rotors[0]->rotation();
    step(*game, 0, 1);  // (2, 2): an arm reaches it on the first turn
    EXPECT_EQ(host.requests.back(), "play_sound snd_ghs_garbageMG_move.mp3");
    EXPECT_TRUE(game->firstTurn);
    EXPECT_TRUE(game->tail->isEmitting());
    // Long enough for the slide and the first turn, but not for a second one.
    host.advance(0.42);
    EXPECT_FALSE(game->firstTurn);
    EXPECT_NEAR(game->rotors[0]->rotation(), rotor0 - kPi / 4, 1e-6) << "one turn only";
    EXPECT_EQ(host.count("play_sound snd_ghs_garbageMG_restart.mp3"), 1u);
    // One start sound came from the opening and one from the ball rolling in again after the loss.
    EXPECT_EQ(host.count("play_sound snd_ghs_garbageMG_start.mp3"), 2u);
    host.advance(1.2);
    EXPECT_FALSE(game->isClickable) << "the ball is still rolling in";
    host.advance(0.15);
    EXPECT_TRUE(game->isClickable);
    EXPECT_EQ(game->ballCell(), (Cell{1, 1}));
    for (std::size_t i = 0; i < game->rotors.size(); ++i)
        EXPECT_EQ(game->rotors[i]->rotation(), game->rotorsStartPositions[i]);
}

TEST_F(GarbageGame, ALossAfterTheSecondTurn) {
    auto game = open();
    host.advance(1.35);
    step(*game, 1, 1);
    settle();
    EXPECT_EQ(game->ballCell(), (Cell{2, 2}));
    step(*game, 0, 1);  // (2, 3): free after one turn, hit after the second
    host.advance(0.42);
    // The first turn is over and the ball still lies free; the loss comes within the next 0.25
    // seconds, at the end of the second turn.
    EXPECT_EQ(host.count("play_sound snd_ghs_garbageMG_restart.mp3"), 0u);
    host.advance(0.25);
    EXPECT_EQ(host.count("play_sound snd_ghs_garbageMG_restart.mp3"), 1u);
}

TEST_F(GarbageGame, ARotorOffTheGridSnapsOnItsFirstTurnThenStepsBy45) {
    auto game = open();
    host.advance(1.35);
    // From 30 degrees the first turn goes down to the next multiple of 45, which is 0, and not to
    // 30 - 45 = -15. The second turn is then a plain step to -45.
    game->rotors[2]->setRotation(30 * kPi / 180);
    step(*game, 1, 1);
    host.advance(0.42);
    EXPECT_NEAR(game->rotors[2]->rotation(), 0, 1e-9);
    host.advance(0.3);
    EXPECT_NEAR(game->rotors[2]->rotation(), -kPi / 4, 1e-9);
}

TEST_F(GarbageGame, TheDocumentedSequenceWinsBothBoards) {
    std::ifstream in(qftest::sourceDir() + "/../content/assets/mg_garbage.json");
    // A fatal check, because the parser must not run on a file that could not be opened.
    ASSERT_TRUE(in) << "the board description";
    const auto description = nlohmann::json::parse(in);
    for (const bool normal : {false, true}) {
        SCOPED_TRACE(normal);
        auto game = open(normal);
        host.advance(1.35);
        for (const auto& m : description["solution"][normal ? "hard" : "easy"]) {
            ASSERT_TRUE(game->isClickable);
            // A copy taken before the tap, since the ball's cell changes with the move.
            const auto from = *game->ballCell();
            step(*game, m[0].get<int>(), m[1].get<int>());
            settle();
            // The winning move locks the board, so the loop leaves before comparing the cell or
            // checking for another touch.
            if (!host.ends.empty() || !game->isClickable) break;
            EXPECT_EQ(game->ballCell(), (Cell{from.first + m[0].get<int>(), from.second + m[1].get<int>()}));
        }
        EXPECT_EQ(host.count("play_sound snd_ghs_garbageMG_restart.mp3"), 0u);
        // The winning sound comes first and the end event later, within the next 1.5 seconds.
        EXPECT_EQ(host.count("play_sound snd_ghs_garbageMG_win.mp3"), 1u);
        host.advance(1.5);
        EXPECT_EQ(host.ends, (std::vector<std::string>{"EVENT_MINIGAME_WIN"}));
    }
}

TEST_F(GarbageGame, ASkipDuringAMovesTurnsNeitherLosesNorTurnsOn) {
    for (const double into : {0.1, 0.25, 0.38}) {  // sliding, first turn, just before the loss
        SCOPED_TRACE(into);
        auto game = open();
        host.advance(1.35);
        step(*game, 1, 0);
        settle();
        step(*game, 0, 1);  // a losing move
        host.advance(into);
        // Each of the three moments interrupts a move that would have lost, before the loss is
        // judged. The pending turns must be dropped, or they would restart the game or leave the
        // rotors away from their start angles.
        game->handleClickSkip();
        host.advance(1.6);
        EXPECT_EQ(host.count("play_sound snd_ghs_garbageMG_restart.mp3"), 0u);
        EXPECT_EQ(game->ballCell(), (Cell{12, 12}));
        for (std::size_t i = 0; i < game->rotors.size(); ++i)
            EXPECT_EQ(game->rotors[i]->rotation(), game->rotorsStartPositions[i]);
        // A skip plays the winning sound too; only the end event, checked after a further wait,
        // tells the two apart.
        EXPECT_EQ(host.count("play_sound snd_ghs_garbageMG_win.mp3"), 1u);
        host.advance(1.6);
        EXPECT_EQ(host.ends, (std::vector<std::string>{"EVENT_MINIGAME_SKIP"}));
    }
}

TEST_F(GarbageGame, ASkipAfterALostMovePlaysNoExtraTurn) {
    auto game = open();
    host.advance(1.35);
    step(*game, 1, 0);
    settle();
    step(*game, 0, 1);
    host.advance(0.45);
    ASSERT_EQ(host.count("play_sound snd_ghs_garbageMG_restart.mp3"), 1u);
    // The loss has already been handled and the ball is rolling in again, so the skip interrupts
    // that roll instead of a move.
    game->handleClickSkip();
    host.advance(1.6);
    for (std::size_t i = 0; i < game->rotors.size(); ++i)
        EXPECT_EQ(game->rotors[i]->rotation(), game->rotorsStartPositions[i]);
    host.advance(1.6);
    EXPECT_EQ(host.ends, (std::vector<std::string>{"EVENT_MINIGAME_SKIP"}));
}

TEST_F(GarbageGame, ALibraryWithoutItsPiecesEndsByTheSkip) {
    host = qftest::MinigameTestHost{};
    auto game = std::make_shared<Garbage>();
    // Opened without a library, so there are no rotors to find. The skip must then end the game at
    // once, with no time passing on the clock.
    host.open(game, nullptr, false);
    host.advance(0.1);
    EXPECT_TRUE(game->rotors.empty());
    game->handleClickSkip();
    EXPECT_EQ(host.ends, (std::vector<std::string>{"EVENT_MINIGAME_SKIP"}));
}

}  // namespace
