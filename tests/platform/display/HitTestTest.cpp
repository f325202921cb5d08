/*
 * Builds small display trees and asks which object lies under a point, through rotation, skew,
 * clip rectangles, pixel masks and the stage itself. The quad helper makes named leaves and nameAt
 * turns a query's answer into a name, so expectations are plain strings. Steps inside a test build
 * on each other: they change flags on one tree and query it again, so their order matters.
 */
#include <gtest/gtest.h>

#include <numbers>

#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/PixelMaskContainer.h"
#include "platform/display/Quad.h"
#include "platform/display/Stage.h"

using namespace platform;

namespace {
std::shared_ptr<Quad> quad(const char* name, float w, float h, float x = 0, float y = 0) {
    auto q = std::make_shared<Quad>(w, h);
    q->setName(name);
    q->setPosition(x, y);
    return q;
}
// A null hit becomes "-", which keeps a miss apart from a hit on an object with an empty name.
std::string nameAt(DisplayObject& root, float x, float y, bool boundsOnly = false) {
    DisplayObject* hit = boundsOnly ? root.hitTestBounds({x, y}) : root.hitTest({x, y});
    return hit ? hit->name() : "-";
}
}  // namespace

TEST(HitTest, TopMostVisibleTouchableLeafAcrossTransforms) {
    auto root = std::make_shared<Sprite>();
    auto group = std::make_shared<Sprite>();
    group->setName("group");
    group->setPosition(100, 100);
    group->setPivotX(50);
    group->setPivotY(50);
    // A group point (x, y) lands at (150 - y, 50 + x) in the root, so (10, 10), inside top, is
    // found at (140, 60).
    group->setRotation(float(std::numbers::pi / 2));  // quarter turn about (100, 100)
    root->addChild(group);
    group->addChild(quad("low", 100, 100));
    auto top = quad("top", 50, 50);  // the group's top-left quarter
    group->addChild(top);
    auto faded = quad("faded", 10, 10, 90, 90);
    faded->setAlpha(0);
    group->addChild(faded);

    struct Case {
        float x, y;
        const char* expect;
    } cases[] = {
        // After the turn, the group's top-left quarter lies top-right on screen.
        {140, 60, "top"},
        {60, 60, "low"},
        {60, 140, "low"},
        {200, 200, "-"},
        // Alpha 0 can be hit: local (90..100, 90..100) maps to x 50..60, y 140..150.
        {55, 145, "faded"},
    };
    for (auto& c : cases) EXPECT_EQ(nameAt(*root, c.x, c.y), c.expect) << c.x << "," << c.y;

    // With top out of the way the same point falls through to low, which covers the whole group.
    top->setVisible(false);
    EXPECT_EQ(nameAt(*root, 140, 60), "low");
    top->setVisible(true);
    top->setTouchable(false);
    EXPECT_EQ(nameAt(*root, 140, 60), "low");
    // The bounds-only query ignores visibility and touchability.
    EXPECT_EQ(nameAt(*root, 140, 60, true), "top");
    group->setVisible(false);
    EXPECT_EQ(nameAt(*root, 140, 60), "-");
    // A hidden parent does not stop the bounds query either, although the normal query now misses.
    EXPECT_EQ(nameAt(*root, 140, 60, true), "top");
    group->setVisible(true);

    // A touch group reports itself for hits on its parts.
    group->setTouchGroup(true);
    EXPECT_EQ(nameAt(*root, 60, 60), "group");
    // A touch group does not widen the hit area: a point beyond its children still misses.
    EXPECT_EQ(nameAt(*root, 200, 200), "-");
}

TEST(HitTest, SkewAndZeroScale) {
    auto root = std::make_shared<Sprite>();
    auto q = quad("q", 10, 10);
    q->setSkewX(float(std::numbers::pi / 4));  // the y axis leans left: (2, 9) lands near (-4.36, 6.36)
    root->addChild(q);
    EXPECT_EQ(nameAt(*root, -4.3f, 6.3f), "q");
    // Undoing the skew gives a local y of 9 / cos 45°, about 12.7, beyond the height of 10.
    EXPECT_EQ(nameAt(*root, 9, 9), "-");
    // Zero scale leaves a matrix without an inverse, so no local point can be worked out and the
    // answer has to be a miss.
    q->setScaleX(0);
    EXPECT_EQ(nameAt(*root, 0, 5), "-");
}

TEST(HitTest, ClipRectAndPixelMaskLimitHits) {
    auto root = std::make_shared<Sprite>();
    auto clipped = std::make_shared<Sprite>();
    clipped->addChild(quad("wide", 100, 10));
    clipped->setClipRect(Rect{0, 0, 50, 10});
    root->addChild(clipped);
    EXPECT_EQ(nameAt(*root, 25, 5), "wide");
    EXPECT_EQ(nameAt(*root, 75, 5), "-");

    auto masked = std::make_shared<PixelMaskContainer>(quad("mask", 20, 20, 40, 40));
    // The mask spans 40 to 60 on both axes, which this shift puts at y 140 to 160 in the root. So
    // (50, 150) is inside it and (10, 110) outside, and inverting swaps the two answers.
    masked->setY(100);
    masked->addChild(quad("content", 100, 100));
    root->addChild(masked);
    EXPECT_EQ(nameAt(*root, 50, 150), "content");
    EXPECT_EQ(nameAt(*root, 10, 110), "-");
    masked->setInverted(true);
    EXPECT_EQ(nameAt(*root, 50, 150), "-");
    EXPECT_EQ(nameAt(*root, 10, 110), "content");
}

TEST(HitTest, StageIsTheTargetWhereNothingElseIs) {
    auto stage = std::make_shared<Stage>();
    stage->addChild(quad("q", 10, 10));
    EXPECT_EQ(stage->hitTest({5, 5})->name(), "q");
    EXPECT_EQ(stage->hitTest({500, 500}), stage.get());
    // This shuts out the children too: q lies under (5, 5) but is not hit.
    stage->setTouchable(false);
    EXPECT_EQ(stage->hitTest({5, 5}), nullptr);
}
