/*
 * Pins down the arithmetic of Vector2D by exact comparison of doubles. The first test is a table
 * of small functions, each building one vector, and a single loop runs them and compares both
 * components with the expected pair. The second test covers what the table cannot hold: angles,
 * products, predicates, swapping and text. Between them they also fix the results for NaN, null
 * pointers, the zero vector and argument lists of unusual length.
 */
#include "mg/chemistry/Vector2D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace {

// Serves only as an input. NaN is unequal to itself, so as an expected component it would fail
// EXPECT_EQ; the rows that feed it in expect ordinary numbers.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

struct Case {
    const char* what;
    // Runs inside the loop, so a vector is built just before its check. It returns by value, which
    // lets a lambda chain calls on a temporary and still hand back a live vector.
    std::function<Vector2D()> make;
    double x, y;
};

TEST(Vector2D, EveryComputedComponentIsRoundedToFiveDecimals) {
    // Captured by reference in several rows, so it has to outlive the table. Adding it twice to
    // (1,1) gives (1+3+3, 1+4+4) = (7,9).
    const Vector2D three{3, 4};
    const Vector2D copyFrom{0.123456789, 1};
    // Rounding works in units of 0.00001: 0.000015 is 1.5 units and goes up to 2, while -0.000015
    // is -1.5 units and goes up to -1. A negative magnitude turns the vector round, so (3,4) set
    // to -5 becomes (-3,-4).
    const std::vector<Case> cases = {
        {"ties go toward +inf", [] { return Vector2D{0.000015, -0.000015}; }, 0.00002, -0.00001},
        {"NaN is 0", [] { return Vector2D{NaN, 2}; }, 0, 2},
        {"infinities stay", [] { return Vector2D{Inf, -Inf}; }, Inf, -Inf},
        {"one number", [] { return Vector2D{5}; }, 0, 0},
        {"three numbers", [] { return Vector2D{1, 2, 3}; }, 0, 0},
        {"none", [] { return Vector2D{}; }, 0, 0},
        {"a copy", [&] { return Vector2D(&three); }, 3, 4},
        {"a missing vector copies nothing", [] { return Vector2D(static_cast<const Vector2D*>(nullptr)); }, 0, 0},
        {"set resets first", [] { return Vector2D{7, 8}.set({1}); }, 0, 0},
        {"times a vector", [&] { return Vector2D{2, 3}.times(&three); }, 6, 12},
        {"times a missing vector", [] { return Vector2D{2, 3}.times(nullptr); }, 2, 3},
        {"times one number", [] { return Vector2D{2, 3}.times({0.5}); }, 1, 1.5},
        {"times NaN", [] { return Vector2D{2, 3}.times({NaN}); }, 0, 0},
        {"times two numbers, one NaN", [] { return Vector2D{2, 3}.times({2, NaN}); }, 4, 0},
        {"times three numbers", [] { return Vector2D{2, 3}.times({2, 2, 2}); }, 2, 3},
        {"plus skips missing", [&] { return Vector2D{1, 1}.plus({&three, nullptr, &three}); }, 7, 9},
        {"minus", [&] { return Vector2D{1, 1}.minus({&three}); }, -2, -3},
        {"magnitude of (0,0) to 5", [] { Vector2D v; v.setMagnitude(5); return v; }, 5, 0},
        {"magnitude of (0,0) to -5", [] { Vector2D v; v.setMagnitude(-5); return v; }, -5, 0},
        {"magnitude of (3,4) to 10", [] { Vector2D v{3, 4}; v.setMagnitude(10); return v; }, 6, 8},
        {"magnitude of (3,4) to -5", [] { Vector2D v{3, 4}; v.setMagnitude(-5); return v; }, -3, -4},
        {"magnitude of (3,4) to NaN", [] { Vector2D v{3, 4}; v.setMagnitude(NaN); return v; }, 0, 0},
        {"magnitude of (0,0) to NaN", [] { Vector2D v; v.setMagnitude(NaN); return v; }, 0, 0},
        {"(1,0) rotated by 90", [] { return Vector2D{1, 0}.rotate(90); }, 0, 1},
        {"rotated by NaN", [] { return Vector2D{1, 2}.rotate(NaN); }, 1, 2},
        {"angle of (2,0) set to 30", [] { Vector2D v{2, 0}; v.setAngle(30); return v; }, 1.73205, 1},
        {"angle set to NaN counts as 0", [] { Vector2D v{0, 2}; v.setAngle(NaN); return v; }, 2, 0},
        {"(1,-1) reflected across (1,0)", [] { Vector2D a{1, 0}; return Vector2D{1, -1}.reflect(&a); }, 1, 1},
        {"(3,4) reflected across (0,1)", [] { Vector2D a{0, 1}; return Vector2D{3, 4}.reflect(&a); }, -3, 4},
        {"reflected across (0,0) keeps its direction", [] { Vector2D z; return Vector2D{3, 4}.reflect(&z); }, 3, 4},
        {"projected on (2,0)", [] { Vector2D a{2, 0}; return Vector2D{3, 4}.project(&a); }, 3, 0},
        {"projected on (0,0)", [] { Vector2D z; return Vector2D{3, 4}.project(&z); }, 0, 0},
        {"a component written as 0.000004", [] { Vector2D v; v.setX(0.000004); return v; }, 0, 0},
        {"invert keeps the rounding", [&] { return Vector2D(&copyFrom).invert(); }, -0.12346, -1},
        {"right normal", [] { return Vector2D{1, 2}.getRightNormal(); }, 2, -1},
        {"left normal", [] { return Vector2D{1, 2}.getLeftNormal(); }, -2, 1},
    };
    for (const auto& c : cases) {
        const Vector2D v = c.make();
        // Exact equality is what proves the rounding: an unrounded 1.7320508 would not match
        // 1.73205.
        EXPECT_EQ(v.x(), c.x) << c.what;
        EXPECT_EQ(v.y(), c.y) << c.what;
    }
}

TEST(Vector2D, ReadingsAnglesAndText) {
    const Vector2D a{1, 0}, b{0, -1}, zero, five{3, 4};
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ((Vector2D{-1, 0}.angle()), 180);
    EXPECT_EQ((Vector2D{0, -1}.angle()), -90);
    EXPECT_EQ(zero.angle(), 0);
    EXPECT_EQ(five.magnitude(), 5);
    // The signed product of (1,0) and (0,-1) is -1, yet 1 is expected in both orders, so cross
    // gives the size without the sign.
    EXPECT_EQ(a.cross(&b), 1);
    EXPECT_EQ(b.cross(&a), 1);
    EXPECT_EQ(a.angleBetweenSin(&b), 1);
    EXPECT_EQ(a.angleBetween(&b), 90);
    EXPECT_EQ(five.angleBetween(&zero), 0);
    EXPECT_EQ(five.angleBetweenCos(&a), 0.6);
    EXPECT_EQ(five.dot(nullptr), 0);
    EXPECT_EQ(five.cross(nullptr), 0);
    EXPECT_TRUE(a.isNormalTo(&b));
    EXPECT_FALSE(a.isNormalTo(nullptr));
    EXPECT_TRUE(five.isEqualTo(&five));
    EXPECT_FALSE(five.isEqualTo(nullptr));
    Vector2D p{1, 2}, q{3, 4};
    p.swap(&q);
    EXPECT_EQ(p.toString(), "[3,4]");
    EXPECT_EQ(q.toString(), "[1,2]");
    EXPECT_EQ((Vector2D{1.5, -0.25}.toString()), "[1.5,-0.25]");
}

}  // namespace
