/*
 * Plays the chemistry minigame, in which a reagent dragged by touch absorbs balls of its own
 * colour, and checks its motion, its counts and its ends. Most tests empty the box, place balls
 * with known positions and speeds, hold the reagent and step single frames, so that results can be
 * worked out by hand. The box moves only while the reagent is held, which is why a test of plain
 * ball motion still has to grab it and park it out of the way. Progress is reckoned from the balls
 * in the box and the stock together, so a test that changes one has to set the other to match.
 */
#include "mg/MG_mg_chemistry.h"

#include <gtest/gtest.h>

#include <cmath>

#include "Constants.h"
#include "TextFieldQB.h"
#include "game/mg/MinigameFixture.h"
#include "mg/chemistry/Element.h"
#include "platform/anim/Library.h"
#include "platform/anim/Movie.h"
#include "platform/events/Event.h"
#include "qx/QXMath.h"
#include "support/LibraryFixtures.h"
#include "support/TestPaths.h"

namespace {

using platform::TouchPhase;

// Opens up the protected members so that tests can both read the box and build one by hand.
struct Chemistry : MG_mg_chemistry {
    using MG_mg_chemistry::addRandomElement;
    using MG_mg_chemistry::containerProgress;
    using MG_mg_chemistry::elements;
    using MG_mg_chemistry::insertLow;
    using MG_mg_chemistry::isClickable;
    using MG_mg_chemistry::makeElement;
    using MG_mg_chemistry::mcArrows;
    using MG_mg_chemistry::playerElem;
    using MG_mg_chemistry::rndReq;
    using MG_mg_chemistry::tfPercent;
    using MG_mg_chemistry::totalElements;
    using MG_mg_chemistry::txtStart;
};

struct ChemistryGame : MinigameFixture {
    ChemistryGame() : MinigameFixture(31) {}

    void open(bool normal = false) { game = openGame<Chemistry>("mg_chemistry", normal, 0.12); }

    void frames(int n) {
        for (int i = 0; i < n && !host.tornDown; ++i) {
            host.sceneClock->advanceTime(1.0 / 60);
            platform::EnterFrameEvent e(1.0 / 60);
            // The scene clock may end the game in the line above, so the teardown is checked once
            // more before the frame notice goes out.
            if (!host.tornDown) game->dispatchEvent(e);
        }
    }

    // Empties the box and the stock, so a test sets the box up by hand.
    void clearBox() {
        for (const auto& e : game->elements) e->removeFromParent(true);
        game->elements.clear();
        // With no stock left nothing can refill the box behind the test's back. An empty box and
        // stock also count as full progress, so put balls in before running a frame.
        game->totalElements = 0;
    }
    // Size is the diameter: 40 means a radius of 20. Speed is in units a frame. Balls join the
    // list in the order of the calls, which decides who is absorbed first when several touch the
    // reagent.
    std::shared_ptr<Element> ball(int color, float x, float y, double size, Vector2D speed = {}) {
        auto e = game->makeElement("mc_element_graphics");
        game->insertLow(e);
        e->setColor(color);
        e->setSize(size);
        e->setPosition(x, y);
        e->speed = speed;
        game->elements.push_back(e);
        return e;
    }
    // Grabs the reagent at its centre and holds it at (x, y).
    void hold(float x, float y) {
        // The press has to hit the reagent, so it is made at its present centre; the move then
        // carries it off. It stays held, and the box keeps running, until an ENDED touch or
        // setActive(false).
        host.touch(TouchPhase::BEGAN, game->playerElem->x(), game->playerElem->y());
        host.touch(TouchPhase::MOVED, x, y);
    }

    std::shared_ptr<Chemistry> game;
};

TEST_F(ChemistryGame, TheStartFillsTheBoxToItsCapacityFromTheStockOfTheDifficulty) {
    for (bool normal : {false, true}) {
        host = qftest::MinigameTestHost{};
        open(normal);
        EXPECT_EQ(game->elements.size(), normal ? 15u : 13u);
        // Box and stock add up to the whole supply: 13 + 12 = 25 on casual and 15 + 15 = 30 on
        // normal. Nothing has left the game yet, so the progress is 0.
        EXPECT_EQ(game->totalElements, normal ? 15 : 12);
        EXPECT_EQ(game->progress(), 0);
        auto& p = *game->playerElem;
        EXPECT_NEAR(p.size(), 65, 0.01);
        // The middle between the box's sides: (193 + 1168) / 2 = 680.5.
        EXPECT_FLOAT_EQ(p.x(), 680.5f);
        EXPECT_FLOAT_EQ(p.y(), 434);
        EXPECT_FLOAT_EQ(p.alpha(), 0.7f);
        EXPECT_TRUE(game->isClickable);
        EXPECT_TRUE(game->mcArrows->visible());
        EXPECT_TRUE(game->txtStart->visible());
        EXPECT_FALSE(game->containerProgress->visible());
        // Balls and the reagent lie under every other piece, above the bottom one only.
        EXPECT_EQ(game->getChildAt(0)->name(), "bg");
        EXPECT_LT(game->getChildIndex(game->elements.front().get()), game->getChildIndex(game->getChildByName("i_chem_fon_front").get()));
        // At least one ball must share the reagent's colour, or the player would have nothing to
        // absorb at the start.
        bool colourInBox = false;
        for (const auto& e : game->elements) {
            colourInBox |= e->color() == p.color();
            EXPECT_GE(e->x(), 193);
            EXPECT_LE(e->x(), 1168);
        }
        EXPECT_TRUE(colourInBox);
        host.sceneClock->purge();
        game->destructor();
    }
}

TEST_F(ChemistryGame, ProgressIsTheShareOfTheStockThatHasLeftTheGame) {
    open();
    clearBox();
    // Spaced 90 apart at size 40 and without speed, so they neither touch nor move and the count
    // stays at five.
    for (int i = 0; i < 5; ++i) ball(0, 300 + 90 * i, 200, 40);
    game->totalElements = 3;
    EXPECT_EQ(game->progress(), 68);  // 100 * (25 - 5 - 3) / 25
    game->totalElements = 4;
    // 100 * (25 - 5 - 4) / 25 = 64. Balls still in stock count as not yet done, just like those in
    // the box.
    EXPECT_EQ(game->progress(), 64);
    // The percent text is written by the running box, so the reagent is held, far from the balls,
    // for one frame.
    hold(1000, 700);
    frames(1);
    auto* tf = dynamic_cast<platform::TextField*>(game->tfPercent.get());
    ASSERT_NE(tf, nullptr);
    EXPECT_EQ(tf->text(), "...64%");
}

TEST_F(ChemistryGame, AWallTurnsTheSpeedAndSquashesTheBall) {
    open();
    clearBox();
    // The centre starts at 213.5. One step of -1 takes it to 212.5 and its edge to 192.5, past the
    // wall at 193. The x speed turns to 1 and the ball is set 0.1 clear of the wall, at 213.1,
    // while y moves on by 0.5.
    auto b = ball(0, 193 + 20 + 0.5f, 400, 40, Vector2D{-1, 0.5});
    hold(1000, 700);
    frames(1);
    EXPECT_EQ(b->speed.x(), 1);
    EXPECT_EQ(b->speed.y(), 0.5);
    EXPECT_FLOAT_EQ(b->x(), 193 + 20 + 0.1f);
    EXPECT_FLOAT_EQ(b->y(), 400.5f);
    EXPECT_FLOAT_EQ(b->scaleX(), 0.9f * b->scaleY());
    EXPECT_FLOAT_EQ(b->rotation(), 0);
    // The squash is undone within its 2 s.
    game->playerElem->setActive(false);
    host.advance(2.1);
    EXPECT_FLOAT_EQ(b->scaleX(), b->scaleY());
}

TEST_F(ChemistryGame, APairPushesApartAndExchangesTheLengthsOfItsSpeedsMirroredAcrossTheTangent) {
    open();
    clearBox();
    // After their moves: 402 and 429, 27 apart against radii of 20 + 20.
    auto a = ball(0, 400, 400, 40, Vector2D{2, 0});
    auto b = ball(1, 430, 400, 40, Vector2D{-1, 0});
    hold(1000, 700);
    frames(1);
    // depth (40 - 27) / 2 + 0.8 = 7.3 each way, then one step by the new speeds.
    EXPECT_EQ(a->speed.x(), -1);
    EXPECT_EQ(a->speed.y(), 0);
    EXPECT_EQ(b->speed.x(), 2);
    EXPECT_EQ(b->speed.y(), 0);
    EXPECT_NEAR(a->x(), 402 - 7.3 - 1, 1e-3);
    EXPECT_NEAR(b->x(), 429 + 7.3 + 2, 1e-3);
    EXPECT_FLOAT_EQ(a->scaleX(), 0.9f * a->scaleY());
    EXPECT_FLOAT_EQ(b->scaleX(), 0.9f * b->scaleY());

    // A still ball hit by a mover takes the mover's speed length along +x mirrored
    // across the tangent; the mover stops.
    clearBox();
    // The reagent is still held from before, so the box runs. After the move the centres are 602
    // and 630, 28 apart, and the push is (40 - 28) / 2 + 0.8 = 6.8 each way.
    auto mover = ball(0, 600, 300, 40, Vector2D{2, 0});
    auto still = ball(1, 630, 300, 40);
    frames(1);
    EXPECT_EQ(mover->speed.magnitude(), 0);
    // The result is -2, back towards the mover: a still ball has no direction to mirror, so +x
    // stands in for it. It ends at 630 + 6.8 - 2 = 634.8, the mover at 595.2.
    EXPECT_EQ(still->speed.x(), -2);
    EXPECT_EQ(still->speed.y(), 0);
    EXPECT_NEAR(mover->x(), 602 - 6.8, 1e-3);
    EXPECT_NEAR(still->x(), 630 + 6.8 - 2, 1e-3);
}

TEST_F(ChemistryGame, TwoBallsOnTheReagentAreAbsorbedInTwoFramesTheEarlierFirst) {
    open();
    clearBox();
    const int c = game->playerElem->color();
    // Both overlap the reagent at 680.5, whose radius is 32.5: the centres are 50.5 and 49.5 away
    // against a reach of 32.5 + 20 = 52.5. The left one is farther off but comes first in the
    // list, so it goes first.
    auto left = ball(c, 630, 434, 40);
    auto right = ball(c, 730, 434, 40);
    auto far = ball(c, 300, 200, 40);
    hold(680.5f, 434);
    frames(1);
    // One ball a frame: the left one has gone from the list at once, though its picture is still
    // flying, and the right one waits for the next frame.
    EXPECT_EQ(game->elements.size(), 2u);
    EXPECT_EQ(game->elements.front(), right);
    EXPECT_EQ(host.count("play_sound snd_ghs_chemistryMG_right_compound.mp3"), 1u);
    frames(1);
    EXPECT_EQ(game->elements, std::vector<std::shared_ptr<Element>>{far});
    // The absorbed fly into the reagent and leave. Each growth aims at the size of its
    // own moment plus 0.08 of the ball, so the second, begun a frame into the first, ends
    // barely above the first's aim.
    frames(40);
    EXPECT_EQ(left->parent(), nullptr);
    // The first growth aims at 65 + 0.08 * 40 = 68.2. A second growth added in full would reach
    // 71.4, beyond the upper bound of 68.7.
    EXPECT_GT(game->playerElem->size(), 65 + 0.08 * 40 - 0.01);
    EXPECT_LT(game->playerElem->size(), 65 + 0.08 * 40 + 0.5);
}

TEST_F(ChemistryGame, AWrongColourSetsTheReagentTo75RefillsTheBoxAndResetsTheProgress) {
    open();
    clearBox();
    game->playerElem->setSize(90);
    const int c = game->playerElem->color();
    // Colours run from 0 to 3, so the step modulo 4 always gives another one than the reagent's.
    // At 19.5 from the centre the ball overlaps it from the first frame.
    auto wrong = ball((c + 1) % 4, 700, 434, 40);
    for (int i = 0; i < 3; ++i) ball(c, 300 + 80 * i, 200, 40);
    // Four balls and a stock of 5 mean a progress of 64 before the hit, so the 0 below shows a
    // real reset.
    game->totalElements = 5;
    hold(680.5f, 434);
    frames(1);
    EXPECT_NEAR(game->playerElem->size(), 75, 0.01);
    EXPECT_EQ(wrong->parent(), nullptr);
    EXPECT_EQ(game->elements.size(), 13u);
    // The stock is counted afresh from the full 25 and not from the 5 that were left: 25 - 13 =
    // 12, and with 13 in the box the progress is 0 again.
    EXPECT_EQ(game->totalElements, 25 - 13);
    EXPECT_EQ(game->progress(), 0);
    EXPECT_EQ(host.count("play_sound snd_ghs_chemistryMG_right_compound.mp3"), 0u);
}

TEST_F(ChemistryGame, LettingGoFreezesTheBoxAndATouchOffTheReagentGrabsNothing) {
    open();
    hold(680.5f, 434);
    EXPECT_TRUE(game->containerProgress->visible());
    EXPECT_FALSE(game->mcArrows->visible());
    frames(10);
    host.touch(TouchPhase::ENDED, 680.5f, 434);
    // Positions are copied at the moment of release and compared exactly after a second of frames,
    // so even a small drift would show.
    std::vector<platform::Point> where;
    for (const auto& e : game->elements) where.push_back({e->x(), e->y()});
    frames(60);
    for (std::size_t i = 0; i < where.size(); ++i) {
        EXPECT_EQ(game->elements[i]->x(), where[i].x);
        EXPECT_EQ(game->elements[i]->y(), where[i].y);
    }
    EXPECT_FALSE(game->playerElem->active());
    EXPECT_TRUE(game->mcArrows->visible());
    EXPECT_TRUE(game->txtStart->visible());
    EXPECT_FALSE(game->containerProgress->visible());
    // A press outside the reagent's radius grabs nothing; its end still shows the arrows.
    const float r = float(game->playerElem->radius());
    host.touch(TouchPhase::BEGAN, game->playerElem->x() + r + 1, game->playerElem->y());
    EXPECT_FALSE(game->playerElem->active());
    host.touch(TouchPhase::ENDED, game->playerElem->x() + r + 1, game->playerElem->y());
    EXPECT_TRUE(game->mcArrows->visible());
}

TEST_F(ChemistryGame, EachPlacementCountsItsOwnAttempts) {
    open();
    clearBox();
    game->totalElements = 2;
    // A reagent over the whole box: every attempt overlaps it.
    game->playerElem->setSize(3000);
    game->addRandomElement();
    EXPECT_TRUE(game->elements.empty());
    EXPECT_EQ(game->totalElements, 1);
    EXPECT_GT(game->rndReq, 10);
    // Out of the way and tiny, so a place can be found. This works only if the attempts start from
    // zero again: a count carried over would already be above 10.
    game->playerElem->setSize(10);
    game->playerElem->setPosition(0, 0);
    game->addRandomElement();
    EXPECT_EQ(game->elements.size(), 1u);
    EXPECT_EQ(game->totalElements, 0);
}

TEST_F(ChemistryGame, ABallPlacedAtATenthOfItsSizeCountsOnceGrownAndTheSkipMayRefillOnce) {
    open();
    clearBox();
    const int c = game->playerElem->color();
    // 60 from the centre: clear of the reagent (32.5) at a tenth of 80, overlapping grown.
    auto grown = ball((c + 1) % 4, 680.5f + 60, 434, 80);
    // The collision goes by the drawn scale and not by the nominal size. At a tenth the reach is
    // 32.5 + 4 = 36.5, short of the 60 between the centres; fully grown it is 32.5 + 40 = 72.5 and
    // they overlap.
    grown->mcColors->setScale(0.1f);
    game->playerElem->setActive(true);
    EXPECT_FALSE(MG_mg_chemistry::getCollision(game->playerElem, grown).has_value());
    grown->mcColors->setScale(1);
    ASSERT_TRUE(MG_mg_chemistry::getCollision(game->playerElem, grown).has_value());
    game->playerElem->setActive(false);

    // Under the skip the first absorption at the centre takes that foreign ball: one refill.
    ball(c, 300, 200, 40);
    game->handleClickSkip();
    // The reagent takes one second to reach the centre; the extra 0.02 s lets the first absorption
    // happen. A foreign ball has the same effect as in play: size 75 and a box refilled to 13.
    host.advance(1.02);
    EXPECT_EQ(grown->parent(), nullptr);
    EXPECT_NEAR(game->playerElem->size(), 75, 0.01);
    EXPECT_EQ(game->elements.size(), 13u);
    // Up to 200 s of frames, left as soon as an end is recorded. The end must still be the skip
    // despite the refill.
    for (int i = 0; i < 200 * 60 && host.ends.empty(); ++i) frames(1);
    EXPECT_EQ(host.ends, std::vector<std::string>{MinigameAbstract::EVT_MINIGAME_SKIP});
}

TEST_F(ChemistryGame, TheSkipFliesTheBallsIntoTheCentredReagentAndEndsWithTheSkip) {
    open(true);
    // Holds the reagent away from the centre, so the skip has to let go of it and move it back by
    // itself.
    hold(300, 300);
    frames(5);
    game->handleClickSkip();
    EXPECT_FALSE(game->isClickable);
    EXPECT_FALSE(game->playerElem->active());
    EXPECT_TRUE(game->containerProgress->visible());
    host.advance(1.0);
    EXPECT_FLOAT_EQ(game->playerElem->x(), 680.5f);
    EXPECT_FLOAT_EQ(game->playerElem->y(), 434);
    for (int i = 0; i < 200 * 60 && host.ends.empty(); ++i) frames(1);
    EXPECT_EQ(host.ends, std::vector<std::string>{MinigameAbstract::EVT_MINIGAME_SKIP});
    // The win sound belongs to the finish and plays on the skip too, just once; only the end event
    // tells the two apart.
    EXPECT_EQ(host.count("play_sound snd_ghs_chemistryMG_win.mp3"), 1u);
}

TEST_F(ChemistryGame, SteeringTheReagentToTheNearestBallOfItsColourWins) {
    open();
    hold(680.5f, 434);
    int frame = 0;
    // At most two minutes of game time, so a game that cannot be won fails here instead of running
    // on.
    for (; frame < 120 * 60 && host.ends.empty(); ++frame) {
        const auto& p = *game->playerElem;
        std::shared_ptr<Element> best;
        double bestD = 1e18;
        for (const auto& e : game->elements) {
            // The colour is read afresh every frame, so the chase follows any change of it and
            // never steers at a foreign ball on purpose. With no match in the box the reagent
            // simply stays where it is.
            if (e->color() != p.color()) continue;
            const double d = std::hypot(e->x() - p.x(), e->y() - p.y());
            if (d < bestD) bestD = d, best = e;
        }
        if (best) host.touch(TouchPhase::MOVED, best->x(), best->y());
        frames(1);
    }
    EXPECT_EQ(host.ends, std::vector<std::string>{MinigameAbstract::EVT_MINIGAME_WIN});
    EXPECT_EQ(host.count("play_sound snd_ghs_chemistryMG_win.mp3"), 1u);
    EXPECT_LT(frame, 120 * 60);
}

}  // namespace
