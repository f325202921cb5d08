#pragma once
// The chemistry game's two-component vector. Every component an operation computes is
// kept rounded to five decimals, so repeated turns and reflections gather no residue.
// Angles are in degrees. A missing vector argument (null) leaves everything as it is.
#include <cstdint>
#include <initializer_list>
#include <string>

namespace platform {
class DisplayObject;
}

class Vector2D {
public:
    Vector2D() = default;
    // Two numbers: the components, rounded; any other count gives (0, 0).
    Vector2D(std::initializer_list<double> components);
    // A copy of the other's components as they are; none gives (0, 0).
    explicit Vector2D(const Vector2D* other);
    Vector2D(const Vector2D&) = default;
    Vector2D& operator=(const Vector2D&) = default;

    Vector2D& set(std::initializer_list<double> components);
    Vector2D& set(const Vector2D* other);

    Vector2D& plus(std::initializer_list<const Vector2D*> vectors);
    Vector2D& minus(std::initializer_list<const Vector2D*> vectors);
    // Component-wise by a vector.
    Vector2D& times(const Vector2D* v);
    // One factor for both components, or one per component; a NaN factor zeroes its
    // component; any other count multiplies nothing.
    Vector2D& times(std::initializer_list<double> factors);
    Vector2D& rotate(double degrees);
    Vector2D& invert();
    Vector2D& project(const Vector2D* v);
    Vector2D& reflect(const Vector2D* v);
    Vector2D& swap(Vector2D* v);

    double dot(const Vector2D* v) const;
    // Never negative.
    double cross(const Vector2D* v) const;
    double angleBetween(const Vector2D* v) const;
    double angleBetweenSin(const Vector2D* v) const;
    double angleBetweenCos(const Vector2D* v) const;
    Vector2D getRightNormal() const;
    Vector2D getLeftNormal() const;
    bool isNormalTo(const Vector2D* v) const;
    bool isEqualTo(const Vector2D* v) const;

    double x() const { return x_; }
    double y() const { return y_; }
    void setX(double v) { x_ = fixNumber(v); }
    void setY(double v) { y_ = fixNumber(v); }
    double angle() const;
    void setAngle(double degrees);
    double magnitude() const;
    void setMagnitude(double length);

    // Debug aid, called by nothing in the game; our display layer has no vector surface
    // to draw the hairline on, so it draws nothing.
    void paint(platform::DisplayObject* target, std::uint32_t colour) const;
    std::string toString() const;

private:
    static double fixNumber(double v);
    double length() const;

    double x_ = 0;
    double y_ = 0;
};
