#include <gtest/gtest.h>

#include "Core/Utils.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Quad.h"

using platform::DisplayObjectContainer;
using platform::Quad;

namespace {

// A root at (100, 50) holding a 20 x 10 quad at (10, 10): in stage units the quad
// spans x 110..130 and y 60..70.
struct Scene {
    std::shared_ptr<DisplayObjectContainer> root = std::make_shared<DisplayObjectContainer>();
    std::shared_ptr<Quad> quad = std::make_shared<Quad>(20, 10);
    Scene() {
        root->setPosition(100, 50);
        quad->setPosition(10, 10);
        root->addChild(quad);
    }
};

}  // namespace

TEST(HitTest, ToleranceSquareMustOverlapTheBoundsWithArea) {
    struct Case {
        float x, y;
        double tolerance;
        bool hit;
    } cases[] = {
        {120, 65, 1, true},      // inside
        {109.5f, 65, 1, true},   // 0.5 outside on the left
        {109, 65, 1, false},     // exactly 1 outside
        {130.5f, 70.5f, 1, true},
        {131, 65, 1, false},
        {120, 59, 1, false},
        {105, 65, 6, true},      // a wider tolerance
        {104, 65, 6, false},
        {110, 60, 0.0001, true},  // the corner with almost no tolerance
    };
    Scene s;
    for (const auto& c : cases)
        EXPECT_EQ(Utils::hitTest({c.x, c.y}, s.quad.get(), false, c.tolerance), c.hit)
            << c.x << "," << c.y << " t=" << c.tolerance;
}

TEST(HitTest, ToleranceIsInTheParentsUnits) {
    Scene s;
    s.root->setScale(2);  // the quad now spans x 120..160 on the stage
    EXPECT_TRUE(Utils::hitTest({119, 80}, s.quad.get()));   // 0.5 parent units outside
    EXPECT_FALSE(Utils::hitTest({118, 80}, s.quad.get()));  // 1 parent unit outside
}

TEST(HitTest, ContainersAreHitThroughTheirDirectChildrenOnly) {
    auto stage = std::make_shared<DisplayObjectContainer>();
    auto group = std::make_shared<DisplayObjectContainer>();
    auto left = std::make_shared<Quad>(10, 10);
    auto right = std::make_shared<Quad>(10, 10);
    right->setX(50);
    group->addChild(left);
    group->addChild(right);
    stage->addChild(group);

    EXPECT_TRUE(Utils::hitTest({5, 5}, group.get()));
    EXPECT_TRUE(Utils::hitTest({55, 5}, group.get()));
    // Inside the group's overall bounds, but away from every child.
    EXPECT_FALSE(Utils::hitTest({30, 5}, group.get()));

    // Hidden and untouchable children still count; only the object is asked.
    right->setVisible(false);
    right->setTouchable(false);
    EXPECT_TRUE(Utils::hitTest({55, 5}, group.get(), true));
    group->setTouchable(false);
    EXPECT_FALSE(Utils::hitTest({55, 5}, group.get(), true));
    EXPECT_TRUE(Utils::hitTest({55, 5}, group.get(), false));

    auto empty = std::make_shared<DisplayObjectContainer>();
    stage->addChild(empty);
    EXPECT_FALSE(Utils::hitTest({0, 0}, empty.get()));
}

TEST(HitTest, ParentlessUntouchableAndEmptyObjectsAreNotHit) {
    auto lonely = std::make_shared<Quad>(10, 10);
    EXPECT_FALSE(Utils::hitTest({5, 5}, lonely.get()));
    EXPECT_FALSE(Utils::hitTest({5, 5}, nullptr));

    Scene s;
    s.quad->setVisible(false);
    EXPECT_TRUE(Utils::hitTest({120, 65}, s.quad.get(), true));
    s.quad->setTouchable(false);
    EXPECT_FALSE(Utils::hitTest({120, 65}, s.quad.get(), true));
    EXPECT_TRUE(Utils::hitTest({120, 65}, s.quad.get()));

    auto flat = std::make_shared<Quad>(0, 10);
    s.root->addChild(flat);
    EXPECT_FALSE(Utils::hitTest({100, 55}, flat.get(), false, 5));
}
