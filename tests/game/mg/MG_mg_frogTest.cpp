/*
 * Drives the two tongue-shooting games through a fake host: it opens them from library fixtures,
 * taps the stage, steps frames, and reads back the sound requests and end events the host has
 * recorded. Most cases first empty the board and then put a spider or a strand at an exact
 * distance from the frog, so the step in which the tongue meets it can be worked out by hand. The
 * helpers share the fixture's host, so a case that opens a second game swaps in a fresh host
 * first, which also starts the recorded requests from nothing. The last case runs a spider alone
 * on its own clock.
 */
#include "mg/MG_mg_frog.h"

#include <gtest/gtest.h>

#include <cmath>

#include "Constants.h"
#include "game/mg/MinigameFixture.h"
#include "mg/MG_mg_magefrog.h"
#include "mg/frog/Spider.h"
#include "platform/anim/Library.h"
#include "platform/anim/Movie.h"
#include "platform/display/Image.h"
#include "platform/render/Filters.h"
#include "qx/QXGeom.h"
#include "qx/QXMath.h"
#include "support/LibraryFixtures.h"

namespace {

const std::string SND_WEB = "play_sound bgn_snd_MGbar_hit_web.mp3";
const std::string SND_EAT = "play_sound bgn_snd_MGbar_eat_spider.mp3";
const std::string SND_WIN = "play_sound gen_snd_minigame_win.mp3";

// Makes the inherited isClickable readable from the tests without changing the game classes; it
// adds no state or behaviour.
template <class Base>
struct Exposed : Base {
    using Base::isClickable;
};
using Frog = Exposed<MG_mg_frog>;
using MageFrog = Exposed<MG_mg_magefrog>;

struct FrogGames : MinigameFixture {
    FrogGames() : MinigameFixture(108) {}

    template <class G>
    std::shared_ptr<G> open(const std::string& library, bool normal = true) {
        return openGame<G>(library, normal, 0.11);
    }

    // Stops early once the host is torn down, so callers may pass a generous upper bound without
    // stepping a game that has already ended.
    void frames(int n) {
        for (int i = 0; i < n && !host.tornDown; ++i) frame();
    }

    // Every spider parked far away and still, every strand gone: the board the cases build on.
    template <class G>
    void clearBoard(G& game) {
        // Floating has to stop before the move, or the drift would go on changing the position. At
        // -5000 a spider is far beyond the tongue's reach of 540.
        for (const auto& s : game.spiders) {
            s->stopFloating();
            s->mc->setPosition(-5000, -5000);
        }
        // Empties the list of strands tested for hits; the strand objects themselves stay children
        // of the game.
        game.hitLines.clear();
    }

    // A strand of the game's coordinates from a to the point 40 further along the angle.
    template <class G>
    void addStrand(G& game, platform::Point a, double angle) {
        // The sprite needs no picture: a strand counts as the segment from (0, 0) to (40, 0) in
        // its own coordinates, so position and rotation say everything. The angle is in radians.
        // With a = (10, -20) and pi / 2 it runs from (10, -20) down to (10, 20).
        auto strand = std::make_shared<platform::Sprite>();
        strand->setName("test_line");
        strand->setPosition(a.x, a.y);
        strand->setRotation(float(angle));
        // The strand must be a child of the game as well as an entry in hitLines, because its end
        // points are found through its transformation into the game's coordinates.
        game.addChild(strand);
        game.hitLines.push_back(strand);
    }

    template <class G>
    platform::Point frogAt(G& game) {
        return {game.frogMc->x(), game.frogMc->y()};
    }

    // The frog's game with one spider left, just to the right of the frog.
    std::shared_ptr<Frog> lastSpiderBeforeTheFrog() {
        auto game = open<Frog>("mg_frog");
        clearBoard(*game);
        while (game->spiders.size() > 1) {
            // The spider is removed before its entry is popped; dropping it from the list comes
            // second, while the pointer is still at hand.
            game->spiders.back()->remove();
            game->spiders.pop_back();
        }
        const auto f = frogAt(*game);
        // The tip stands at 16 right after the tap, so this spider is caught in the first step of
        // a shot to the right.
        game->spiders[0]->mc->setPosition(f.x + 16, f.y);
        return game;
    }

    // Shoots to the right of the frog.
    template <class G>
    void shootRight(G& game) {
        // The tap only sets the direction. Although it lies 100 away, a shot that meets nothing
        // still flies out to 540.
        const auto f = frogAt(game);
        host.tap(f.x + 100, f.y);
    }

    std::size_t sounds() const {
        std::size_t n = 0;
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test; its true or false is added as 1 or 0.
        for (const auto& r : host.requests) n += r.rfind("play_sound", 0) == 0;
        return n;
    }

};

TEST_F(FrogGames, SetUpFindsThePiecesAndCasualPlaysSevenSpiders) {
    auto game = open<Frog>("mg_frog");
    EXPECT_EQ(game->spiders.size(), 10u);
    ASSERT_EQ(game->rings.size(), 2u);
    EXPECT_EQ(game->hitLines.size(), 9u);
    for (const auto& l : game->hitLines) EXPECT_FALSE(l->visible());
    EXPECT_NE(std::dynamic_pointer_cast<platform::DropShadowFilter>(game->rings[0]->filter()), nullptr);
    EXPECT_FALSE(game->tongueMc->visible());
    EXPECT_FALSE(game->frogMcHead->visible());
    // The frog is the topmost child with the tongue directly beneath it, so the tongue seems to
    // come out from under the frog.
    EXPECT_EQ(game->getChildAt(game->numChildren() - 1), game->frogMc);
    EXPECT_EQ(game->getChildAt(game->numChildren() - 2), game->tongueMc);
    auto* line = dynamic_cast<platform::DisplayObjectContainer*>(game->tongueLineMc.get());
    ASSERT_NE(line, nullptr);
    auto image = std::dynamic_pointer_cast<platform::Image>(line->getChildAt(0));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->smoothing(), platform::TextureSmoothing::Trilinear);
    // Before the first touch the frog faces the origin; the rings turn while the tongue is in.
    const float r0 = game->rings[0]->rotation(), r1 = game->rings[1]->rotation();
    frame();
    const auto f = frogAt(*game);
    // The direction from the frog at f to the origin is (-f.x, -f.y), hence both signs in the
    // arctangent.
    EXPECT_NEAR(game->frogMc->rotation(), std::atan2(-f.y, -f.x), 1e-5);
    // One frame turns the rings in opposite directions, by 0.4 degrees and 0.76 degrees; rotations
    // are kept in radians.
    EXPECT_NEAR(game->rings[0]->rotation() - r0, 0.4 * M_PI / 180, 1e-5);
    EXPECT_NEAR(game->rings[1]->rotation() - r1, -0.76 * M_PI / 180, 1e-5);

    qftest::MinigameTestHost fresh;
    // The first host lives on in fresh until the test ends, while the helpers use the new one from
    // here on.
    std::swap(host, fresh);
    auto casual = open<Frog>("mg_frog", false);
    EXPECT_EQ(casual->spiders.size(), 7u);
    int nets = 0;
    // The nets must go together with the spiders left out on casual: of the ten names exactly
    // seven are still found.
    for (int n = 1; n <= 10; ++n) nets += casual->getChildByName("i_net_" + std::to_string(n)) != nullptr;
    EXPECT_EQ(nets, 7);
    qftest::MinigameTestHost mage;
    std::swap(host, mage);
    auto m = open<MageFrog>("mg_magefrog", false);
    EXPECT_EQ(m->spiders.size(), 7u);
    EXPECT_EQ(m->getChildByName("i_ringsContainer_hard"), nullptr);
    EXPECT_EQ(m->hitLines.size(), 6u);
}

TEST_F(FrogGames, AShotToTheFullReachEndsSilentlyAndTheRingsKeepStill) {
    auto game = open<Frog>("mg_frog");
    clearBoard(*game);
    const float r0 = game->rings[0]->rotation();
    shootRight(*game);
    EXPECT_EQ(host.requests.back(), "play_sound bgn_snd_MGbar_frog_shot.mp3");
    EXPECT_TRUE(game->isTongueOut);
    EXPECT_FALSE(game->isClickable);
    EXPECT_TRUE(game->frogMcHead->visible());
    EXPECT_FLOAT_EQ(game->tongueTipMc->x(), 16);
    // Counted after the sound of the shot itself, so an equal count at the end proves that
    // reaching the full length adds no sound.
    const std::size_t before = sounds();
    // 16 + 15 n reaches 540 on the 35th frame.
    frames(34);
    // The tip is now at 16 + 15 * 34 = 526, short of 540; the next frame takes it to 541 and ends
    // the shot.
    EXPECT_TRUE(game->isTongueOut);
    host.tap(0, 0);  // touches during a shot do nothing
    frame();
    EXPECT_FALSE(game->isTongueOut);
    EXPECT_EQ(sounds(), before);
    // The angle was read before the tap, so this covers the whole shot, including the frame in
    // which it ends.
    EXPECT_FLOAT_EQ(game->rings[0]->rotation(), r0);
    EXPECT_TRUE(game->isClickable);
    EXPECT_FALSE(game->tongueMc->visible());
}

TEST_F(FrogGames, ASpiderIsCaughtStrictlyWithin30AndEatenOnTheReturn) {
    struct Case {
        float offset;
        bool caught;
    } cases[] = {{29.9f, true}, {30.0f, false}};
    for (const auto& c : cases) {
        // Each case gets its own host, so the sound counts below concern one shot only.
        qftest::MinigameTestHost fresh;
        std::swap(host, fresh);
        auto game = open<Frog>("mg_frog");
        clearBoard(*game);
        const auto f = frogAt(*game);
        auto spider = game->spiders[3];
        // The tip stands at 16 after the first step.
        spider->mc->setPosition(f.x + 16, f.y + c.offset);
        shootRight(*game);
        EXPECT_EQ(game->isTongueOutWithSpider, c.caught) << c.offset;
        if (!c.caught) continue;
        EXPECT_EQ(game->tongueSpider, spider);
        EXPECT_EQ(host.requests.back(), "play_sound bgn_snd_MGbar_hit_spider.mp3");
        EXPECT_NE(std::dynamic_pointer_cast<platform::GlowFilter>(spider->mc->filter()), nullptr);
        // The caught spider is moved to the layer just above the tongue, so it is drawn over the
        // tip that holds it.
        EXPECT_EQ(game->getChildIndex(spider->mc.get()), game->getChildIndex(game->tongueMc.get()) + 1);
        // A catch reverses the tongue at once: from 16 it moves by -3 to 13 in the next frame,
        // which already counts as back home.
        EXPECT_DOUBLE_EQ(game->tongueSpeed, -3);
        frame();
        EXPECT_FLOAT_EQ(game->tongueTipMc->x(), 13);
        EXPECT_FALSE(game->isTongueOut);
        EXPECT_EQ(host.count(SND_EAT), 1u);
        EXPECT_EQ(game->spiders.size(), 9u);
        // The local pointer keeps the spider object alive after the game has dropped it from its
        // list, so its cleared mc can still be checked.
        EXPECT_EQ(spider->mc, nullptr);
    }
}

TEST_F(FrogGames, TheFirstSpiderInListOrderIsCaughtNotTheNearest) {
    auto game = open<Frog>("mg_frog");
    clearBoard(*game);
    const auto f = frogAt(*game);
    // The distances from the tip are 25 and 1, both within 30; the farther spider comes first in
    // the list and wins.
    game->spiders[0]->mc->setPosition(f.x + 16, f.y + 25);
    game->spiders[1]->mc->setPosition(f.x + 16, f.y + 1);
    shootRight(*game);
    EXPECT_EQ(game->tongueSpider, game->spiders[0]);
}

TEST_F(FrogGames, AStrandCrossedInTheStepOfACatchIsAMiss) {
    auto game = open<Frog>("mg_frog");
    clearBoard(*game);
    const auto f = frogAt(*game);
    game->spiders[0]->mc->setPosition(f.x + 16, f.y + 5);
    // This strand stands upright at 10 from the frog, from 20 above to 20 below. The first step
    // runs from 0 to 16 and so crosses it, while the spider is only 5 from the tip.
    addStrand(*game, {f.x + 10, f.y - 20}, M_PI / 2);
    shootRight(*game);
    EXPECT_FALSE(game->isTongueOut);
    EXPECT_EQ(game->tongueSpider, nullptr);
    EXPECT_EQ(host.count(SND_WEB), 1u);
    EXPECT_TRUE(game->isClickable);
    // The rings spin away to new angles.
    const float r0 = game->rings[0]->rotation();
    host.advance(2.1);
    EXPECT_NE(game->rings[0]->rotation(), r0);
    // The new angle may be up to a full turn either way; the small addition allows for float
    // rounding.
    EXPECT_LE(std::abs(game->rings[0]->rotation()), float(2 * M_PI) + 1e-3f);
}

TEST_F(FrogGames, TheMageCarriesItsSpiderToTheEndThroughStrands) {
    auto game = open<MageFrog>("mg_magefrog");
    clearBoard(*game);
    const auto f = frogAt(*game);
    auto spider = game->spiders[0];
    spider->mc->setPosition(f.x + 13, f.y);
    // The strand lies beyond the spider, so the tongue reaches it while already carrying and must
    // pass without a web sound.
    addStrand(*game, {f.x + 200, f.y - 20}, M_PI / 2);
    shootRight(*game);
    EXPECT_FLOAT_EQ(game->tongueTipMc->x(), 13);
    EXPECT_EQ(game->tongueSpider, spider);
    EXPECT_EQ(host.requests.back(), "play_sound snd_corr_MGsc05_hit.mp3");
    // The speed stays positive after the catch: the mage takes its spider outwards instead of
    // pulling it back.
    EXPECT_DOUBLE_EQ(game->tongueSpeed, 12);
    // 13 + 12 n reaches 540 on the 44th frame.
    frames(43);
    EXPECT_TRUE(game->isTongueOut);
    // After 43 frames the tip is at 13 + 12 * 43 = 529. The spider has moved along with it, and
    // the next frame reaches 541.
    EXPECT_NEAR(spider->mc->x(), f.x + game->tongueTipMc->x(), 1e-3);
    frame();
    EXPECT_FALSE(game->isTongueOut);
    EXPECT_EQ(game->spiders.size(), 9u);
    EXPECT_EQ(host.count(SND_WEB), 0u);
    EXPECT_EQ(host.count(SND_EAT), 0u);
}

// The frog's slow return still holds its spider when the solution reaches the spiders:
// the solution takes it. The mage's carry ends first and removes its spider itself.
template <class G>
void skipDuringAShot(FrogGames& t, const std::string& library, float distance, int framesToCatch,
                     std::size_t solutionEats) {
    // A fatal assertion leaves only this helper, not the test that called it.
    auto game = t.open<G>(library);
    t.clearBoard(*game);
    const auto f = t.frogAt(*game);
    auto spider = game->spiders[0];
    spider->mc->setPosition(f.x + distance, f.y);
    t.shootRight(*game);
    t.frames(framesToCatch);
    // With the spider at 400 the frog's tip comes within 30 at 16 + 15 * 24 = 376. The six frames
    // left of the 30 pull it back to 358, so at 3 a frame the return still has over 100 frames to
    // go.
    ASSERT_EQ(game->tongueSpider, spider);
    game->handleClickSkip();
    t.frames(5);
    EXPECT_TRUE(game->isTongueOut);  // the shot goes on during the ring tweens
    // Once the solution reaches the spiders the tongue holds none.
    t.frames(50);
    // Once the end has been reported the game may be torn down, so its fields are read only before
    // that.
    if (t.host.ends.empty()) {
        EXPECT_FALSE(game->isTongueOutWithSpider);
        EXPECT_EQ(game->tongueSpider, nullptr);
        EXPECT_EQ(game->tongueMc->visible(), game->isTongueOut);
    }
    t.frames(60 * 8);
    EXPECT_EQ(t.host.ends, (std::vector<std::string>{MinigameAbstract::EVT_MINIGAME_SKIP}));
    // The frog's solution eats all ten spiders, the held one included. The mage's carry removes
    // one without the eating sound, which leaves nine.
    EXPECT_EQ(t.host.count(SND_EAT), solutionEats);
    EXPECT_EQ(t.host.count(SND_WIN), 0u);
}

TEST_F(FrogGames, ASkipDuringAShotRemovesEachSpiderOnceAndEndsOnce) {
    skipDuringAShot<Frog>(*this, "mg_frog", 400, 30, 10);
    qftest::MinigameTestHost fresh;
    std::swap(host, fresh);
    skipDuringAShot<MageFrog>(*this, "mg_magefrog", 100, 10, 9);
}

TEST_F(FrogGames, ASkipDuringAShotThatEatsTheLastSpiderEndsWithTheSkip) {
    auto game = lastSpiderBeforeTheFrog();
    shootRight(*game);
    // The tap has caught the spider but it is eaten only in the next frame, so the skip falls
    // between the two and must decide how the game ends.
    game->handleClickSkip();
    frames(60 * 3);
    EXPECT_EQ(host.ends, (std::vector<std::string>{MinigameAbstract::EVT_MINIGAME_SKIP}));
    EXPECT_EQ(host.count(SND_EAT), 1u);
}

TEST_F(FrogGames, TheLastSpiderEatenPlaysTheWinAndASkipThenChangesNothing) {
    auto game = lastSpiderBeforeTheFrog();
    shootRight(*game);
    frame();
    EXPECT_EQ(host.count(SND_WIN), 1u);
    EXPECT_FALSE(game->isClickable);
    // Here the last spider was eaten before the skip, so the win is already settled and the end
    // event must stay a win.
    game->handleClickSkip();
    host.advance(1.5);
    EXPECT_TRUE(host.ends.empty());  // ring 1 turns away for 1.6 s
    host.advance(0.2);
    EXPECT_EQ(host.ends, (std::vector<std::string>{MinigameAbstract::EVT_MINIGAME_WIN}));
    EXPECT_EQ(host.count(SND_EAT), 1u);
}

// Shoots at the first spider that no strand hides, whenever the frog may shoot.
template <class G>
void winByClearShots(FrogGames& t, const std::string& library, bool normal) {
    auto game = t.open<G>(library, normal);
    const std::size_t total = game->spiders.size();
    int shots = 0;
    // The bound of 14400 frames makes a game that cannot be won fail the checks below instead of
    // looping for ever.
    for (int i = 0; i < 60 * 240 && t.host.ends.empty(); ++i) {
        t.frame();
        // The frame just played may have ended the game, so this comes before any use of its
        // pieces. Shots are tried on every fifth frame only.
        if (t.host.tornDown || !game->isClickable || i % 5) continue;
        const auto f = t.frogAt(*game);
        for (const auto& s : game->spiders) {
            const platform::Point p{s->mc->x(), s->mc->y()};
            bool clear = true;
            // Three lines are tested against each strand, ending at the spider shifted by -30, 0
            // and 30 on both axes. For a spider at (200, 100) they end at (170, 70), (200, 100)
            // and (230, 130), and one crossing is enough to reject it.
            for (const auto& line : game->hitLines) {
                // Strands may sit inside turning containers, so their ends are brought into the
                // game's coordinates anew for each try.
                const auto m = line->getTransformationMatrix(game.get());
                const auto a = m.transformPoint(0, 0), b = m.transformPoint(40, 0);
                // A margin for the drift while the tongue flies.
                for (float dy : {-30.f, 0.f, 30.f})
                    if (qx::QXGeom::ssLinesCrossing(f.x, f.y, p.x + dy, p.y + dy, a.x, a.y, b.x, b.y)) clear = false;
            }
            if (!clear) continue;
            t.host.tap(p.x, p.y);
            ++shots;
            // One shot at a time: after the tap the game takes no further touch until the tongue
            // is back.
            break;
        }
    }
    EXPECT_EQ(t.host.ends, (std::vector<std::string>{MinigameAbstract::EVT_MINIGAME_WIN}));
    EXPECT_EQ(t.host.count(SND_WIN), 1u);
    // A shot removes one spider at most, so there are at least as many shots as spiders; misses
    // only add to them.
    EXPECT_GE(shots, int(total));
}

TEST_F(FrogGames, ClearShotsWinBothGames) {
    winByClearShots<Frog>(*this, "mg_frog", true);
    qftest::MinigameTestHost fresh;
    std::swap(host, fresh);
    winByClearShots<MageFrog>(*this, "mg_magefrog", false);
}

TEST(FrogSpider, DriftStaysNearHomeAndStopsOnRequest) {
    auto clock = std::make_shared<platform::AnimationClock>();
    auto lib = qftest::loadLibraryFixture("mg_frog");
    ASSERT_TRUE(lib);
    auto movie = lib->createMovie("mc_spider");
    movie->setPosition(100, 100);
    auto spider = std::make_shared<frog::Spider>(movie);
    spider->juggler = clock;
    // Called after the movie is placed, since the drift below is measured from (100, 100) as home.
    spider->setNominal();
    // A fixed seed makes the random drift the same in each run.
    qx::QXMath::seed(5);
    spider->startFloating();
    bool moved = false;
    // A full minute in steps of a sixtieth of a second, with the bound checked after each step
    // rather than only at the end.
    for (int i = 0; i < 60 * 60; ++i) {
        clock->advanceTime(1.0 / 60);
        moved = moved || movie->x() != 100;
        EXPECT_LE(std::abs(movie->x() - 100), 32.5f + 1e-3f);
        EXPECT_LE(std::abs(movie->y() - 100), 32.5f + 1e-3f);
    }
    EXPECT_TRUE(moved);
    spider->stopFloating();
    const float x = movie->x();
    // The comparison after this is exact: even a long step must not move a spider that has
    // stopped.
    clock->advanceTime(5);
    EXPECT_EQ(movie->x(), x);
}

}  // namespace
