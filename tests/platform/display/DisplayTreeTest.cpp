/*
 * Checks the display tree without drawing anything: child order and ownership, disposal, bounds,
 * transforms between nodes, and rotation. Most tests build a small tree from sprites and named
 * quads and compare the results with numbers worked out by hand. The transform test instead
 * compares two ways of computing the same point. The rotation tests at the end run tweens on a
 * clock advanced by hand, because there the sum of many steps has to land on exactly 0.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Filter.h"
#include "platform/display/Image.h"
#include "platform/display/PixelMaskContainer.h"
#include "platform/display/Quad.h"
#include "platform/display/Stage.h"

using namespace platform;

namespace {

std::shared_ptr<Quad> quad(const char* name, float w = 10, float h = 10) {
    auto q = std::make_shared<Quad>(w, h);
    q->setName(name);
    return q;
}

// Lists the children from bottom to top, so an expected list reads in drawing order.
std::vector<std::string> names(const DisplayObjectContainer& c) {
    std::vector<std::string> out;
    for (auto& ch : c.children()) out.push_back(ch->name());
    return out;
}

// The tolerance absorbs the float rounding that rotations and skews bring in.
void expectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, 1e-3);
    EXPECT_NEAR(r.y, y, 1e-3);
    EXPECT_NEAR(r.width, w, 1e-3);
    EXPECT_NEAR(r.height, h, 1e-3);
}

}  // namespace

TEST(DisplayTree, ChildOrderAndMoves) {
    auto box = std::make_shared<Sprite>();
    auto a = quad("a"), b = quad("b"), c = quad("c");
    box->addChild(a);
    box->addChild(b);
    box->addChildAt(c, 99);  // past the end: on top
    EXPECT_EQ(names(*box), (std::vector<std::string>{"a", "b", "c"}));
    box->addChild(a);  // already there: moves on top
    EXPECT_EQ(names(*box), (std::vector<std::string>{"b", "c", "a"}));
    box->addChildAt(a, 0);
    EXPECT_EQ(names(*box), (std::vector<std::string>{"a", "b", "c"}));
    box->setChildIndex(a.get(), 2);
    box->swapChildren(b.get(), c.get());
    // From a, b, c: moving a to index 2 gives b, c, a, and swapping b and c then gives c, b, a.
    EXPECT_EQ(names(*box), (std::vector<std::string>{"c", "b", "a"}));
    box->sortChildren([](const DisplayObject& l, const DisplayObject& r) { return l.name() < r.name(); });
    EXPECT_EQ(names(*box), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(box->getChildIndex(c.get()), 2);
    // A negative index counts from the end, so -1 is the topmost child, while an index past the
    // end gives null.
    EXPECT_EQ(box->getChildAt(-1), c);
    EXPECT_EQ(box->getChildAt(3), nullptr);

    // A child added elsewhere leaves its old parent.
    auto other = std::make_shared<Sprite>();
    other->addChild(b);
    EXPECT_EQ(names(*box), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(b->parent(), other.get());

    // First match by name, direct children only.
    auto inner = std::make_shared<Sprite>();
    inner->addChild(quad("deep"));
    box->addChild(inner);
    box->addChild(quad("a"));
    // There are two children named "a" by now; the lower one, added earlier, is found.
    EXPECT_EQ(box->getChildByName("a"), a);
    EXPECT_EQ(box->getChildByName("deep"), nullptr);
    // Unlike the search by name, contains looks through the whole subtree, and a container counts
    // as containing itself.
    EXPECT_TRUE(box->contains(inner->getChildAt(0).get()));
    EXPECT_TRUE(box->contains(box.get()));
    EXPECT_FALSE(box->contains(b.get()));

    // A container cannot go inside itself.
    inner->addChild(box);
    // inner is a child of box, so the request would close a loop of parents. It is refused and box
    // stays without a parent.
    EXPECT_EQ(box->parent(), nullptr);
}

TEST(DisplayTree, RemoveWithAndWithoutDispose) {
    // Counts its disposals, which shows whether disposing of a node reaches the filter attached to
    // it.
    struct CountingFilter : Filter {
        int* count;
        explicit CountingFilter(int* c) : count(c) {}
        void dispose() override { ++*count; }
    };
    int disposed = 0;
    auto box = std::make_shared<Sprite>();
    for (const char* n : {"a", "b", "c", "d"}) {
        auto q = quad(n);
        q->setFilter(std::make_shared<CountingFilter>(&disposed));
        box->addChild(q);
    }
    // Plain removal only detaches: the node keeps its filter and can be added again, as happens at
    // the end of this test.
    auto a = box->removeChildAt(0);
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_FALSE(a->isDisposed());
    EXPECT_EQ(disposed, 0);
    auto b = box->getChildAt(0);
    box->removeChild(b.get(), true);
    EXPECT_TRUE(b->isDisposed());
    EXPECT_EQ(b->filter(), nullptr);
    EXPECT_EQ(disposed, 1);
    // An end index of -1 means up to the last child. The two that are left, c and d, are disposed
    // of, which takes the count from 1 to 3.
    box->removeChildren(0, -1, true);
    EXPECT_EQ(box->numChildren(), 0);
    EXPECT_EQ(disposed, 3);

    // A disposed node stays usable.
    box->dispose();
    box->addChild(a);
    EXPECT_EQ(box->numChildren(), 1);
    EXPECT_FLOAT_EQ(box->width(), 10);
}

TEST(DisplayTree, BoundsAcrossPivotScaleAndSkew) {
    auto stage = std::make_shared<Stage>();
    auto holder = std::make_shared<Sprite>();
    holder->setPosition(100, 50);
    holder->setScale(2);
    stage->addChild(holder);
    auto q = quad("q", 20, 10);
    q->setPivotX(10);
    q->setPivotY(5);
    q->setPosition(5, 5);
    holder->addChild(q);

    expectRect(q->getBounds(q.get()), 0, 0, 20, 10);
    // With the pivot at (10, 5) and the position (5, 5), the top left corner lies at (5 - 10, 5 -
    // 5) = (-5, 0) in the holder.
    expectRect(q->getBounds(holder.get()), -5, 0, 20, 10);
    // The holder doubles and then shifts: 100 + 2 * -5 = 90 and 50 + 2 * 0 = 50, with the size
    // doubled to 40 x 20.
    expectRect(q->getBounds(nullptr), 90, 50, 40, 20);
    expectRect(holder->getBounds(stage.get()), 90, 50, 40, 20);
    // Width is measured in the parent's space, so a node's own scale counts and that of its parent
    // does not.
    EXPECT_FLOAT_EQ(q->width(), 20);
    EXPECT_FLOAT_EQ(holder->width(), 40);

    // A quarter turn about the pivot, as rotation and as the equal skew pair.
    const float r = float(std::numbers::pi / 2);
    q->setRotation(r);
    // The pivot stays at (5, 5), the centre of the quad. Turned, the box is 10 wide and 20 high
    // around that point, hence 0 to 10 and -5 to 15.
    expectRect(q->getBounds(holder.get()), 0, -5, 10, 20);
    q->setRotation(0);
    q->setSkewX(r);
    q->setSkewY(r);
    expectRect(q->getBounds(holder.get()), 0, -5, 10, 20);
    // A skew along one axis only shears: x runs along (cos, sin), y stays upright.
    q->setSkewX(0);
    q->setSkewY(float(std::atan(0.5)));
    Rect sheared = q->getBounds(q->parent());
    // The 20 long top edge now slopes, covering 20 * cos across and 20 * sin down, while the 10
    // high side edge stays vertical and adds its full height.
    EXPECT_NEAR(sheared.width, 20 * std::cos(std::atan(0.5)), 1e-3);
    EXPECT_NEAR(sheared.height, 10 + 20 * std::sin(std::atan(0.5)), 1e-3);

    // Global and local round trip, and the transform between siblings.
    q->setSkewY(0);
    Point g = q->localToGlobal({20, 10});
    // The far corner (20, 10) is at (15, 10) in the holder, which gives 100 + 30 and 50 + 20.
    EXPECT_NEAR(g.x, 130, 1e-3);
    EXPECT_NEAR(g.y, 70, 1e-3);
    Point l = q->globalToLocal(g);
    EXPECT_NEAR(l.x, 20, 1e-3);
    EXPECT_NEAR(l.y, 10, 1e-3);
    auto sibling = quad("s");
    sibling->setPosition(-5, 0);
    holder->addChild(sibling);
    // The sibling stands at (-5, 0), just where the quad's own corner falls in the holder, so that
    // corner maps to the sibling's origin.
    Point inSibling = q->getTransformationMatrix(sibling.get()).transformPoint(0, 0);
    EXPECT_NEAR(inSibling.x, 0, 1e-3);
    EXPECT_NEAR(inSibling.y, 0, 1e-3);
}

TEST(DisplayTree, ContainerBoundsCountHiddenChildrenAndEmptyIsOrigin) {
    auto box = std::make_shared<Sprite>();
    box->setPosition(30, 40);
    // An empty container has no size but still has a place: its bounds are a zero rectangle at its
    // own position, not at the global origin.
    expectRect(box->getBounds(nullptr), 30, 40, 0, 0);
    auto hidden = quad("h", 10, 10);
    hidden->setVisible(false);
    hidden->setPosition(-10, -10);
    box->addChild(hidden);
    auto shown = quad("s", 10, 10);
    shown->setPosition(20, 0);
    box->addChild(shown);
    // The hidden child reaches from -10 to 0 on both axes and the shown one from 20 to 30 across
    // and 0 to 10 down, so the union is 40 x 20 from (-10, -10).
    expectRect(box->getBounds(box.get()), -10, -10, 40, 20);
    box->setClipRect(Rect{0, 0, 25, 5});
    // The clip lies wholly within that union, so the bounds shrink to the clip itself.
    expectRect(box->getBounds(box.get()), 0, 0, 25, 5);

    // Setting the width scales.
    box->setClipRect(std::nullopt);
    // The width was 40 at scale 1, so asking for 80 results in a scale of 2.
    box->setWidth(80);
    EXPECT_FLOAT_EQ(box->scaleX(), 2);
    EXPECT_FLOAT_EQ(box->width(), 80);
}

TEST(DisplayTree, ImageBoundsSpanTheTrimmedFrame) {
    auto atlas = Texture::fromPixels(64, 64, std::vector<std::uint8_t>(64 * 64 * 4), 2.0f);
    // The frame starts at (-3, -2), so the 10 x 6 region is drawn at (3, 2) inside a 16 x 12 area.
    // Bounds cover that whole area, while drawRect covers only the part with pixels.
    auto region = Texture::fromRegion(atlas, Rect{4, 4, 10, 6}, Rect{-3, -2, 16, 12});
    auto image = std::make_shared<Image>(region);
    expectRect(image->getBounds(image.get()), 0, 0, 16, 12);
    expectRect(image->drawRect(), 3, 2, 10, 6);
    auto plain = std::make_shared<Image>(atlas);
    // The texture has a scale of 2, so its 64 pixels span 32 units.
    expectRect(plain->getBounds(plain.get()), 0, 0, 32, 32);
}

TEST(DisplayTree, DisposeReleasesOnlyOwnedTextures) {
    long before = Texture::liveCount();
    auto shared = Texture::fromPixels(2, 2, std::vector<std::uint8_t>(16));
    auto box = std::make_shared<Sprite>();
    box->addChild(std::make_shared<Image>(shared));
    // The flag makes this image the owner of its texture, and nothing else holds that texture once
    // the call is done.
    box->addChild(std::make_shared<Image>(Texture::fromPixels(2, 2, std::vector<std::uint8_t>(16)), true));
    // Holding the image keeps the node alive after box lets go of it, so what disposal did to it
    // can be looked at.
    auto keptImage = std::static_pointer_cast<Image>(box->getChildAt(1));
    EXPECT_EQ(Texture::liveCount(), before + 2);
    box->dispose();
    EXPECT_EQ(box->numChildren(), 0);
    EXPECT_EQ(Texture::liveCount(), before + 1);  // the snapshot went, the atlas stays
    // The disposed image drops its texture and then measures as empty instead of reading a texture
    // that is gone.
    EXPECT_EQ(keptImage->texture(), nullptr);
    expectRect(keptImage->getBounds(keptImage.get()), 0, 0, 0, 0);
}

TEST(DisplayTree, TransformBetweenAnyTwoNodesAgreesWithTheGlobalRoad) {
    // root ─ a (moved, turned) ─ a1 (scaled, pivoted) ─ a11 (skewed)
    //      └ b (scaled)        ─ b1 (moved)
    auto root = std::make_shared<Sprite>();
    root->setPosition(7, -3);
    auto a = std::make_shared<Sprite>(), a1 = std::make_shared<Sprite>(), a11 = std::make_shared<Sprite>();
    auto b = std::make_shared<Sprite>(), b1 = std::make_shared<Sprite>();
    a->setPosition(100, 20);
    a->setRotation(0.7f);
    a1->setScaleX(2);
    a1->setScaleY(0.5f);
    a1->setPivotX(4);
    a1->setPivotY(-6);
    a11->setSkewX(0.3f);
    a11->setSkewY(-0.2f);
    b->setScale(3);
    b1->setPosition(-40, 9);
    root->addChild(a);
    a->addChild(a1);
    a1->addChild(a11);
    root->addChild(b);
    b->addChild(b1);
    const DisplayObject* nodes[] = {root.get(), a.get(), a1.get(), a11.get(), b.get(), b1.get()};
    // Away from the origin on both axes, so that scale, turn and skew affect the result and not
    // only the positions.
    const Point p{13, -5};
    for (const DisplayObject* from : nodes) {
        // Pairs every node with every node, itself included, which covers going up, going down and
        // crossing from one branch to the other.
        for (const DisplayObject* to : nodes) {
            Point direct = from->getTransformationMatrix(to).transformPoint(p);
            Point viaGlobal = to->globalToLocal(from->localToGlobal(p));
            EXPECT_NEAR(direct.x, viaGlobal.x, 1e-3);
            EXPECT_NEAR(direct.y, viaGlobal.y, 1e-3);
        }
    }
    // And the bounds in another node's space are the box around the mapped corners.
    auto q = std::make_shared<Quad>(10, 4);
    a11->addChild(q);
    Rect r = q->getBounds(b1.get());
    Matrix m = q->getTransformationMatrix(b1.get());
    // This checks that the mapped corners lie within the bounds; it does not check that the bounds
    // are as tight as they could be.
    for (Point corner : {Point{0, 0}, Point{10, 0}, Point{0, 4}, Point{10, 4}}) {
        Point c = m.transformPoint(corner);
        EXPECT_GE(c.x, r.x - 1e-3);
        EXPECT_LE(c.x, r.right() + 1e-3);
        EXPECT_GE(c.y, r.y - 1e-3);
        EXPECT_LE(c.y, r.bottom() + 1e-3);
    }
}

#include "platform/anim/AnimationClock.h"
#include "platform/anim/Tween.h"

namespace {

// Turns `o` by `step` with a tween, as a puzzle ring is turned, and lets it finish.
void turnBy(AnimationClock& clock, const std::shared_ptr<DisplayObject>& o, double step) {
    // The goal is read from the rotation at this moment, so a turn has to be finished before the
    // next one starts, or the steps would not add up.
    clock.tween(o, 0.3, Transitions::easeOutBounce)->animate("rotation", o->rotation() + step);
    // Twenty frames of 1/60 s make about 0.33 s, just over the 0.3 s of the tween.
    for (int i = 0; i < 20; ++i) clock.advanceTime(1.0 / 60);
}

}  // namespace

TEST(DisplayObjectRotation, StaysWithinAHalfTurnEitherWay) {
    const double pi = std::numbers::pi;
    auto q = quad("q");
    struct Case {
        double set, kept;
    } cases[] = {{0, 0}, {pi, pi}, {-pi, -pi}, {1.5 * pi, -0.5 * pi}, {-1.5 * pi, 0.5 * pi}, {5 * pi, pi},
                 {7.25 * pi, -0.75 * pi}, {-2 * pi, 0}};
    for (const auto& c : cases) {
        q->setRotation(c.set);
        EXPECT_NEAR(q->rotation(), c.kept, 1e-12) << c.set;
        // Tweens address the rotation by its name, so the named property has to bring the angle
        // into range just as the setter does.
        EXPECT_TRUE(q->setProperty("rotation", c.set));
        EXPECT_NEAR(q->rotation(), c.kept, 1e-12) << c.set;
    }
    q->setRotation(std::nan(""));
    // A NaN would spread through every later calculation with the angle, so it is stored as 0.
    EXPECT_EQ(q->rotation(), 0);
}

// Every angle a scrambled lock ring can stand at, for the quarter and the eighth step:
// tapping it round by the step brings it back to exactly 0 after the expected taps.
TEST(DisplayObjectRotation, SteppedTurnsComeBackToExactlyZero) {
    const double pi = std::numbers::pi;
    AnimationClock clock;
    for (const double step : {pi / 2, pi / 4}) {
        std::vector<double> scrambled;
        for (int k = 0; k <= 4; ++k) scrambled.push_back(k * step);
        // 450 degrees is 2.5 pi, a start beyond a full turn, which the ring stores as a quarter
        // turn.
        scrambled.push_back(450 * pi / 180);
        for (const double start : scrambled) {
            SCOPED_TRACE(testing::Message() << "step " << step << " start " << start);
            auto ring = quad("ring");
            clock.tween(ring, 1.9, Transitions::easeOutBounce)->animate("rotation", start);
            // 120 frames make 2 s, enough for the 1.9 s tween to reach its end.
            for (int i = 0; i < 120; ++i) clock.advanceTime(1.0 / 60);
            // Counts the steps left to a full turn. A start of 2.5 pi leaves 0.5 pi after fmod, so
            // a quarter step needs (2 pi - 0.5 pi) / (pi / 2) = 3 taps and an eighth step needs 6.
            // A start on a whole turn needs none.
            const double turns = std::fmod(start, 2 * pi) == 0 ? 0 : (2 * pi - std::fmod(start, 2 * pi)) / step;
            // The division can land slightly below a whole number, and plain truncation would then
            // lose a tap.
            const int taps = int(std::lround(turns));
            if (taps == 0) {
                EXPECT_EQ(ring->rotation(), 0.0);
                continue;
            }
            for (int t = 0; t < taps; ++t) {
                // The ring must not read as 0 before its last tap, or it would seem to be in place
                // too early.
                EXPECT_NE(ring->rotation(), 0.0) << "before tap " << t;
                turnBy(clock, ring, step);
            }
            // Compared exactly, without a tolerance: rounding errors from the repeated additions
            // must not leave a tiny remainder.
            EXPECT_EQ(ring->rotation(), 0.0);
            // A whole round more comes back to 0 again.
            for (int t = 0; t < int(std::lround(2 * pi / step)); ++t) turnBy(clock, ring, step);
            EXPECT_EQ(ring->rotation(), 0.0);
        }
    }
}
