/*
 * Checks the organ-swapping puzzle, in which eight organs and one free slot form a sliding
 * arrangement: a released organ flies to the free slot, and the slot it left becomes the free one.
 * Most tests open a game from library data, send touches through the host, advance time past the
 * flight and read positions, sounds and end events. Two tests build a patient or an eye by hand to
 * pin down the comparison and reach rules. The game class keeps static members for its library and
 * the finger position, so one game has to be finished before another opens.
 */
#include "mg/MG_mg_doctor.h"

#include <gtest/gtest.h>

#include <cmath>

#include "Constants.h"
#include "game/mg/MinigameFixture.h"
#include "mg/docbag/EyeMoving.h"
#include "mg/docbag/Man.h"
#include "mg/docbag/Organ.h"
#include "platform/anim/Library.h"
#include "platform/anim/Movie.h"
#include "platform/render/Filters.h"
#include "qx/QXMath.h"
#include "support/LibraryFixtures.h"

namespace {

// Compared whole with the recorded host requests, so the text must equal what the game sends,
// character for character.
const std::string SND_MOVE = "play_sound dct_snd_wardrobeHO_change_body.mp3";
const std::string SND_HAPPY = "play_sound dct_snd_wardrobeMG_comp_body.mp3";
const std::string SND_WIN = "play_sound gen_snd_minigame_win.mp3";

// Makes these base members public for the tests, which read the board state through them and in
// one case set the free slot by hand.
struct Doctor : MG_mg_doctor {
    using MG_mg_doctor::allWouldBeHappy;
    using MG_mg_doctor::checkAllRight;
    using MG_mg_doctor::cursPlace;
    using MG_mg_doctor::eyeController;
    using MG_mg_doctor::freePlacePt;
    using MG_mg_doctor::isClickable;
    using MG_mg_doctor::mchelp;
    using MG_mg_doctor::mcMouseOver;
    using MG_mg_doctor::mcwin;
    using MG_mg_doctor::docPlacePt;
};

// Positions go through flights and coordinate conversions in float, so each axis may differ by
// just under 0.01.
bool same(platform::Point a, platform::Point b) { return std::abs(a.x - b.x) < 0.01f && std::abs(a.y - b.y) < 0.01f; }

struct DoctorGame : MinigameFixture {
    DoctorGame() : MinigameFixture(30) {}

    // The casual game is the default here; a test that needs the normal one asks for it.
    std::shared_ptr<Doctor> open(bool normal = false, const std::string& fixture = "mg_doctor") {
        return openGame<Doctor>(fixture, normal, 0.02);
    }

    // A touch held on the organ, then lifted at (x, y); the flight lands.
    void move(const Organ& organ, float x, float y) {
        // The touch starts at the organ's own position, but the game picks the first organ in its
        // list within reach, so another one lying close by could be taken instead. The place of
        // the lift does not affect where the organ lands. The wait of 0.45 seconds covers the
        // flight, during which touches are ignored.
        host.touch(platform::TouchPhase::BEGAN, organ.x(), organ.y());
        host.touch(platform::TouchPhase::MOVED, x, y);
        host.touch(platform::TouchPhase::ENDED, x, y);
        host.advance(0.45);
    }

};

TEST_F(DoctorGame, SetUpBuildsThePatientsMovesTheOrgansUpAndScrambles) {
    auto game = open();
    ASSERT_EQ(game->patients().size(), 3u);
    ASSERT_EQ(game->organs().size(), 8u);
    EXPECT_EQ(game->patients()[0]->name(), "mc_man_1");
    EXPECT_EQ(game->getChildByName("mc_man_2").get(), game->patients()[1].get());
    // The organs lie on the game, above every patient, their homes in game coordinates.
    const auto& man1 = *game->patients()[0];
    EXPECT_EQ(game->organs()[0]->name(), "docbagOrgan_brain1");
    EXPECT_EQ(game->organs()[0]->type, 1);
    // The home is the patient's position plus the place inside him, here (140, 170). Organs are
    // children of the game and not of a patient, so their homes must be in game coordinates to be
    // compared with where they stand.
    EXPECT_TRUE(same(game->organs()[0]->solutionPlace, {man1.x() + 140, man1.y() + 170}));
    for (const auto& o : game->organs()) EXPECT_EQ(o->parent(), game.get());
    // The first organ is compared with the last patient; organs have to stay in front of every
    // patient when they are dragged across.
    EXPECT_GT(game->getChildIndex(game->organs().front().get()), game->getChildIndex(game->patients().back().get()));
    // One empty-slot marker per place, just above his bottom-most child.
    EXPECT_EQ(man1.getChildAt(1)->name(), "noorgan");
    EXPECT_EQ(man1.totalOrgans, 3);
    EXPECT_FALSE(man1.mcShape->visible());
    // Scrambled, playable, the help shown, the eyes found.
    EXPECT_FALSE(game->allWouldBeHappy());
    EXPECT_TRUE(game->isClickable);
    EXPECT_TRUE(game->mchelp->visible());
    EXPECT_FALSE(game->mcwin->visible());
    EXPECT_EQ(game->eyeController.list.size(), 6u);
    EXPECT_TRUE(host.ends.empty());
    EXPECT_NE(std::dynamic_pointer_cast<platform::GlowFilter>(game->getChildByName("i_anim_transplant")->filter()),
              nullptr);
}

TEST_F(DoctorGame, APickTakesTheFirstOrganInReachAndAReleaseAlwaysGoesToTheFreeSlot) {
    auto game = open();
    auto first = game->organs()[0], second = game->organs()[1];
    const platform::Point slotOfSecond{second->x(), second->y()};
    // Both within reach of the touch; the second is nearer.
    first->setPosition(slotOfSecond.x + 40, slotOfSecond.y);
    host.touch(platform::TouchPhase::BEGAN, slotOfSecond.x + 5, slotOfSecond.y);
    EXPECT_EQ(game->heldOrgan(), first);
    EXPECT_NE(std::dynamic_pointer_cast<platform::DropShadowFilter>(first->filter()), nullptr);
    // Only the picture inside the organ is raised by 80. The organ's own position stays the one
    // used for dragging and for comparing places.
    EXPECT_FLOAT_EQ(first->picture->y(), -80);
    EXPECT_TRUE(game->cursPlace->visible());
    // The last child is drawn on top, so the held organ passes in front of all the others.
    EXPECT_EQ(game->getChildAt(game->numChildren() - 1), first);
    host.touch(platform::TouchPhase::ENDED, 0, 0);
    game->checkAllRight();  // let the board settle on a known free slot
    host.advance(0.45);

    // A release over the slot the organ came from still flies it to the free slot.
    auto organ = game->organs()[2];
    // Both points are copied before the touch, because the release makes the organ's old place the
    // free slot and the former value would be lost.
    const platform::Point from{organ->x(), organ->y()}, free = game->freePlace();
    host.touch(platform::TouchPhase::BEGAN, from.x, from.y);
    ASSERT_EQ(game->heldOrgan(), organ);
    host.touch(platform::TouchPhase::MOVED, from.x + 3, from.y);
    host.touch(platform::TouchPhase::ENDED, from.x, from.y);
    EXPECT_FALSE(game->isClickable);
    EXPECT_FALSE(game->cursPlace->visible());
    EXPECT_FALSE(game->mchelp->visible());
    // The free slot changes at the release and not at the landing, so it already names the old
    // place while the organ is still in the air.
    EXPECT_TRUE(same(game->freePlace(), from));
    // Touches during the flight do nothing.
    host.touch(platform::TouchPhase::BEGAN, game->organs()[3]->x(), game->organs()[3]->y());
    EXPECT_EQ(game->heldOrgan(), nullptr);
    host.advance(0.45);
    EXPECT_TRUE(same({organ->x(), organ->y()}, free));
    EXPECT_EQ(organ->filter(), nullptr);
    EXPECT_FLOAT_EQ(organ->picture->y(), 0);
    // One sound for each of the two releases so far.
    EXPECT_GE(host.count(SND_MOVE), 2u);

    // A touch far from every organ picks nothing; its lift still hides the marker.
    host.touch(platform::TouchPhase::BEGAN, 5, 5);
    EXPECT_EQ(game->heldOrgan(), nullptr);
    host.touch(platform::TouchPhase::ENDED, 5, 5);
    EXPECT_TRUE(game->isClickable);
}

// A quick tap can deliver its beginning and its end together. The game then has to pick up and
// release within a single handler call, in that order.
TEST_F(DoctorGame, ATouchThatBeginsAndEndsInOneEventMovesTheOrgan) {
    auto game = open();
    auto organ = game->organs()[4];
    const platform::Point free = game->freePlace();
    platform::Touch began, ended;
    began.id = 1, began.phase = platform::TouchPhase::BEGAN, began.globalX = organ->x(), began.globalY = organ->y();
    // The lift copies the position but gets another id, so the game must not depend on the two ids
    // being equal.
    ended = began;
    ended.id = 2, ended.phase = platform::TouchPhase::ENDED;
    // The event goes straight to the game and not through the host's touch helper, so the targets
    // have to be filled in here.
    began.target = ended.target = game;
    platform::TouchEvent e({began, ended});
    game->dispatchEvent(e);
    EXPECT_EQ(host.count(SND_MOVE), 1u);
    host.advance(0.45);
    EXPECT_TRUE(same({organ->x(), organ->y()}, free));
}

TEST_F(DoctorGame, TheLabelShowsOnCasualOnly) {
    for (const bool normal : {false, true}) {
        qftest::MinigameTestHost fresh;
        std::swap(host, fresh);
        auto game = open(normal);
        // The label child is chosen by the organ's type: number 2 must be visible and number 1
        // hidden. The label sits 80 above the organ, level with the raised picture.
        auto organ = game->organs()[1];  // a heart, type 2
        host.touch(platform::TouchPhase::BEGAN, organ->x(), organ->y());
        host.advance(0.3);
        auto* mover = dynamic_cast<platform::DisplayObjectContainer*>(game->mcMouseOver.get());
        ASSERT_NE(mover, nullptr);
        if (normal) {
            EXPECT_FLOAT_EQ(mover->alpha(), 0);
        } else {
            EXPECT_FLOAT_EQ(mover->alpha(), 1);
            EXPECT_TRUE(mover->getChildByName("i_txt_mgdoc_over_2")->visible());
            EXPECT_FALSE(mover->getChildByName("i_txt_mgdoc_over_1")->visible());
            EXPECT_FLOAT_EQ(mover->y(), organ->y() - 80);
        }
        host.touch(platform::TouchPhase::ENDED, organ->x(), organ->y());
        host.advance(0.5);
        EXPECT_FLOAT_EQ(mover->alpha(), 0);
        // Finishes this game before the next turn opens another, because the two would share the
        // static members of the class.
        host.handleMinigameSkip(*std::make_shared<platform::Event>(MinigameAbstract::EVT_MINIGAME_SKIP));
    }
}

// He stands at (100, 50), so an organ at x = 110.2 is at 10.2 inside him and is compared with
// 10.7; both truncate to 10. Truncation goes towards zero, which is why -5.9 and -5.5 both become
// -5. The heights, 70 and 90, match the places at 20 and 40 exactly, so only x and the type
// decide.
TEST(DoctorMan, PlacesCompareAfterTruncationAndForeignTypesMakeHimUnhappy) {
    auto man = std::make_shared<Man>();
    man->setPosition(100, 50);
    man->totalOrgans = 2;
    man->arrPlaces[1] = platform::Point{10.7f, 20};
    man->arrPlaces[2] = platform::Point{-5.5f, 40};
    auto organ = [](const std::string& name, float x, float y) {
        auto pic = std::make_shared<platform::Sprite>();
        pic->setName(name);
        auto o = std::make_shared<Organ>(pic);
        o->setPosition(x, y);
        return o;
    };
    struct Case {
        float x1, x2;
        int type2;
        bool happy;
    } cases[] = {
        {110.2f, 94.5f, 2, true},   // 10.2 against 10.7, -5.5 against -5.5
        {110.9f, 94.1f, 2, true},   // 10.9 truncates to 10, -5.9 to -5 as -5.5 does
        {111.0f, 94.5f, 2, false},  // 11 against 10
        {110.2f, 94.5f, 3, false},  // a type he has no place for
        {110.2f, 94.5f, 1, false},  // his number, but one at another type's place
    };
    for (const auto& c : cases) {
        // The number at the end of the name gives the organ its type, which selects the place it
        // is compared with.
        man->lstOrgans = {organ("docbagOrgan_a1", c.x1, 70), organ("docbagOrgan_b" + std::to_string(c.type2), c.x2, 90)};
        EXPECT_EQ(man->checkHappiness(), c.happy) << c.x1 << " " << c.x2 << " " << c.type2;
    }
    // The organ that remains is of type 1 and on its place, but the patient needs two, so one good
    // organ is not enough.
    man->lstOrgans.pop_back();
    EXPECT_FALSE(man->checkHappiness());
}

// The finger is at (100, 0) and the pupil rests at (10, 0), so the pull is 90 to the right and the
// reach limits it. A reach of 7 puts the pupil at 17. A name without the suffix gives 4 and puts
// it at 14, and a suffix without a number gives 0, so the pupil stays at 10.
TEST(DoctorEyes, TheReachComesFromTheNameAndThePupilFollowsWithinIt) {
    MG_mg_doctor::mouseX_ = [] { return 100.0f; };
    MG_mg_doctor::mouseY_ = [] { return 0.0f; };
    struct Case {
        std::string name;
        double reach;
    } cases[] = {{"i_movingeyeclip_l__rad7", 7}, {"i_movingeyeclip_r", 4}, {"i_movingeyeclip__rad", 0}};
    for (const auto& c : cases) {
        auto pupil = std::make_shared<platform::Sprite>();
        pupil->setName(c.name);
        pupil->setPosition(10, 0);
        EyeMoving eye;
        eye.setBase(pupil);
        EXPECT_EQ(eye.maxshift, c.reach) << c.name;
        eye.updateToMouse();
        EXPECT_FLOAT_EQ(pupil->x(), float(10 + c.reach)) << c.name;
        EXPECT_NEAR(pupil->y(), 0, 1e-5);
    }
    // Within reach the pupil stands on the finger.
    auto pupil = std::make_shared<platform::Sprite>();
    pupil->setName("movingeyeclip__rad9");
    pupil->setPosition(97, 2);
    EyeMoving eye;
    eye.setBase(pupil);
    eye.updateToMouse();
    EXPECT_FLOAT_EQ(pupil->x(), 100);
    EXPECT_FLOAT_EQ(pupil->y(), 0);
    // These hooks are static and would outlive the test, so they are emptied to keep the fixed
    // finger out of later tests.
    MG_mg_doctor::mouseX_ = nullptr;
    MG_mg_doctor::mouseY_ = nullptr;
}

TEST_F(DoctorGame, PupilsOfTheLibraryFollowTheFinger) {
    auto game = open();
    auto& eyes = game->eyeController.list;
    ASSERT_EQ(eyes.size(), 6u);
    EXPECT_EQ(eyes[0]->maxshift, 6);
    EXPECT_EQ(eyes[1]->maxshift, 4);
    // The finger is far to the right and level with the first eye, so the whole shift goes into x
    // and equals the reach. The second eye is expected to move straight sideways as well, which
    // needs it to be at about the same height.
    host.touch(platform::TouchPhase::BEGAN, 1300, eyes[0]->dobj->localToGlobal({0, 0}).y);
    EXPECT_NEAR(eyes[0]->dobj->x(), eyes[0]->baseX + 6, 1e-3);
    EXPECT_NEAR(eyes[1]->dobj->x(), eyes[1]->baseX + 4, 1e-3);
}

// Cycle sort through the free slot: the organ whose home is the free slot goes there;
// with the spare slot free, any organ away from home goes to it.
int solve(DoctorGame& t, Doctor& game, std::vector<std::pair<std::vector<bool>, std::vector<bool>>>* happiness) {
    int moves = 0;
    // The limit of 100 moves stops a board that never gets solved from looping forever; the caller
    // then finds no win event.
    while (t.host.ends.empty() && moves < 100) {
        const platform::Point free = game.freePlace();
        std::shared_ptr<Organ> next;
        for (const auto& o : game.organs())
            if (same(o->solutionPlace, free)) next = o;
        // No organ belongs in the free slot, so the spare one is free and the current cycle is
        // closed. Moving any misplaced organ there opens the next cycle.
        if (!next)
            for (const auto& o : game.organs())
                if (!same(o->solutionPlace, {o->x(), o->y()})) {
                    next = o;
                    break;
                }
        // Nothing is misplaced, yet the game has not ended. Leaving here lets the caller's check
        // report it.
        if (!next) break;
        std::vector<bool> before, after;
        for (const auto& m : game.patients()) before.push_back(m->tmpHappy);
        t.move(*next, 0, 0);
        ++moves;
        // The winning move ends the game, so the patients are not read after it and the last pair
        // has an empty second half. Callers must not index into that half.
        if (t.host.ends.empty())
            for (const auto& m : game.patients()) after.push_back(m->tmpHappy);
        if (happiness) happiness->push_back({before, after});
    }
    return moves;
}

TEST_F(DoctorGame, ACycleSortWinsWithTheSoundAndFlashOncePerNewlyHappyPatient) {
    for (const unsigned long long seed : {1ull, 7ull, 2026ull}) {
        qftest::MinigameTestHost fresh;
        std::swap(host, fresh);
        // Seeded before the game opens, because the scramble takes place during set-up. A given
        // seed therefore repeats the same board.
        qx::QXMath::seed(seed);
        auto game = open();
        std::vector<std::pair<std::vector<bool>, std::vector<bool>>> happiness;
        const int moves = solve(*this, *game, &happiness);
        ASSERT_EQ(host.ends, (std::vector<std::string>{MinigameAbstract::EVT_MINIGAME_WIN})) << seed;
        EXPECT_GT(moves, 0);
        // Every patient turning happy sounds once; the last move makes all of them happy.
        std::size_t turns = 0;
        // Stops one short of the end because the last pair has no after state. The last move is
        // counted separately below: whoever was unhappy before it must have turned happy. A
        // patient who loses his happiness and regains it counts again.
        for (std::size_t i = 0; i + 1 < happiness.size(); ++i)
            for (std::size_t m = 0; m < 3; ++m) turns += happiness[i].second[m] && !happiness[i].first[m];
        for (std::size_t m = 0; m < 3; ++m) turns += !happiness.back().first[m];
        EXPECT_EQ(host.count(SND_HAPPY), turns) << seed;
        EXPECT_EQ(host.count(SND_WIN), 1u);
        EXPECT_EQ(host.requests.back(), SND_WIN);
    }
}

// What counts is an organ's type and where it stands, not which organ it is. After the swap
// neither heart is on its own solutionPlace, yet both patients have a heart in the right spot.
TEST_F(DoctorGame, OrgansOfOneTypeAreInterchangeableWhereTheirPlacesCoincide) {
    auto game = open();
    // Every organ home, then the two hearts (the same place in both patients) swapped.
    for (const auto& o : game->organs()) o->setPosition(o->solutionPlace.x, o->solutionPlace.y);
    auto heart1 = game->organs()[1], heart2 = game->organs()[4];
    ASSERT_EQ(heart1->type, 2);
    ASSERT_EQ(heart2->type, 2);
    heart1->setPosition(heart2->solutionPlace.x, heart2->solutionPlace.y);
    heart2->setPosition(heart1->solutionPlace.x, heart1->solutionPlace.y);
    // The organs were placed by hand, which leaves the recorded free slot as the scramble had it.
    // It is set to the spare slot so that the board is consistent before the check.
    game->freePlacePt = game->docPlacePt;
    game->checkAllRight();
    // No time is advanced: the check itself reports the win.
    EXPECT_EQ(host.ends, (std::vector<std::string>{MinigameAbstract::EVT_MINIGAME_WIN}));
}

TEST_F(DoctorGame, TheSkipFliesOrgansHomeAndEndsWithTheSkip) {
    auto game = open();
    auto held = game->organs()[0];
    host.touch(platform::TouchPhase::BEGAN, held->x(), held->y());
    game->handleClickSkip();
    // The lift arrives after the skip has taken over. It must not release the organ to the free
    // slot, which the missing move sound shows.
    host.touch(platform::TouchPhase::ENDED, held->x(), held->y());
    EXPECT_EQ(host.count(SND_MOVE), 0u);
    host.advance(5);
    EXPECT_EQ(host.ends, (std::vector<std::string>{MinigameAbstract::EVT_MINIGAME_SKIP}));
    EXPECT_EQ(host.count(SND_WIN), 1u);
    // Ending the game clears the static library and the finger hook, so a later game does not pick
    // up leftovers from this one.
    EXPECT_EQ(MG_mg_doctor::staticlibrary, nullptr);
    EXPECT_FALSE(MG_mg_doctor::mouseX_);
}

TEST_F(DoctorGame, AScrambleThatLeavesTheBoardSolvedIsRepeated) {
    // One patient with two organs: a single scramble brings both home about one time in three.
    for (unsigned long long seed = 1; seed <= 60; ++seed) {
        qftest::MinigameTestHost fresh;
        std::swap(host, fresh);
        qx::QXMath::seed(seed);
        auto game = open(false, "doctor_small");
        ASSERT_TRUE(host.ends.empty()) << seed;
        EXPECT_FALSE(game->allWouldBeHappy()) << seed;
        // Ends this round's game so that the next seed opens with the static members free.
        host.handleMinigameSkip(*std::make_shared<platform::Event>(MinigameAbstract::EVT_MINIGAME_SKIP));
    }
}

TEST_F(DoctorGame, ALibraryWithoutItsPiecesStillPlaysAndTheSkipEndsIt) {
    // No label, marker, help, flash or "noorgan"; a patient whose symbol is missing.
    auto game = open(false, "doctor_small");
    ASSERT_EQ(game->patients().size(), 1u);
    ASSERT_EQ(game->organs().size(), 2u);
    auto organ = game->organs()[0];
    // A whole drag with the marker, label and help absent, so each step that would show or hide
    // one of them has to cope without it. The skip afterwards must still reach its end event.
    host.touch(platform::TouchPhase::BEGAN, organ->x(), organ->y());
    host.touch(platform::TouchPhase::MOVED, 300, 300);
    host.touch(platform::TouchPhase::ENDED, 300, 300);
    host.advance(0.5);
    game->handleClickSkip();
    host.advance(3);
    EXPECT_EQ(host.ends, (std::vector<std::string>{MinigameAbstract::EVT_MINIGAME_SKIP}));
}

}  // namespace
