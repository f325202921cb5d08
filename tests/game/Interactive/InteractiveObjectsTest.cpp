// The four interactive objects on art from the fixture library, driven by touch
// notices and frames.
#include <gtest/gtest.h>

#include <cmath>

#include "Core/EventEx.h"
#include "Interactive/ClassesList.h"
#include "Interactive/EyeMovingControllerInt.h"
#include "Interactive/InteractiveGlassSafe.h"
#include "Interactive/InteractiveObjectFloat.h"
#include "Interactive/InteractiveTowerPuzzle.h"
#include "platform/anim/AnimationClock.h"
#include "platform/anim/Library.h"
#include "platform/anim/Movie.h"
#include "platform/input/TouchEvent.h"
#include "support/LibraryFixtures.h"
#include "support/Touches.h"

using platform::DisplayObject;
using platform::anim::Movie;

namespace {
// Shared set-up for the interactive objects: one art library for the whole suite, and for each
// test its own clock, published as the static mainJuggler on which the objects run their
// animations. Where messages matter, listen is called before initialize, and sent then holds them
// as strings in the order they came. The objects are driven by touch notices, onFrame and
// advanceTime.
class InteractiveObjectsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        library = qftest::loadLibraryFixture("sceneview");
        ASSERT_TRUE(library);
    }
    static void TearDownTestSuite() { library.reset(); }
    void SetUp() override { InteractiveAbstractClass::mainJuggler = clock; }
    // purge drops what is still running on the clock; clearing the static then keeps a later test
    // from picking up this clock.
    void TearDown() override {
        clock->purge();
        InteractiveAbstractClass::mainJuggler.reset();
    }
    // Records what an object sends.
    void listen(InteractiveAbstractClass& o) {
        o.addEventListener(InteractiveAbstractClass::ON_EVENT, [this](platform::Event& e) {
            sent.push_back("event " + e.as<EventEx>()->eventId());
        });
        o.addEventListener(InteractiveAbstractClass::ON_ACTION, [this](platform::Event& e) {
            auto* x = e.as<EventEx>();
            sent.push_back(x->sender.toString() + " " + x->parameters().at(0));
        });
    }
    // A touch that begins and ends on `target`, at stage points.
    static void touch(const std::shared_ptr<DisplayObject>& target, platform::Point from, platform::Point to) {
        // BEGAN carries the start point and ENDED the end point. The objects judge the gesture by
        // the two, so equal points are a tap and y 10 to 40 is a downward drag.
        for (auto phase : {platform::TouchPhase::BEGAN, platform::TouchPhase::ENDED})
            qftest::dispatchTouch(*target, phase, phase == platform::TouchPhase::BEGAN ? from : to, target);
    }
    static void tapOn(const std::shared_ptr<DisplayObject>& target) { touch(target, {5, 5}, {5, 5}); }
    static qx::Value art(const std::shared_ptr<DisplayObject>& o) { return qx::Value(o); }

    static inline std::shared_ptr<platform::anim::Library> library;
    std::shared_ptr<platform::AnimationClock> clock = std::make_shared<platform::AnimationClock>();
    std::vector<std::string> sent;
};
}  // namespace

TEST_F(InteractiveObjectsTest, TheRegistryNamesExactlyTheFourClasses) {
    for (const char* name : {"InteractiveGlassSafe", "InteractiveTowerPuzzle", "EyeMovingControllerInt",
                             "InteractiveObjectFloat"})
        EXPECT_TRUE(ClassesList::create(std::string("Interactive.") + name)) << name;
    // The full name must match, prefix included: the bare class name, the bare prefix and two
    // other names under that prefix are refused.
    for (const char* name : {"Interactive.InteractiveOverExit", "Interactive.InteractiveOverToSceneExit",
                             "InteractiveGlassSafe", "Interactive."})
        EXPECT_FALSE(ClassesList::create(name)) << name;
}

TEST_F(InteractiveObjectsTest, SafeOpensOnItsCodeWhateverTheOrderOfTheTurns) {
    std::shared_ptr<Movie> m = library->createMovie("mc_safe");
    InteractiveGlassSafe safe;
    listen(safe);
    safe.initialize(art(m), false);
    EXPECT_EQ(safe.code(), "417");
    std::shared_ptr<Movie> bars[3];
    for (int i = 0; i < 3; ++i) {
        bars[i] = std::dynamic_pointer_cast<Movie>(m->getChildByName("i_codebar_" + std::to_string(i)));
        EXPECT_LE(bars[i]->currentFrame(), 8) << "the last frame is never a start frame";
        EXPECT_FALSE(bars[i]->isPlaying());
    }
    // Turn bar 2 first, then 0, then 1: down turns on, up turns back.
    const int targets[3] = {4, 1, 7};
    // The bars start on random frames, now and then on the code itself: every bar is
    // turned once, so the code is always made by a turn.
    for (int i : {2, 0, 1})
        if (bars[i]->currentFrame() == targets[i]) touch(bars[i], {10, 10}, {10, 40});
    ASSERT_TRUE(sent.empty()) << safe.currentCode();
    // The digits of 417 are the frames the bars must show: bar 0 on 4, bar 1 on 1, bar 2 on 7. In
    // this order only the final turn of bar 1 completes the set.
    for (int i : {2, 0, 1}) {
        // Each pass turns the bar by one frame towards its digit: a bar 2 found on 7 was pushed to
        // 8 above and now needs one upward drag. The check inside fails if the code is reported
        // before the last turn.
        while (bars[i]->currentFrame() != targets[i]) {
            ASSERT_TRUE(sent.empty()) << safe.currentCode();
            if (bars[i]->currentFrame() < targets[i])
                touch(bars[i], {10, 10}, {10, 40});
            else
                touch(bars[i], {10, 40}, {10, 10});
        }
    }
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], "event ON_PASSWORD_CORRECT");
    // Once the code is met the safe stops listening, so the tap below leaves bar 0 on 4 and does
    // not turn it to 5.
    EXPECT_FALSE(safe.isListening());
    tapOn(bars[0]);
    EXPECT_EQ(bars[0]->currentFrame(), 4) << "it never reacts again";
    EXPECT_EQ(sent.size(), 1u);
}

TEST_F(InteractiveObjectsTest, SafeBarsWrapAndATouchOnTheFrameChangesNothing) {
    std::shared_ptr<Movie> m = library->createMovie("mc_safe");
    InteractiveGlassSafe safe;
    safe.initialize(art(m), false);
    auto bar = std::dynamic_pointer_cast<Movie>(m->getChildByName("i_codebar_0"));
    // A bar has ten frames, 0 to 9, so one turn on from the last gives 0 and one turn back from 0
    // gives 9.
    bar->goToAndStop(9);
    tapOn(bar);  // a tap in place turns on
    EXPECT_EQ(bar->currentFrame(), 0);
    touch(bar, {10, 40}, {10, 10});  // up
    EXPECT_EQ(bar->currentFrame(), 9);
    const std::string before = safe.currentCode();
    tapOn(m->getChildByName("i_code_417"));
    EXPECT_EQ(safe.currentCode(), before);
}

TEST_F(InteractiveObjectsTest, SafeWithoutACodeChildStaysInert) {
    std::shared_ptr<Movie> m = library->createMovie("mc_safe_nocode");
    InteractiveGlassSafe safe;
    listen(safe);
    try {
        // initialize throws here; FAIL is reached only if it returns. The checks after the handler
        // show that the safe is then left without listeners, so a tap turns no bar and sends
        // nothing.
        safe.initialize(art(m), false);
        FAIL() << "no error";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "SAFE CODE NOT SET!");
    }
    auto bar = std::dynamic_pointer_cast<Movie>(m->getChildByName("i_codebar_0"));
    const int frame = bar->currentFrame();
    tapOn(bar);
    EXPECT_EQ(bar->currentFrame(), frame);
    EXPECT_FALSE(safe.isListening());
    EXPECT_TRUE(sent.empty());
}

TEST_F(InteractiveObjectsTest, TowerPuzzleSelectsDeselectsSwapsAndIsSolvedOnce) {
    std::shared_ptr<Movie> m = library->createMovie("mc_tower");
    InteractiveTowerPuzzle puzzle;
    listen(puzzle);
    puzzle.initialize(art(m), false);
    auto top = std::dynamic_pointer_cast<platform::DisplayObjectContainer>(m->getChildByName("triangle_top"));
    auto right = std::dynamic_pointer_cast<platform::DisplayObjectContainer>(m->getChildByName("triangle_right"));
    auto left = std::dynamic_pointer_cast<platform::DisplayObjectContainer>(m->getChildByName("triangle_left"));
    const float rightX = right->x();
    // A drag of 20 units is no tap.
    touch(top, {0, 0}, {20, 0});
    EXPECT_TRUE(sent.empty());
    EXPECT_FALSE(puzzle.selected());
    tapOn(top);
    EXPECT_EQ(puzzle.selected(), top);
    EXPECT_TRUE(top->filter());
    tapOn(top);  // again: only deselected
    EXPECT_FALSE(puzzle.selected());
    EXPECT_FALSE(top->filter());
    // Index 2 holds the child that a swap exchanges. Its name tells where it belongs, not where it
    // is: triangle_right starts in top, and handing it to right is what solves the puzzle.
    EXPECT_EQ(top->getChildAt(2)->name(), "triangle_right");
    // A swap that does not solve it.
    tapOn(top);
    tapOn(left);
    EXPECT_EQ(top->getChildAt(2)->name(), "triangle_left");
    EXPECT_EQ(left->getChildAt(2)->name(), "triangle_right");
    EXPECT_FALSE(top->filter());
    EXPECT_TRUE(puzzle.acceptsTaps());
    // Swapping back, then top with right, solves it.
    tapOn(left);
    tapOn(top);
    tapOn(top);
    tapOn(right);
    EXPECT_TRUE(puzzle.isSolved());
    EXPECT_EQ(right->x(), rightX);
    // Each accepted tap sends a click, and the second tap of a swap adds a move. Two taps on top,
    // then three swaps, give 8 clicks and 3 moves; with the final event that is 12 entries. The
    // 20-unit drag adds none.
    const std::vector<std::string> expected = {
        "play_sound bgn_snd_ruinstombMG_tile_click.mp3", "play_sound bgn_snd_ruinstombMG_tile_click.mp3",
        "play_sound bgn_snd_ruinstombMG_tile_click.mp3", "play_sound bgn_snd_ruinstombMG_tile_click.mp3",
        "play_sound bgn_snd_ruinstombMG_tile_move.mp3",  "play_sound bgn_snd_ruinstombMG_tile_click.mp3",
        "play_sound bgn_snd_ruinstombMG_tile_click.mp3", "play_sound bgn_snd_ruinstombMG_tile_move.mp3",
        "play_sound bgn_snd_ruinstombMG_tile_click.mp3", "play_sound bgn_snd_ruinstombMG_tile_click.mp3",
        "play_sound bgn_snd_ruinstombMG_tile_move.mp3",  "event ON_TOWERPUZZLE_DONE"};
    EXPECT_EQ(sent, expected);
    tapOn(top);
    EXPECT_EQ(sent.size(), expected.size()) << "taps stay refused";
}

TEST_F(InteractiveObjectsTest, EyesMoveWithinTheirRadius) {
    auto holder = std::make_shared<platform::Sprite>();
    auto anchor = library->createMovie("mc_item");
    anchor->setName("eyes");
    holder->addChild(anchor);
    auto add = [&](const std::string& name, float x, float y, platform::DisplayObjectContainer& into) {
        std::shared_ptr<Movie> e = library->createMovie("mc_item");
        e->setName(name);
        e->setPosition(x, y);
        into.addChild(e);
        return e;
    };
    // The number after __rad in the name is the radius. Without that suffix an eye stays within 2,
    // and with a letter in place of the number it does not move at all.
    auto rad5 = add("eye_movingeyeclip__rad5", 100, 100, *holder);
    auto plain = add("movingeyeclip", 200, 100, *holder);
    auto letter = add("eye_movingeyeclip__radq", 300, 100, *holder);
    auto group = std::make_shared<platform::Sprite>();
    group->setName("group");
    holder->addChild(group);
    auto nested = add("nested_movingeyeclip__rad3", 400, 100, *group);
    auto hidden = std::make_shared<platform::Sprite>();  // unnamed: skipped with all under it
    holder->addChild(hidden);
    add("lost_movingeyeclip", 500, 100, *hidden);
    EyeMovingControllerInt eyes;
    // The anchor is only the starting point: the eyes are found beside it in its parent and inside
    // named groups there.
    eyes.initialize(art(anchor), false);
    ASSERT_EQ(eyes.eyes().size(), 4u);
    EXPECT_EQ(EyeMovingControllerInt::radiusOf("a__rad7b"), 7);
    // Largest distance from the start along x or y, so the radius is checked on each axis and not
    // along the diagonal.
    double far5 = 0, far2 = 0, farNested = 0;
    int moved = 0;
    for (int i = 0; i < 3000; ++i) {
        eyes.onFrame();
        clock->advanceTime(1.0 / 60);
        far5 = std::max({far5, std::abs(rad5->x() - 100.0), std::abs(rad5->y() - 100.0)});
        far2 = std::max({far2, std::abs(plain->x() - 200.0), std::abs(plain->y() - 100.0)});
        farNested = std::max({farNested, std::abs(nested->x() - 400.0), std::abs(nested->y() - 100.0)});
        moved += rad5->x() != 100;
    }
    EXPECT_GT(moved, 0);
    EXPECT_LE(far5, 5);
    // More than 2 shows that the 5 in the name was used, not the bound of an eye without a suffix.
    EXPECT_GT(far5, 2);
    EXPECT_LE(far2, 2);
    EXPECT_LE(farNested, 3);
    EXPECT_EQ(letter->x(), 300);
    EXPECT_EQ(letter->y(), 100);
    // Ended: no eye moves again.
    eyes.destructor();
    // destructor is an ordinary method, not the C++ destructor, so eyes can still be called
    // afterwards. The position is read after it, since the eye may have stopped partway.
    const float x = rad5->x();
    for (int i = 0; i < 2000; ++i) {
        eyes.onFrame();
        clock->advanceTime(1.0 / 60);
    }
    EXPECT_EQ(rad5->x(), x);
    EXPECT_EQ(clock->size(), 0u);
}

TEST_F(InteractiveObjectsTest, FloatingPiecesDriftInsideTheirAreasUntilEnded) {
    std::shared_ptr<Movie> m = library->createMovie("mc_float");
    auto f = std::make_shared<InteractiveObjectFloat>();
    f->initialize(art(m), false);
    ASSERT_EQ(f->pieces().size(), 3u);
    // Copied by value. The area begins half a piece to the left of and above the piece, at (90,
    // -10), and is two pieces wide, so x may run from 90 to 130.
    const auto area = f->pieces()[1].area;  // the 20 x 20 piece at (100, 0)
    EXPECT_FLOAT_EQ(area.x, 90);
    EXPECT_FLOAT_EQ(area.y, -10);
    EXPECT_FLOAT_EQ(area.width, 40);
    EXPECT_EQ(clock->size(), 3u) << "each piece drifts on its own";
    // One minute in steps of 1/60 s; the bounds are checked after each step, with 0.001 of slack
    // for rounding.
    for (int i = 0; i < 60 * 60; ++i) {
        clock->advanceTime(1.0 / 60);
        for (const auto& p : f->pieces()) {
            ASSERT_GE(p.piece->x(), p.area.left() - 1e-3);
            ASSERT_LE(p.piece->x(), p.area.right() + 1e-3);
            ASSERT_GE(p.piece->y(), p.area.top() - 1e-3);
            ASSERT_LE(p.piece->y(), p.area.bottom() + 1e-3);
        }
    }
    // Held separately so that the piece outlives destructor, whatever that does to the list.
    auto piece = f->pieces()[0].piece;
    f->destructor();
    EXPECT_EQ(clock->size(), 0u);
    const float x = piece->x();
    clock->advanceTime(1);
    EXPECT_EQ(piece->x(), x);
    // An empty container does nothing.
    auto empty = std::make_shared<platform::Sprite>();
    InteractiveObjectFloat none;
    none.initialize(art(empty), false);
    EXPECT_TRUE(none.pieces().empty());
}
