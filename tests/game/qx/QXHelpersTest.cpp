/*
 * Exercises the geometry, random number and display helpers, from pure calculations to changes on
 * live display objects. Geometry and text settings are compared with worked values, while random
 * functions are checked by their bounds and by counting many draws. The display tests build small
 * object trees, call one helper and look at the tree afterwards. Filter settings are tested at two
 * levels: the raw numbers read from a text, where a missing field is NaN, and the finished filter,
 * where it falls back to a default.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <numeric>
#include <set>

#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Filter.h"
#include "platform/display/Quad.h"
#include "platform/render/Filters.h"
#include "qx/QXGeom.h"
#include "qx/QXMath.h"
#include "qx/QXUtils.h"

using qx::QXGeom;
using qx::QXMath;
using qx::QXUtils;

TEST(QXGeom, TapTestIsStrict) {
    // Without a radius, a distance of 0.5 still passes and 1 does not.
    EXPECT_TRUE(QXGeom::ptIsFuzzyEqual({0, 0}, {0.5f, 0}));
    EXPECT_FALSE(QXGeom::ptIsFuzzyEqual({0, 0}, {1, 0}));
    EXPECT_TRUE(QXGeom::ptIsFuzzyEqual({100, 100}, {112, 115}, 20));   // distance 19.2
    // The offsets 12 and 16 give 144 + 256 = 400, exactly 20 squared, and a distance equal to the
    // radius fails.
    EXPECT_FALSE(QXGeom::ptIsFuzzyEqual({100, 100}, {112, 116}, 20));  // distance 20
    EXPECT_EQ(QXGeom::distance(0, 0, 3, 4), 5);
    EXPECT_EQ(QXGeom::distanceSquare(1, 2, 4, 6), 25);
}

TEST(QXGeom, SegmentCrossing) {
    struct Case {
        const char* what;
        // Two segments in a row, each as x1, y1, x2, y2.
        double s[8];
        bool cross;
    } cases[] = {
        {"an X", {0, 0, 10, 10, 0, 10, 10, 0}, true},
        {"shared end point", {0, 0, 5, 5, 5, 5, 10, 0}, true},
        {"T touching the middle", {0, 0, 10, 0, 5, 0, 5, 5}, true},
        {"overlapping collinear", {0, 0, 10, 0, 5, 0, 15, 0}, false},
        {"parallel", {0, 0, 10, 0, 0, 1, 10, 1}, false},
        {"lines cross beyond the ends", {0, 0, 1, 1, 0, 10, 10, 0}, false},
        {"one misses just short", {0, 0, 4.9, 0, 5, -1, 5, 1}, false},
    };
    for (const auto& c : cases) {
        const double* s = c.s;
        EXPECT_EQ(QXGeom::ssLinesCrossing(s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7]), c.cross) << c.what;
    }
}

TEST(QXMath, BoundsInEitherOrder) {
    for (int i = 0; i < 1000; ++i) {
        // The bounds are given high to low; the lower one can come out and the higher one cannot.
        double r = QXMath::randomNum(0, -2 * std::numbers::pi);
        ASSERT_GE(r, -2 * std::numbers::pi);
        ASSERT_LT(r, 0);
        int n = QXMath::randomInt(5, 2);
        ASSERT_GE(n, 2);
        // The upper bound 5 is excluded, so 4 is the largest result.
        ASSERT_LE(n, 4);
        double u = QXMath::random();
        ASSERT_GE(u, 0);
        ASSERT_LT(u, 1);
    }
    // Truncation goes toward zero: from [-3, 0) only -2, -1 and 0 come out.
    std::set<int> seen;
    // Each of the three values covers a third of the range, so 2000 draws leave practically no
    // chance of missing one.
    for (int i = 0; i < 2000; ++i) seen.insert(QXMath::randomInt(0, -3));
    EXPECT_EQ(seen, (std::set<int>{-2, -1, 0}));
    // Bounds beyond the int range wrap like every whole number of data.
    EXPECT_EQ(QXMath::randomInt(1e20, 1e20), 1661992960);
    EXPECT_DOUBLE_EQ(qx::getRadians(180), std::numbers::pi);
    EXPECT_DOUBLE_EQ(qx::getRadians(-90), -std::numbers::pi / 2);
}

TEST(QXUtils, ShuffleKeepsTheElementsAndIsUniform) {
    // Every one of the 6 orders of 3 elements comes up about equally often.
    std::map<std::vector<int>, int> seen;
    // Each order is expected 10000 times with a tolerance of 800, while chance alone moves a count
    // by only about 90. A shuffle that swaps each place with any of the three would give some
    // orders about 8900 and others about 11100, and fail.
    const int runs = 60000;
    for (int i = 0; i < runs; ++i) {
        std::vector<int> v{1, 2, 3};
        auto& same = QXUtils::shuffleVector(v);
        // The vector is shuffled in place and returned by reference, so calls can be chained
        // without a copy.
        ASSERT_EQ(&same, &v);
        ++seen[v];
    }
    ASSERT_EQ(seen.size(), 6u);
    for (const auto& [order, count] : seen) EXPECT_NEAR(count, runs / 6, runs / 6 * 0.08);

    std::vector<int> big(100);
    std::iota(big.begin(), big.end(), 0);
    QXUtils::shuffleVector(big);
    // Sorting brings back 0 to 99 only if no element was lost or doubled.
    std::vector<int> sorted = big;
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < 100; ++i) EXPECT_EQ(sorted[std::size_t(i)], i);
    std::vector<int> empty;
    EXPECT_TRUE(QXUtils::shuffleVector(empty).empty());
}

TEST(QXUtils, RemoveElementTakesTheFirstEqualOnly) {
    std::vector<std::string> v{"a", "b", "a"};
    EXPECT_EQ(QXUtils::removeElementV(v, std::string("a")), (std::vector<std::string>{"b", "a"}));
    // The vector was already changed by the first call, so removing a value that is not there
    // leaves "b" and "a".
    EXPECT_EQ(QXUtils::removeElementV(v, std::string("z")), (std::vector<std::string>{"b", "a"}));
}

TEST(QXUtils, FilterSettingsFromCommaSeparatedTexts) {
    auto blur = QXUtils::readBlurSettings(".2,0.2,1");
    EXPECT_DOUBLE_EQ(blur.blurX, 0.2);
    EXPECT_DOUBLE_EQ(blur.blurY, 0.2);
    EXPECT_DOUBLE_EQ(blur.resolution, 1);

    auto glow = QXUtils::readGlowSettings("0xAAFFFF,1,1,0.2");
    EXPECT_EQ(glow.color, 0xAAFFFF);
    EXPECT_EQ(glow.alpha, 1);
    EXPECT_EQ(glow.blur, 1);
    EXPECT_DOUBLE_EQ(glow.resolution, 0.2);
    // The blur is read as a leading integer, so 2.9 becomes 2, and spaces around a field are
    // ignored.
    EXPECT_EQ(QXUtils::readGlowSettings("0x00FF00, 0.5 ,2.9,1").blur, 2);
    EXPECT_EQ(QXUtils::readGlowSettings("0x00FF00, 0.5 ,2.9,1").color, 65280);
    EXPECT_EQ(QXUtils::readGlowSettings("0x00FF00, 0.5 ,2.9,1").alpha, 0.5);

    auto shadow = QXUtils::readShadowSettings("4,0.7,0x0,0.5,1,0.5");
    EXPECT_EQ(shadow.distance, 4);
    EXPECT_DOUBLE_EQ(shadow.angle, 0.7);
    EXPECT_EQ(shadow.color, 0);
    EXPECT_EQ(shadow.alpha, 0.5);
    EXPECT_EQ(shadow.blur, 1);
    EXPECT_EQ(shadow.resolution, 0.5);

    // Fewer fields than the filter has: the missing ones are not numbers.
    auto shortGlow = QXUtils::readGlowSettings("0xFF0000,0.5");
    EXPECT_EQ(shortGlow.color, 0xFF0000);
    // NaN is left visible here so that the caller can tell a missing field from a 0.
    EXPECT_TRUE(std::isnan(shortGlow.blur));
    EXPECT_TRUE(std::isnan(shortGlow.resolution));
    // An empty field between commas reads as 0 for a real.
    EXPECT_EQ(QXUtils::readBlurSettings("1,,3").blurY, 0);
}

TEST(QXUtils, TimeStampInTheShortestForm) {
    struct Case {
        double ms;
        const char* text;
    } cases[] = {
        {12345, "TIMESTAMP: 12.345"}, {0, "TIMESTAMP: 0"}, {1000, "TIMESTAMP: 1"},
        {1500, "TIMESTAMP: 1.5"},     {7, "TIMESTAMP: 0.007"}, {3600000, "TIMESTAMP: 3600"},
    };
    for (const auto& c : cases) EXPECT_EQ(QXUtils::timeStampStr(c.ms), c.text);
    // The current time is unknown, so only the prefix is checked: rfind with position 0 matches at
    // the very start or not at all.
    EXPECT_EQ(QXUtils::timeStampStr().rfind("TIMESTAMP: ", 0), 0u);
}

TEST(QXUtils, AlignPivotTopLeftKeepsTheObjectInPlace) {
    auto parent = std::make_shared<platform::DisplayObjectContainer>();
    auto object = std::make_shared<platform::DisplayObjectContainer>();
    auto part = std::make_shared<platform::Quad>(30, 20);
    // The content starts at (-10,5) in the object's own space, so that point becomes the pivot. At
    // scale 2 the position must move by (-20,10), from (100,200) to (80,210), for the picture to
    // stay put.
    part->setPosition(-10, 5);
    object->addChild(part);
    object->setPosition(100, 200);
    object->setScale(2);
    parent->addChild(object);
    // Measured in the parent's space, where a jump of the object would show.
    const platform::Rect before = object->getBounds(parent.get());

    QXUtils::alignPivotTopLeft(object.get());
    EXPECT_FLOAT_EQ(object->pivotX(), -10);
    EXPECT_FLOAT_EQ(object->pivotY(), 5);
    EXPECT_FLOAT_EQ(object->x(), 80);
    EXPECT_FLOAT_EQ(object->y(), 210);
    const platform::Rect after = object->getBounds(parent.get());
    EXPECT_FLOAT_EQ(after.x, before.x);
    EXPECT_FLOAT_EQ(after.y, before.y);
    EXPECT_FLOAT_EQ(after.width, before.width);

    // An object without a parent must be accepted too. Its corner is already at its origin, so
    // nothing moves.
    auto lonely = std::make_shared<platform::Quad>(5, 5);
    lonely->setPosition(3, 4);
    QXUtils::alignPivotTopLeft(lonely.get());
    EXPECT_FLOAT_EQ(lonely->x(), 3);
    EXPECT_FLOAT_EQ(lonely->pivotX(), 0);
}

namespace {
// Counts through a pointer into the test, so the number can still be read after the filter itself
// is gone. The counter must outlive the filter.
struct CountingFilter : platform::Filter {
    int* disposed;
    explicit CountingFilter(int* d) : disposed(d) {}
    void dispose() override { ++*disposed; }
};
}  // namespace

TEST(QXUtils, RemoveObjectFilterDetachesAndDisposes) {
    int disposed = 0;
    auto object = std::make_shared<platform::Quad>(5, 5);
    object->setFilter(std::make_shared<CountingFilter>(&disposed));
    QXUtils::removeObjectFilter(object.get());
    EXPECT_EQ(object->filter(), nullptr);
    EXPECT_EQ(disposed, 1);
    // A second call finds no filter and must not dispose again; a null object is ignored as well.
    QXUtils::removeObjectFilter(object.get());
    QXUtils::removeObjectFilter(nullptr);
    EXPECT_EQ(disposed, 1);
}

// The local pointers keep each container alive after it is detached, so the test can look inside
// and see that the deeper levels were emptied as well, not just the root.
TEST(QXUtils, ClearContainerFullEmptiesEveryLevel) {
    auto root = std::make_shared<platform::DisplayObjectContainer>();
    auto a = std::make_shared<platform::DisplayObjectContainer>();
    auto b = std::make_shared<platform::DisplayObjectContainer>();
    auto leaf = std::make_shared<platform::Quad>(1, 1);
    b->addChild(leaf);
    a->addChild(b);
    root->addChild(a);
    root->addChild(std::make_shared<platform::Quad>(1, 1));
    QXUtils::clearNativeContainerFull(root.get());
    EXPECT_EQ(root->numChildren(), 0);
    EXPECT_EQ(a->numChildren(), 0);
    EXPECT_EQ(b->numChildren(), 0);
    EXPECT_EQ(leaf->parent(), nullptr);
}

TEST(QXUtils, FiltersAreBuiltFromTheirSettings) {
    auto blur = QXUtils::getFilterBlur(".2,0.2,1");
    EXPECT_FLOAT_EQ(blur->blurX(), 0.2f);
    EXPECT_FLOAT_EQ(blur->blurY(), 0.2f);
    EXPECT_FLOAT_EQ(blur->resolution(), 1);

    auto glow = QXUtils::getFilterGlow("0xAAFFFF,1,2.9,0.2");
    EXPECT_EQ(glow->color(), 0xAAFFFFu);
    EXPECT_FLOAT_EQ(glow->alpha(), 1);
    // The same cut from 2.9 to 2 as in the settings, now seen in the filter.
    EXPECT_FLOAT_EQ(glow->blur(), 2);
    EXPECT_FLOAT_EQ(glow->resolution(), 0.2f);

    auto shadow = QXUtils::getFilterShadow("4,0.7,0x0,0.5,1,0.5");
    EXPECT_FLOAT_EQ(shadow->distance(), 4);
    EXPECT_FLOAT_EQ(shadow->angle(), 0.7f);
    EXPECT_EQ(shadow->color(), 0u);
    EXPECT_FLOAT_EQ(shadow->alpha(), 0.5f);
    EXPECT_FLOAT_EQ(shadow->blur(), 1);
    EXPECT_FLOAT_EQ(shadow->resolution(), 0.5f);

    // Missing fields keep the filter's defaults rather than carry NaN to the renderer.
    auto shortGlow = QXUtils::getFilterGlow("0xFF0000,0.5");
    // A default filter supplies the expected values, so the test keeps working if those defaults
    // change.
    const platform::GlowFilter defaults;
    EXPECT_EQ(shortGlow->color(), 0xFF0000u);
    EXPECT_FLOAT_EQ(shortGlow->alpha(), 0.5f);
    EXPECT_FLOAT_EQ(shortGlow->blur(), defaults.blur());
    EXPECT_FLOAT_EQ(shortGlow->resolution(), defaults.resolution());

    // Colours are 24-bit: bits above the RGB of a setting do not reach the filter.
    EXPECT_EQ(QXUtils::getFilterGlow("0x1AAFFFF,1,1,1")->color(), 0xAAFFFFu);
    // Only the lower 24 bits remain: 0x1AAFFFF loses its leading 1, and 0xFF000000 has nothing
    // below its top byte, so it becomes 0.
    EXPECT_EQ(QXUtils::getFilterShadow("4,0.7,0xFF000000,0.5,1,0.5")->color(), 0u);
}
