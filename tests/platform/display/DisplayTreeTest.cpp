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

std::vector<std::string> names(const DisplayObjectContainer& c) {
    std::vector<std::string> out;
    for (auto& ch : c.children()) out.push_back(ch->name());
    return out;
}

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
    EXPECT_EQ(names(*box), (std::vector<std::string>{"c", "b", "a"}));
    box->sortChildren([](const DisplayObject& l, const DisplayObject& r) { return l.name() < r.name(); });
    EXPECT_EQ(names(*box), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(box->getChildIndex(c.get()), 2);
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
    EXPECT_EQ(box->getChildByName("a"), a);
    EXPECT_EQ(box->getChildByName("deep"), nullptr);
    EXPECT_TRUE(box->contains(inner->getChildAt(0).get()));
    EXPECT_TRUE(box->contains(box.get()));
    EXPECT_FALSE(box->contains(b.get()));

    // A container cannot go inside itself.
    inner->addChild(box);
    EXPECT_EQ(box->parent(), nullptr);
}

TEST(DisplayTree, RemoveWithAndWithoutDispose) {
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
    auto a = box->removeChildAt(0);
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_FALSE(a->isDisposed());
    EXPECT_EQ(disposed, 0);
    auto b = box->getChildAt(0);
    box->removeChild(b.get(), true);
    EXPECT_TRUE(b->isDisposed());
    EXPECT_EQ(b->filter(), nullptr);
    EXPECT_EQ(disposed, 1);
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
    expectRect(q->getBounds(holder.get()), -5, 0, 20, 10);
    expectRect(q->getBounds(nullptr), 90, 50, 40, 20);
    expectRect(holder->getBounds(stage.get()), 90, 50, 40, 20);
    EXPECT_FLOAT_EQ(q->width(), 20);
    EXPECT_FLOAT_EQ(holder->width(), 40);

    // A quarter turn about the pivot, as rotation and as the equal skew pair.
    const float r = float(std::numbers::pi / 2);
    q->setRotation(r);
    expectRect(q->getBounds(holder.get()), 0, -5, 10, 20);
    q->setRotation(0);
    q->setSkewX(r);
    q->setSkewY(r);
    expectRect(q->getBounds(holder.get()), 0, -5, 10, 20);
    // A skew along one axis only shears: x runs along (cos, sin), y stays upright.
    q->setSkewX(0);
    q->setSkewY(float(std::atan(0.5)));
    Rect sheared = q->getBounds(q->parent());
    EXPECT_NEAR(sheared.width, 20 * std::cos(std::atan(0.5)), 1e-3);
    EXPECT_NEAR(sheared.height, 10 + 20 * std::sin(std::atan(0.5)), 1e-3);

    // Global and local round trip, and the transform between siblings.
    q->setSkewY(0);
    Point g = q->localToGlobal({20, 10});
    EXPECT_NEAR(g.x, 130, 1e-3);
    EXPECT_NEAR(g.y, 70, 1e-3);
    Point l = q->globalToLocal(g);
    EXPECT_NEAR(l.x, 20, 1e-3);
    EXPECT_NEAR(l.y, 10, 1e-3);
    auto sibling = quad("s");
    sibling->setPosition(-5, 0);
    holder->addChild(sibling);
    Point inSibling = q->getTransformationMatrix(sibling.get()).transformPoint(0, 0);
    EXPECT_NEAR(inSibling.x, 0, 1e-3);
    EXPECT_NEAR(inSibling.y, 0, 1e-3);
}

TEST(DisplayTree, ContainerBoundsCountHiddenChildrenAndEmptyIsOrigin) {
    auto box = std::make_shared<Sprite>();
    box->setPosition(30, 40);
    expectRect(box->getBounds(nullptr), 30, 40, 0, 0);
    auto hidden = quad("h", 10, 10);
    hidden->setVisible(false);
    hidden->setPosition(-10, -10);
    box->addChild(hidden);
    auto shown = quad("s", 10, 10);
    shown->setPosition(20, 0);
    box->addChild(shown);
    expectRect(box->getBounds(box.get()), -10, -10, 40, 20);
    box->setClipRect(Rect{0, 0, 25, 5});
    expectRect(box->getBounds(box.get()), 0, 0, 25, 5);

    // Setting the width scales.
    box->setClipRect(std::nullopt);
    box->setWidth(80);
    EXPECT_FLOAT_EQ(box->scaleX(), 2);
    EXPECT_FLOAT_EQ(box->width(), 80);
}

TEST(DisplayTree, ImageBoundsSpanTheTrimmedFrame) {
    auto atlas = Texture::fromPixels(64, 64, std::vector<std::uint8_t>(64 * 64 * 4), 2.0f);
    auto region = Texture::fromRegion(atlas, Rect{4, 4, 10, 6}, Rect{-3, -2, 16, 12});
    auto image = std::make_shared<Image>(region);
    expectRect(image->getBounds(image.get()), 0, 0, 16, 12);
    expectRect(image->drawRect(), 3, 2, 10, 6);
    auto plain = std::make_shared<Image>(atlas);
    expectRect(plain->getBounds(plain.get()), 0, 0, 32, 32);
}
