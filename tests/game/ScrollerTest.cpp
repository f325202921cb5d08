// Pan and zoom of the scene layer: gestures, scripted zooms, the subscene zoom and
// the covering of the screen, on a manually stepped scene clock.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "Core/Action.h"
#include "Core/EventEx.h"
#include "Core/EventManager.h"
#include "Scroller.h"
#include "platform/anim/AnimationClock.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Quad.h"
#include "platform/display/Stage.h"
#include "platform/input/TouchEvent.h"

using namespace platform;

namespace {

// The surface is as large as the screen, 1366 by 768, so at scale 1 it has no room to move, while
// at scale 2 it can shift by up to 1366 across and 768 down. Time passes only through run(), so a
// zoom stands still until a test steps the clock.
class ScrollerTest : public ::testing::Test {
public:
    void SetUp() override {
        stage = std::make_shared<Stage>();
        place = std::make_shared<DisplayObjectContainer>();
        stage->addChild(place);
        surface = std::make_shared<DisplayObjectContainer>();
        surface->addChild(std::make_shared<Quad>(1366, 768));
        place->addChild(surface);
        clock = std::make_shared<AnimationClock>();
        scroller = std::make_shared<Scroller>();
        // The surface is already under the stage here: the scroller listens on the stage, and the
        // surface is the one link to it that this call hands over.
        scroller->intialize(surface, clock);
        scroller->setUserInputEnabled(true);
        // The handler captures this fixture while the event manager is a singleton that outlives
        // it, so the id is kept for TearDown. Events that are no EventEx, or carry no action,
        // leave no entry.
        listener = EventManager::instance().addEventListener(EventManager::ON_ACTION, [this](Event& e) {
            if (auto* ex = e.as<EventEx>())
                if (auto a = ex->action()) fired.push_back(a->type + " " + a->getParameter(0));
        });
    }
    // Has to run before the fixture dies, or the next ON_ACTION would call into a destroyed
    // object.
    void TearDown() override { EventManager::instance().removeEventListener(EventManager::ON_ACTION, listener); }

    void run(double seconds) {
        // The small margin absorbs rounding in the summed steps: without it a sum landing just
        // under the limit would add one step too many. run(0.01) is thus exactly one step, which
        // the rows about the next step rely on.
        for (double t = 0; t < seconds - 1e-9; t += 1.0 / 100) clock->advanceTime(1.0 / 100);
    }
    void send(std::vector<Touch> touches) {
        TouchEvent e(std::move(touches));
        // Calls the handler directly, past the stage's delivery, so these touches need no target.
        // TouchesOverTheInterfaceAlsoPan covers the route through the stage.
        scroller->onSlaveTouch(e);
    }
    static Touch touch(int id, TouchPhase phase, Point at, Point prev = {-1, -1}, int taps = 1) {
        Touch t;
        t.id = id;
        t.phase = phase;
        t.globalX = at.x;
        t.globalY = at.y;
        // A negative previous coordinate means "not given" and falls back to the current one, axis
        // by axis, so the touch counts as unmoved there. A real previous position left of or above
        // the screen can't be expressed this way.
        t.previousGlobalX = prev.x < 0 ? at.x : prev.x;
        t.previousGlobalY = prev.y < 0 ? at.y : prev.y;
        t.tapCount = taps;
        return t;
    }
    // One ended touch with a tap count of 2 is enough; no earlier tap has to be sent.
    void doubleTap(Point at) { send({touch(1, TouchPhase::ENDED, at, at, 2)}); }
    // One finger from `from` by `by`, in one move.
    void drag(Point from, Point by) {
        const Point to{from.x + by.x, from.y + by.y};
        send({touch(1, TouchPhase::BEGAN, from)});
        // The finger stays down, so a test can read isPanning() in mid-gesture; one that needs the
        // release sends ENDED itself.
        send({touch(1, TouchPhase::MOVED, to, from)});
    }
    // Two fingers on a horizontal line about (683, 384), from `gap` apart to `gap * ratio`.
    void pinch(float gap, float ratio) {
        // For pinch(100, 5) the fingers go from x 633 and 733 to 433 and 933. A gap of 0 keeps
        // both on 683 whatever the ratio.
        const float y = 384, c = 683, g2 = gap * ratio;
        send({touch(1, TouchPhase::BEGAN, {c - gap / 2, y}), touch(2, TouchPhase::BEGAN, {c + gap / 2, y})});
        send({touch(1, TouchPhase::MOVED, {c - g2 / 2, y}, {c - gap / 2, y}),
              touch(2, TouchPhase::MOVED, {c + g2 / 2, y}, {c + gap / 2, y})});
    }
    // Goes through localToGlobal rather than x and y, so the answer holds even when a zoom has
    // moved the pivot.
    Point topLeft() const { return surface->localToGlobal({0, 0}); }
    Point onScreen(Point surfacePoint) const { return surface->localToGlobal(surfacePoint); }
    // Sets scale and the surface's top-left corner at once (pivot at its origin).
    void placeAt(double s, Point corner) {
        // The corner is written after the scale, so it stands whatever the scale change did to the
        // position. Scale 2 at {-300, -200} leaves room to drag in every direction: the right edge
        // is at 2432.
        scroller->setScale(s);
        surface->setX(corner.x);
        surface->setY(corner.y);
    }

    std::shared_ptr<Stage> stage;
    std::shared_ptr<DisplayObjectContainer> place, surface;
    std::shared_ptr<AnimationClock> clock;
    std::shared_ptr<Scroller> scroller;
    // One entry per action heard, as its type, a space and its first parameter.
    std::vector<std::string> fired;
    ListenerId listener = 0;
};

// One fresh fixture per row of the table.
struct ScrollerCases : ScrollerTest {
    // gtest leaves TestBody pure virtual; this empty one lets the table create the fixture as a
    // plain local variable.
    void TestBody() override {}
};

// A row runs act, then its final scale is compared, then check looks at the rest. check may be
// null when the scale says it all.
struct Case {
    const char* name;
    std::function<void(ScrollerTest&)> act;
    double scale;
    std::function<void(ScrollerTest&)> check;
};

TEST(ScrollerEdgeCases, Table) {
    const std::vector<Case> cases = {
        {"double tap at 1 zooms to 2, the point to the centre as far as the surface moves",
         [](auto& t) {
             t.doubleTap({300, 200});
             t.run(0.2);
         },
         2,
         [](auto& t) {
             // The pan runs ahead of each scale step, so the left edge held the
             // point a little short of where scale 2 would have let it go.
             const Point p = t.onScreen({300, 200});
             // With the left edge at 0 and scale 2, x 300 lands on 600, the furthest right it can
             // get, short of the centre at 683. Vertically 200 lands on 400, so moving up by 16
             // brings it to 384 exactly.
             EXPECT_GT(p.x, 560);
             EXPECT_LE(p.x, 600.01);
             EXPECT_NEAR(p.y, 384, 0.01);
             EXPECT_LE(t.topLeft().x, 0.01);
             EXPECT_FALSE(t.scroller->userInputLocked());
         }},
        {"double tap at 1.05 goes back to 1",
         [](auto& t) {
             // Even slightly above 1 counts as zoomed in, so the double tap goes back rather than
             // on to 2.
             t.scroller->setScale(1.05);
             t.doubleTap({300, 200});
             t.run(0.2);
         },
         1, [](auto& t) { EXPECT_NEAR(t.topLeft().x, 0, 0.01); }},
        {"pinch stops at 2 going up", [](auto& t) { t.pinch(100, 5); }, 2, nullptr},
        {"pinch stops at 1 going down",
         [](auto& t) {
             t.scroller->setScale(1.5);
             // The gap shrinks from 400 to 80; 1.5 times 0.2 would be 0.3, which the lower limit
             // turns into 1.
             t.pinch(400, 0.2);
         },
         1, [](auto& t) { EXPECT_NEAR(t.topLeft().x, 0, 0.01); }},
        {"pinch of fingers at one point keeps the scale",
         [](auto& t) {
             t.scroller->setScale(1.5);
             // The starting distance is 0, so no ratio can be formed from it and the scale has to
             // stay as it was.
             t.pinch(0, 3);
         },
         1.5, nullptr},
        {"a drag at 1 never moves and never pans",
         [](auto& t) { t.drag({500, 300}, {200, 150}); }, 1,
         [](auto& t) {
             // The move is far beyond the 20 that starts a pan, yet with no room to move the flag
             // stays false too.
             EXPECT_NEAR(t.topLeft().x, 0, 0.01);
             EXPECT_NEAR(t.topLeft().y, 0, 0.01);
             EXPECT_FALSE(t.scroller->isPanning());
         }},
        {"a drag of exactly 20 per axis is no pan",
         [](auto& t) {
             t.placeAt(2, {-300, -200});
             // The surface follows the finger from -300 to -280 although no pan is flagged: the
             // threshold governs the flag, not the movement. It is exclusive and taken per axis,
             // as the diagonal here is about 28 long.
             t.drag({500, 300}, {20, 20});
         },
         2,
         [](auto& t) {
             EXPECT_NEAR(t.topLeft().x, -280, 0.01);
             EXPECT_FALSE(t.scroller->isPanning());
         }},
        {"a drag of 20.5 on one axis pans",
         [](auto& t) {
             t.placeAt(2, {-300, -200});
             t.drag({500, 300}, {0, 20.5f});
         },
         2, [](auto& t) { EXPECT_TRUE(t.scroller->isPanning()); }},
        {"the panning flag clears 0.01 s after the touch ends, on the scene clock",
         [](auto& t) {
             t.placeAt(2, {-300, -200});
             t.drag({500, 300}, {40, 0});
             // The flag outlives the end of the touch, so a handler of that same event can still
             // tell a drag from a tap. A single clock step of 0.01 then clears it.
             t.send({t.touch(1, TouchPhase::ENDED, {540, 300})});
             EXPECT_TRUE(t.scroller->isPanning()) << "handlers of the same end still read it";
             t.run(0.01);
         },
         2, [](auto& t) { EXPECT_FALSE(t.scroller->isPanning()); }},
        {"one finger of two moving pans",
         [](auto& t) {
             t.placeAt(2, {-300, -200});
             // The gap between the fingers grows, but with one of them stationary this is a pan by
             // 50, from -300 to -250.
             t.send({t.touch(1, TouchPhase::STATIONARY, {400, 300}),
                     t.touch(2, TouchPhase::MOVED, {550, 300}, {500, 300})});
         },
         2, [](auto& t) { EXPECT_NEAR(t.topLeft().x, -250, 0.01); }},
        {"the first pinch to 1.12 fires the event once; later pinches and double taps do not",
         [](auto& t) {
             t.pinch(100, 1.05f);
             EXPECT_TRUE(t.fired.empty()) << "below 1.12";
             // Together the ratios 1.05 and 1.1 make 1.155, the first scale past 1.12. Returning
             // to 1 and pinching to 1.5 crosses the mark again without a second event.
             t.pinch(100, 1.1f);
             t.pinch(100, 1.2f);
             t.scroller->setScale(1);
             t.pinch(100, 1.5f);
             t.doubleTap({300, 300});
             t.run(0.2);
         },
         1,
         [](auto& t) {
             // ASSERT leaves this lambda on failure, so the first entry is not read from an empty
             // list, and the loop still reaches TearDown.
             ASSERT_EQ(t.fired.size(), 1u);
             EXPECT_EQ(t.fired[0], "run_game_event gevt_bgn_show_tutor_pan");
         }},
        {"a zoom during a zoom starts where the first stopped and runs its full time",
         [](auto& t) {
             t.scroller->zoom(2, 1);
             t.run(0.5);
             EXPECT_NEAR(t.scroller->scale(), 1.5, 0.02);
             // The second zoom runs from 1.5 to 1.8 over a full second, so halfway it reads 1.65.
             // Starting again from 1 would give 1.4 there.
             t.scroller->zoom(1.8, 1);
             t.run(0.5);
             EXPECT_NEAR(t.scroller->scale(), 1.65, 0.02);
             t.run(0.5);
         },
         1.8, nullptr},
        {"zoom() goes back to 1 about the centre in 0.15 s",
         [](auto& t) {
             t.placeAt(2, {-300, -200});
             t.scroller->zoom();
             // 0.1 s is short of the 0.15 s duration and 0.16 s is past it, so the two reads
             // enclose the default time.
             t.run(0.1);
             EXPECT_GT(t.scroller->scale(), 1.01);
             t.run(0.06);
         },
         1, [](auto& t) { EXPECT_NEAR(t.topLeft().y, 0, 0.01); }},
        {"gestures during a zoom are ignored, double taps too",
         [](auto& t) {
             t.placeAt(2, {-300, -200});
             // The target equals the current scale, so nothing visibly changes, but the zoom still
             // locks input. The clock is never stepped, which keeps the lock on for all three
             // gestures; the pinch would otherwise halve the scale.
             t.scroller->zoom(2, 1, Point{683, 384});
             t.pinch(100, 0.5f);
             t.doubleTap({300, 200});
             t.drag({500, 300}, {100, 0});
         },
         2, [](auto& t) { EXPECT_TRUE(t.scroller->userInputLocked()); }},
        {"reset during a zoom: scale 1 at once, input free at the next step",
         [](auto& t) {
             t.scroller->zoom(2, 1, Point{200, 100});
             t.run(0.3);
             t.scroller->reset();
             EXPECT_DOUBLE_EQ(t.scroller->scale(), 1);
             // Reset writes the scale immediately but leaves the lock to the next clock step.
             EXPECT_TRUE(t.scroller->userInputLocked());
             t.run(0.01);
         },
         1,
         [](auto& t) {
             EXPECT_FALSE(t.scroller->userInputLocked());
             EXPECT_NEAR(t.topLeft().x, 0, 0.01);
             EXPECT_NEAR(t.topLeft().y, 0, 0.01);
             // The zoom was about {200, 100}; the pivot must be back at the origin, or x and y
             // would no longer give the corner.
             EXPECT_FLOAT_EQ(t.surface->pivotX(), 0);
         }},
        {"three fingers: no double tap; three moving neither pan nor pinch",
         [](auto& t) {
             t.placeAt(1.5, {-100, -100});
             t.send({t.touch(1, TouchPhase::ENDED, {100, 100}, {100, 100}, 2),
                     t.touch(2, TouchPhase::STATIONARY, {300, 100}),
                     t.touch(3, TouchPhase::STATIONARY, {500, 100})});
             t.send({t.touch(1, TouchPhase::MOVED, {150, 100}, {100, 100}),
                     t.touch(2, TouchPhase::MOVED, {250, 100}, {300, 100}),
                     t.touch(3, TouchPhase::MOVED, {600, 100}, {500, 100})});
             // Gives a zoom wrongly started by the double tap time to show in the scale.
             t.run(0.2);
         },
         1.5, [](auto& t) { EXPECT_NEAR(t.topLeft().x, -100, 0.01); }},
        {"three fingers of which two move: a pinch",
         [](auto& t) {
             t.placeAt(1.5, {-100, -100});
             // What counts is the number of moving fingers. The gap between the two goes from 200
             // to 400, and 1.5 doubled is held at 2.
             t.send({t.touch(1, TouchPhase::STATIONARY, {100, 100}),
                     t.touch(2, TouchPhase::MOVED, {300, 100}, {400, 100}),
                     t.touch(3, TouchPhase::MOVED, {700, 100}, {600, 100})});
         },
         2, nullptr},
        {"gestures wait for the switch; scripted zooms do not",
         [](auto& t) {
             t.scroller->setUserInputEnabled(false);
             t.pinch(100, 1.5f);
             t.doubleTap({300, 300});
             EXPECT_DOUBLE_EQ(t.scroller->scale(), 1);
             t.scroller->zoom(1.6, 0.1);
             t.run(0.2);
         },
         1.6, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // gtest doesn't drive this object, so SetUp and TearDown are called by hand. A new
        // scroller per row also keeps the once-only tutorial event of one row from using up that
        // of another.
        ScrollerCases t;
        t.SetUp();
        c.act(t);
        EXPECT_NEAR(t.scroller->scale(), c.scale, 1e-3);
        if (c.check) c.check(t);
        t.TearDown();
    }
}

TEST_F(ScrollerTest, APurgeOfTheSceneClockHoldsTheZoomUntilTheSwitchIsWritten) {
    scroller->zoom(2, 1);
    run(0.2);
    const double before = scroller->scale();
    clock->purge();
    // Long enough to bring the running zoom to about 1.5 if it were still being advanced.
    run(0.3);
    EXPECT_DOUBLE_EQ(scroller->scale(), before) << "the own clock is off the scene clock";
    // The switch is already true from SetUp; writing the same value again is what puts the own
    // clock back, so the setter can't skip equal values.
    scroller->setUserInputEnabled(true);
    run(0.3);
    EXPECT_DOUBLE_EQ(scroller->scale(), before) << "the purge took the zoom tween too";
    scroller->zoom(2, 0.2);
    run(0.25);
    EXPECT_DOUBLE_EQ(scroller->scale(), 2);
    EXPECT_FALSE(scroller->userInputLocked());
}

TEST_F(ScrollerTest, SubsceneZoomFollowsTheContentHeight) {
    struct Row {
        const char* frameName;
        float height;
        double scale;
        Point inside = {0, 0};  // where the content starts inside its container
    };
    // Height 400 reaches 1.4, the value of Constants::ZOOM_SUBSCENE_MAX, and 800 doesn't shrink
    // below 1. The borderless frame stays at 1 for a height that zooms the other one.
    for (const Row& r : std::vector<Row>{{"mc_subscene_bg_universal", 600, 1.1},
                                         {"mc_subscene_bg_universal", 400, 1.4},
                                         {"mc_subscene_bg_universal", 800, 1},
                                         {"mc_subscene_bg_borderless", 400, 1},
                                         // A close-up drawn where it stands in its scene.
                                         {"mc_subscene_bg_universal", 400, 1.4, {250, 100}},
                                         {"mc_subscene_bg_universal", 600, 1.1, {-30, 40}}}) {
        SCOPED_TRACE(std::string(r.frameName) + " " + std::to_string(r.height) + " inside " +
                     std::to_string(r.inside.x));
        // The rows share one scroller, unlike the table above, so the zoom of the previous row is
        // undone first.
        scroller->reset();
        auto frame = std::make_shared<DisplayObjectContainer>();
        frame->setName(r.frameName);
        // The content's centre sits on the screen centre, where no edge stops the pan.
        frame->setPosition(400, 0);
        auto container = std::make_shared<DisplayObjectContainer>();
        container->setName("i_container");
        // The container's offset cancels where the content starts inside it. For {250, 100} and
        // height 400 the container is at (-217, 84), the content at (33, 184) in the frame, and
        // its centre at (683, 384) on the surface.
        container->setPosition(33 - r.inside.x, 384 - r.height / 2 - r.inside.y);
        auto content = std::make_shared<Quad>(500, r.height);
        content->setPosition(r.inside.x, r.inside.y);
        container->addChild(content);
        frame->addChild(container);
        surface->addChild(frame);
        scroller->zoomSubscene(frame);
        // The lock shows whether a zoom was started at all, before the clock moves.
        EXPECT_EQ(scroller->userInputLocked(), std::string(r.frameName) != "mc_subscene_bg_borderless");
        run(0.2);
        EXPECT_NEAR(scroller->scale(), r.scale, 1e-6);
        const Point c = onScreen({400 + 33 + 250, 384});
        EXPECT_NEAR(c.x, 683, 0.5);
        EXPECT_NEAR(c.y, 384, 0.5);
        surface->removeChild(frame.get());
    }
}

TEST_F(ScrollerTest, TouchesOverTheInterfaceAlsoPan) {
    // The scroller listens on the stage itself: a touch on an interface layer above
    // the scene moves the scene too.
    auto hud = std::make_shared<Quad>(1366, 768);
    // Added after the scene's container, so it lies above it.
    stage->addChild(hud);
    placeAt(2, {-300, -200});
    auto t0 = touch(1, TouchPhase::BEGAN, {500, 300});
    // With the interface as target the touch never passes through the surface, so just a listener
    // further up, on the stage, can see it.
    t0.target = hud;
    TouchEvent began({t0});
    stage->deliverTouch(began);
    auto t1 = touch(1, TouchPhase::MOVED, {560, 300}, {500, 300});
    t1.target = hud;
    TouchEvent moved({t1});
    stage->deliverTouch(moved);
    EXPECT_NEAR(topLeft().x, -240, 0.01);
}

}  // namespace
