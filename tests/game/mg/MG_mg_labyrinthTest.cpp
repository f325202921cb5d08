/*
 * Tests the chalk maze game at two levels: the packed wall map on its own, then whole games driven
 * by simulated touches. The map tests use a game object that was never opened and hand it data
 * directly. The others go through a fixture that opens the game on a test host, sends touches in
 * game coordinates, moves the clock by hand, and then reads the game's fields and the host's logs
 * of requests and ends. Recorded solution polylines supply wall-free paths, so a drag along one
 * has to reach its target.
 */
#include "mg/MG_mg_labyrinth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <numeric>

#include "Constants.h"
#include "game/mg/MinigameTestHost.h"
#include "mg/labyrinth/ChalkBase.h"
#include "mg/labyrinth/CollisionData.h"
#include "platform/anim/Library.h"
#include "platform/anim/Movie.h"
#include "qx/QXMath.h"
#include "support/LibraryFixtures.h"
#include "support/TestPaths.h"

namespace {

using platform::TouchPhase;

// The using declarations make inherited members public here, so tests can read and overwrite the
// game's state without friend access.
struct Labyrinth : MG_mg_labyrinth {
    using MG_mg_labyrinth::chalks;
    using MG_mg_labyrinth::collArray;
    using MG_mg_labyrinth::collWidth;
    using MG_mg_labyrinth::collHeight;
    using MG_mg_labyrinth::currentChalk;
    using MG_mg_labyrinth::currentChalkIndex;
    using MG_mg_labyrinth::isClickable;
    using MG_mg_labyrinth::solution;
    using MG_mg_labyrinth::startCompressedValue;
};

// The solution polylines the maze tool wrote, in game coordinates.
const nlohmann::json& solutions() {
    // A function-local static: the file is read and parsed on the first call, and later calls
    // return the same object. A file that can't be parsed makes nlohmann::json throw from that
    // first call.
    static const nlohmann::json j = [] {
        std::ifstream in(qftest::sourceDir() + "/fixtures/mazes/mg_labyrinth_solutions.json");
        return nlohmann::json::parse(in);
    }();
    return j;
}

// Decoding is checked by its inverse. The run lists hold only lengths, so the meaning of a length
// comes from its position: even indices are free cells (0), odd indices are walls (1).
TEST(LabyrinthMap, BothRunListsDecodeToTheWholeGridAlternatingFromFree) {
    Labyrinth game;
    for (const auto* runs : {&CollisionData::easyCompressedCollisionPixels, &CollisionData::hardCompressedCollisionPixels}) {
        const auto cells = game.decompressArray(*runs);
        ASSERT_EQ(cells.size(), 118513u);
        EXPECT_EQ(cells.front(), 0);
        EXPECT_EQ(cells.back(), 0);
        // Re-encoding gives the list back: runs alternate and none is empty.
        std::vector<int> again{1};
        // The count starts at 1 for cells[0], so the loop begins at cell 1. Cells 0, 0, 1 give {2,
        // 1}. A zero-length run in the stored list would merge its two neighbours here and fail
        // the comparison below.
        for (std::size_t i = 1; i < cells.size(); ++i) {
            if (cells[i] == cells[i - 1]) ++again.back();
            else again.push_back(1);
        }
        EXPECT_EQ(again, *runs);
        const int walls = std::accumulate(cells.begin(), cells.end(), 0);
        // Summing the cells counts the walls, because a wall is 1 and a free cell 0. The same
        // number must come from the odd-indexed runs: a list {3, 2, 4} would mean 2 wall cells out
        // of 9.
        int odd = 0;
        for (std::size_t i = 1; i < runs->size(); i += 2) odd += (*runs)[i];
        EXPECT_EQ(walls, odd);
    }
    // The top of the ring is the same in both mazes.
    const auto easy = game.decompressArray(CollisionData::easyCompressedCollisionPixels);
    const auto hard = game.decompressArray(CollisionData::hardCompressedCollisionPixels);
    // 9 * 412 = 3708 cells are compared. A map row takes 411.5 cells on average, so this is just
    // over nine rows.
    EXPECT_TRUE(std::equal(easy.begin(), easy.begin() + 9 * 412, hard.begin()));
    EXPECT_NE(easy, hard);
}

// The map holds one cell for two game units in each direction, and the width 823 is odd, so a row
// is 411.5 cells long. This test pins down which way the halves go.
TEST(LabyrinthMap, AddressingHalvesRoundUpAndEverythingOffTheMapIsAWall) {
    Labyrinth game;
    game.collWidth = 823;
    game.collHeight = 576;
    // Each cell holds its own index plus 7, so a wall answer (1) stands out.
    game.collArray.resize(118513);
    std::iota(game.collArray.begin(), game.collArray.end(), 7);
    // The expected indices fit round(round(y / 2) * 411.5 + round(x / 2)) with halves rounded up.
    // For (1, 2) that is 411.5 + 1 = 412.5, so cell 413. For (0, 575) it is 288 * 411.5 = 118512,
    // the last cell, while (1, 575) would need cell 118513 and therefore reads as a wall.
    struct Case {
        int x, y, value;
    } cases[] = {
        {0, 0, 7},          {1, 0, 8},         {2, 0, 8},          {3, 0, 9},  {822, 0, 7 + 411},
        {0, 1, 7 + 412},    {0, 2, 7 + 412},   {1, 2, 7 + 413},    {822, 2, 7 + 823},  // row 1 starts half a cell late
        {0, 4, 7 + 823},    {822, 574, 118512 + 7}, {0, 575, 118512 + 7}, {0, 576, 1},
        {1, 575, 1},        {822, 575, 1},     {823, 0, 1},        {-1, 0, 1}, {0, -1, 1},
        {100000, 3, 1},     {-100000, -99999, 1},
    };
    for (const auto& c : cases) EXPECT_EQ(game.getCollArrayValue(c.x, c.y), c.value) << c.x << ", " << c.y;
}

struct LabyrinthGame : ::testing::Test {
    void SetUp() override {
        Constants::EXTERNAL_STORAGE_URL = qftest::binaryDir() + "/no-such-folder/";
        library = qftest::loadLibraryFixture("mg_labyrinth");
        ASSERT_TRUE(library);
    }
    // The URL belongs to Constants and outlives the fixture, so it has to be put back or later
    // tests would run with this folder.
    void TearDown() override { Constants::EXTERNAL_STORAGE_URL = ""; }

    // Replaces the host as well as the game, so request counts and ends from an earlier game in
    // the same test don't carry over. The seed is fixed before the game opens, which makes its
    // QXMath draws repeatable. The short advance lets the set-up run, so callers find the chalks
    // ready.
    std::shared_ptr<Labyrinth> open(bool normal = false) {
        qx::QXMath::seed(5);
        host = qftest::MinigameTestHost{};
        auto game = std::make_shared<Labyrinth>();
        host.open(game, library, normal);
        host.advance(0.02);
        return game;
    }
    // Drags the chalk in play along chalk k's solution, in moves of `every` polyline points.
    void drag(Labyrinth& game, bool normal, int k, int every = 1) {
        // The fixture calls the levels "hard" and "easy"; normal = true selects the hard maze.
        const auto& line = solutions()["chalks"][normal ? "hard" : "easy"][k];
        const auto& chalk = *game.chalks[std::size_t(k)];
        // Pressing exactly on the chalk makes the kept offset zero, so the polyline points sent
        // below are the positions the chalk itself takes.
        host.touch(TouchPhase::BEGAN, chalk.x(), chalk.y());
        // The loop stops as soon as no chalk is held. With every = 3 it sends points 0, 3, 6 and
        // so on, so the final point can be left out and arrival must not depend on it.
        for (std::size_t i = 0; i < line.size() && game.currentChalk; i += std::size_t(every))
            host.touch(TouchPhase::MOVED, line[i][0].get<float>(), line[i][1].get<float>());
        host.touch(TouchPhase::ENDED, chalk.x(), chalk.y());
    }

    qftest::MinigameTestHost host;
    std::shared_ptr<platform::anim::Library> library;
};

TEST_F(LabyrinthGame, SetUpBuildsTheChalksAndShowsTheFirst) {
    auto game = open();
    ASSERT_EQ(game->chalks.size(), 4u);
    // The maze of the other difficulty is taken out of the game, not just hidden.
    EXPECT_EQ(game->getChildByName("mg_maze_hard"), nullptr);
    EXPECT_EQ(game->collArray.size(), 118513u);
    for (int i = 0; i < 4; ++i) {
        const auto& c = *game->chalks[std::size_t(i)];
        EXPECT_EQ(c.name(), "i_chalk_" + std::to_string(i));
        EXPECT_EQ(c.visible(), i == 0);
        // The chalk picture sits at its parent's origin, so the parent's position can be used
        // directly for wall tests and touches.
        EXPECT_EQ(c.mcChalk->x(), 0);
        EXPECT_FALSE(game->hitTestCollArray(c.x(), c.y())) << "starts in a corridor";
    }
    EXPECT_FALSE(game->solution->visible());
    EXPECT_FLOAT_EQ(game->solution->alpha(), 0.35f);
    EXPECT_TRUE(game->isClickable);
    // Truncation toward zero: 268.5 is one unit left of the map.
    EXPECT_TRUE(game->hitTestCollArray(268.5, 200));
    // The map's corner lies at (269, 89) in game coordinates. 269.9 and 89.9 are cut to 269 and
    // 89, which is map point (0, 0). Cutting has to come before the subtraction: 268.5 - 269 =
    // -0.5 would be cut to 0 and land on the map, while 268 - 269 = -1 is off it.
    EXPECT_EQ(game->hitTestCollArray(269.9, 89.9), game->getCollArrayValue(0, 0) == 1);
}

TEST_F(LabyrinthGame, AStraightWalkAcrossTheRingAlwaysMeetsAWall) {
    for (const bool normal : {false, true}) {
        auto game = open(normal);
        // The centre of the map: the corner plus half of 823 and half of 576, which gives (680.5,
        // 377).
        const double cx = 269 + 411.5, cy = 89 + 288;
        for (int deg = 0; deg < 360; ++deg) {
            const double a = deg * std::numbers::pi / 180;
            // From a corridor next to the ring outwards, 3 units a step.
            double x = cx + 411.5 * 0.9 * std::cos(a), y = cy + 288 * 0.9 * std::sin(a);
            bool met = false;
            // The start point is tested before the first step. 200 steps of 3 units cover up to
            // 600 units, more than the half width and half height. A point off the map counts as a
            // hit as well, just like a wall cell.
            for (int i = 0; i < 200 && !met; ++i, x += 3 * std::cos(a), y += 3 * std::sin(a))
                met = game->hitTestCollArray(x, y);
            EXPECT_TRUE(met) << deg;
        }
    }
}

TEST_F(LabyrinthGame, ShortMovesStampTheNewPointAndLongMovesWalkBack) {
    auto game = open();
    auto& chalk = *game->chalks[0];
    const float x0 = chalk.x(), y0 = chalk.y();
    host.touch(TouchPhase::BEGAN, x0 + 100, y0 + 100);  // anywhere: the offset is kept
    EXPECT_EQ(host.requests.back(), "play_sound snd_bgn_isl04MG_click_01.mp3");
    // The drawing layer has to sit directly below the maze in child order, so that the maze covers
    // the edges of the trail.
    EXPECT_EQ(game->getChildIndex(chalk.mcDraw.get()) + 1, game->getChildIndex(game->getChildByName("mg_maze_easy").get()));
    const auto& line = solutions()["chalks"]["easy"][0];
    // A move of at most 3 units on both axes: one stamp, shifted up and left.
    host.touch(TouchPhase::MOVED, x0 + 102, y0 + 101);
    ASSERT_EQ(chalk.mcDraw->numChildren(), 1);
    // The press was 100 units off on both axes, so a touch at x0 + 102 puts the chalk at x0 + 2.
    EXPECT_FLOAT_EQ(chalk.x(), x0 + 2);
    const auto stamp = chalk.mcDraw->getChildAt(0);
    EXPECT_GE(stamp->x() - chalk.x(), -6);
    EXPECT_LT(stamp->x() - chalk.x(), -3);
    EXPECT_GE(stamp->y() - chalk.y(), -6);
    EXPECT_LT(stamp->y() - chalk.y(), -3);
    // Back to the start of the solution, then a long move of ten polyline points (about 20+ units).
    host.touch(TouchPhase::MOVED, x0 + 100, y0 + 100);
    // Counted after the move back to the start, so that the difference below holds the stamps of
    // the long move alone.
    const int before = chalk.mcDraw->numChildren();
    const float tx = line[10][0].get<float>(), ty = line[10][1].get<float>();
    host.touch(TouchPhase::MOVED, tx + 100, ty + 100);
    // A long move puts down one stamp for each started 3 units of the straight line. A distance of
    // 20 units gives n = 6.67 and so 7 stamps.
    const double n = std::hypot(tx - x0, ty - y0) / 3;
    EXPECT_EQ(chalk.mcDraw->numChildren() - before, int(std::ceil(n)));
    EXPECT_FLOAT_EQ(chalk.x(), tx);
    // Lifting the finger and touching again goes on with the same chalk, from where it is.
    host.touch(TouchPhase::ENDED, 0, 0);
    EXPECT_EQ(game->currentChalk, nullptr);
    // The new press is far from the chalk but does not move it: a fresh offset is taken from this
    // touch.
    host.touch(TouchPhase::BEGAN, 300, 300);
    EXPECT_EQ(game->currentChalk.get(), &chalk);
    EXPECT_FLOAT_EQ(chalk.x(), tx);
    EXPECT_EQ(host.count("play_sound snd_bgn_isl04MG_click_01.mp3"), 2u);
    EXPECT_TRUE(chalk.mcButterfly->isPlaying());
}

// A wall hit undoes the whole attempt: the chalk returns to its start, its trail is emptied and
// the drawing layer leaves the display tree. The touch loses its chalk too, so moves sent before
// the next press are ignored.
TEST_F(LabyrinthGame, AnOvershootIntoAWallResetsTheChalk) {
    auto game = open();
    auto& chalk = *game->chalks[0];
    const float x0 = chalk.x(), y0 = chalk.y();
    host.touch(TouchPhase::BEGAN, x0, y0);
    // Far out through the outer ring: the walk starts at the new point, off the map.
    host.touch(TouchPhase::MOVED, x0 + 400, y0);
    EXPECT_EQ(host.requests.back(), "play_sound snd_bgn_isl04MG_fail_01.mp3");
    EXPECT_EQ(game->currentChalk, nullptr);
    EXPECT_EQ(chalk.x(), x0);
    EXPECT_EQ(chalk.mcDraw->numChildren(), 0);
    EXPECT_EQ(chalk.mcDraw->parent(), nullptr);
    host.touch(TouchPhase::MOVED, x0 + 2, y0);
    EXPECT_EQ(chalk.x(), x0) << "the rest of the touch draws nothing";
}

TEST_F(LabyrinthGame, ALongMovesNewPointIsNeverTestedForArrival) {
    auto game = open();
    auto& chalk = *game->chalks[0];
    // Bounds are asked for in the game's coordinate space, the space the polyline points use.
    const auto b = chalk.mcDest->getBounds(game.get());
    // Along the solution: the first point inside the target, and one seven points before it.
    const auto& line = solutions()["chalks"]["easy"][0];
    auto inside = [&](std::size_t i) {
        const float x = line[i][0].get<float>(), y = line[i][1].get<float>();
        return x >= b.x && y >= b.y && x < b.x + b.width && y < b.y + b.height;
    };
    // Finds where the solution first enters the target, which the polyline has to do for the
    // search to end.
    std::size_t m = 0;
    while (!inside(m)) ++m;
    // m - 7 is unsigned and would wrap round if the target began within the first seven points.
    ASSERT_GT(m, 7u);
    // Places the chalk by hand, without a touch, so no trail or wall test comes from the skipped
    // part of the path. Seven points ahead is more than the 3 units that still count as a short
    // move.
    chalk.setPosition(line[m - 7][0].get<float>(), line[m - 7][1].get<float>());
    host.touch(TouchPhase::BEGAN, chalk.x(), chalk.y());
    // A long move whose new point lies inside: stamped, not arrived, the chalk moves there.
    host.touch(TouchPhase::MOVED, line[m][0].get<float>(), line[m][1].get<float>());
    EXPECT_FALSE(chalk.isOnDestination);
    EXPECT_FLOAT_EQ(chalk.x(), line[m][0].get<float>());
    // A short move inside arrives.
    host.touch(TouchPhase::MOVED, line[m + 1][0].get<float>(), line[m + 1][1].get<float>());
    // Arrival depends on the short move, not on the place: the chalk was already inside the target
    // after the long one.
    EXPECT_TRUE(chalk.isOnDestination);
    EXPECT_EQ(host.requests.back(), "play_sound snd_bgn_isl04MG_finish_01.mp3");
    EXPECT_EQ(game->currentChalkIndex, 1);
    EXPECT_TRUE(game->chalks[1]->visible());
}

TEST_F(LabyrinthGame, TouchingAHomeChalksTrailSendsPlayBackToIt) {
    auto game = open();
    drag(*game, false, 0, 2);
    ASSERT_TRUE(game->chalks[0]->isOnDestination);
    ASSERT_EQ(game->currentChalkIndex, 1);
    // Any stamp well along the trail would do; the drag at every second point has left more than
    // ten.
    const auto stamp = game->chalks[0]->mcDraw->getChildAt(10);
    auto& chalk1 = *game->chalks[1];
    host.touch(TouchPhase::BEGAN, chalk1.x(), chalk1.y());
    host.touch(TouchPhase::MOVED, stamp->x() + 1, stamp->y() + 1);
    // The two failures have separate sounds: fail_01 for a wall, fail_02 for another chalk's
    // trail. The crossed chalk is the one that loses its trail and its arrival, and play steps
    // back from index 1 to 0.
    EXPECT_EQ(host.requests.back(), "play_sound snd_bgn_isl04MG_fail_02.mp3");
    EXPECT_FALSE(game->chalks[0]->isOnDestination);
    EXPECT_EQ(game->chalks[0]->mcDraw->numChildren(), 0);
    EXPECT_EQ(game->currentChalkIndex, 0);
    EXPECT_TRUE(game->chalks[0]->visible());
    EXPECT_FALSE(chalk1.visible());
}

// Runs each solution in both mazes. It checks the game and the fixture together: a polyline that
// brushed a wall would raise the fail_01 count.
TEST_F(LabyrinthGame, DraggingEveryChalkAlongItsSolutionWins) {
    for (const bool normal : {false, true}) {
        SCOPED_TRACE(normal);
        auto game = open(normal);
        for (int k = 0; k < 4; ++k) {
            ASSERT_EQ(game->currentChalkIndex, k);
            drag(*game, normal, k, k % 2 ? 3 : 1);  // short and long moves
            ASSERT_TRUE(game->chalks[std::size_t(k)]->isOnDestination) << k;
        }
        EXPECT_EQ(host.count("play_sound snd_bgn_isl04MG_fail_01.mp3"), 0u);
        EXPECT_EQ(host.requests.back(), "play_sound gen_snd_minigame_win.mp3");
        EXPECT_FALSE(game->isClickable);
        // Brackets the delay before the end: nothing after 1.25 s, the win event by 1.35 s. In
        // between, the last butterfly has to be over the middle of its target.
        host.advance(1.25);
        EXPECT_TRUE(host.ends.empty());
        const auto& butterfly = *game->chalks[3]->mcButterfly;
        const auto b = game->chalks[3]->mcDest->getBounds(game.get());
        EXPECT_NEAR(butterfly.x(), b.x + b.width / 2, 1e-3);
        host.advance(0.1);
        EXPECT_EQ(host.ends, (std::vector<std::string>{"EVENT_MINIGAME_WIN"}));
    }
}

TEST_F(LabyrinthGame, TheSkipShowsTheSolutionAndEndsWithTheSkip) {
    auto game = open();
    // Leaves a held chalk and a started trail behind, so the skip has something to clear.
    host.touch(TouchPhase::BEGAN, game->chalks[0]->x(), game->chalks[0]->y());
    host.touch(TouchPhase::MOVED, game->chalks[0]->x() + 2, game->chalks[0]->y());
    game->handleClickSkip();
    for (const auto& c : game->chalks) {
        EXPECT_TRUE(c->isOnDestination);
        EXPECT_EQ(c->mcDraw->numChildren(), 0);
    }
    EXPECT_TRUE(game->solution->visible());
    // The skip is timed in stages: at 1.02 s the solution shows at its 0.35 alpha without a win
    // sound, by 2.02 s the sound has played once, and by 3.37 s the game has ended.
    host.advance(1.02);
    EXPECT_FLOAT_EQ(game->solution->alpha(), 0.35f);
    EXPECT_EQ(host.count("play_sound gen_snd_minigame_win.mp3"), 0u);
    host.advance(1.0);
    EXPECT_EQ(host.count("play_sound gen_snd_minigame_win.mp3"), 1u);
    host.advance(1.35);
    EXPECT_EQ(host.ends, (std::vector<std::string>{"EVENT_MINIGAME_SKIP"}));
}

// With a null library there are no chalks and nothing to animate, so the skip has to end the game
// within the call itself; the clock is not advanced before the check.
TEST_F(LabyrinthGame, ALibraryWithoutItsPiecesEndsByTheSkip) {
    auto game = std::make_shared<Labyrinth>();
    host.open(game, nullptr, false);
    host.advance(0.1);
    EXPECT_TRUE(game->chalks.empty());
    game->handleClickSkip();
    EXPECT_EQ(host.ends, (std::vector<std::string>{"EVENT_MINIGAME_SKIP"}));
}

}  // namespace
