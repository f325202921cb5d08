/*
 * Does the chemistry game's vector arithmetic in place; the chainable operations return the vector
 * itself. Computed components pass through one rounding step before they are stored. Turning and
 * rescaling start from the unrounded length, while the projection and the angle helpers divide by
 * the rounded magnitude.
 */
#include "mg/chemistry/Vector2D.h"

#include <charconv>
#include <cmath>
#include <numbers>

namespace {
constexpr double SCALE = 100000;
constexpr double DEG = 180 / std::numbers::pi;

std::string shortest(double v) {
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}
}  // namespace

double Vector2D::fixNumber(double v) {
    // NaN becomes 0 here, so it cannot spread through the stored components. 1.234567 scales to
    // 123456.7 and comes back as 1.23457.
    if (std::isnan(v)) return 0;
    if (std::isinf(v)) return v;
    return std::floor(v * SCALE + 0.5) / SCALE;
}

Vector2D::Vector2D(std::initializer_list<double> components) { set(components); }

Vector2D::Vector2D(const Vector2D* other) { set(other); }

Vector2D& Vector2D::set(std::initializer_list<double> components) {
    x_ = y_ = 0;
    if (components.size() == 2) {
        x_ = fixNumber(components.begin()[0]);
        y_ = fixNumber(components.begin()[1]);
    }
    return *this;
}

Vector2D& Vector2D::set(const Vector2D* other) {
    x_ = y_ = 0;
    if (other) {
        x_ = other->x_;
        y_ = other->y_;
    }
    return *this;
}

Vector2D& Vector2D::plus(std::initializer_list<const Vector2D*> vectors) {
    // Null entries are skipped, and rounding once after the whole sum keeps single steps from
    // adding errors of their own.
    for (const Vector2D* v : vectors)
        if (v) x_ += v->x_, y_ += v->y_;
    x_ = fixNumber(x_);
    y_ = fixNumber(y_);
    return *this;
}

Vector2D& Vector2D::minus(std::initializer_list<const Vector2D*> vectors) {
    for (const Vector2D* v : vectors)
        if (v) x_ -= v->x_, y_ -= v->y_;
    x_ = fixNumber(x_);
    y_ = fixNumber(y_);
    return *this;
}

Vector2D& Vector2D::times(const Vector2D* v) {
    if (!v) return *this;
    x_ = fixNumber(x_ * v->x_);
    y_ = fixNumber(y_ * v->y_);
    return *this;
}

Vector2D& Vector2D::times(std::initializer_list<double> factors) {
    // A NaN factor has to be caught before the product; project relies on this when it divides 0
    // by 0.
    auto scaled = [](double c, double f) { return std::isnan(f) ? 0 : c * f; };
    if (factors.size() == 1) {
        x_ = scaled(x_, factors.begin()[0]);
        y_ = scaled(y_, factors.begin()[0]);
    } else if (factors.size() == 2) {
        x_ = scaled(x_, factors.begin()[0]);
        y_ = scaled(y_, factors.begin()[1]);
    }
    x_ = fixNumber(x_);
    y_ = fixNumber(y_);
    return *this;
}

double Vector2D::length() const { return std::sqrt(x_ * x_ + y_ * y_); }

Vector2D& Vector2D::rotate(double degrees) {
    if (std::isnan(degrees)) return *this;
    const double m = length();
    // A zero vector stays zero, since its length is 0 and atan2(0, 0) gives 0.
    const double phi = (std::atan2(y_, x_) * DEG + degrees) / DEG;
    x_ = fixNumber(m * std::cos(phi));
    y_ = fixNumber(m * std::sin(phi));
    return *this;
}

Vector2D& Vector2D::invert() {
    x_ = -x_;
    y_ = -y_;
    return *this;
}

Vector2D& Vector2D::project(const Vector2D* v) {
    if (!v) return *this;
    const double m = v->magnitude();
    // Projecting (3, 4) on (2, 0) gives 6 / 4 = 1.5 and so (3, 0). A zero v gives NaN here, which
    // times turns into (0, 0).
    const double s = dot(v) / (m * m);
    x_ = v->x_;
    y_ = v->y_;
    return times({s});
}

Vector2D& Vector2D::reflect(const Vector2D* v) {
    if (!v) return *this;
    // The sign of the cosine to this normal tells on which side of v the vector lies, which
    // angleBetween alone cannot. For (3, 4) and v = (1, 0), r is (0, -1), the cosine is -0.8, and
    // a turn of about -106.26 degrees gives (3, -4).
    const Vector2D r{v->y_, -v->x_};
    double t = 2 * angleBetween(v);
    if (angleBetweenCos(&r) <= 0) t = -t;
    return rotate(t);
}

Vector2D& Vector2D::swap(Vector2D* v) {
    if (!v) return *this;
    std::swap(x_, v->x_);
    std::swap(y_, v->y_);
    return *this;
}

double Vector2D::dot(const Vector2D* v) const { return v ? fixNumber(x_ * v->x_ + y_ * v->y_) : 0; }

double Vector2D::cross(const Vector2D* v) const { return v ? std::abs(fixNumber(x_ * v->y_ - y_ * v->x_)) : 0; }

double Vector2D::angleBetween(const Vector2D* v) const {
    if (!v) return 0;
    const double lengths = magnitude() * v->magnitude();
    if (lengths == 0) return 0;
    const double q = dot(v) / lengths;
    // Rounded magnitudes can push q just past 1, where acos has no value: (1, 1) with itself gives
    // 2 / 1.99999. The negated test catches NaN as well.
    if (!(q >= -1 && q <= 1)) return 0;
    return fixNumber(std::acos(q) * DEG);
}

double Vector2D::angleBetweenSin(const Vector2D* v) const {
    if (!v) return 0;
    const double lengths = magnitude() * v->magnitude();
    // cross drops the sign, so this sine does not tell the side.
    return lengths == 0 ? 0 : fixNumber(cross(v) / lengths);
}

double Vector2D::angleBetweenCos(const Vector2D* v) const {
    if (!v) return 0;
    const double lengths = magnitude() * v->magnitude();
    return lengths == 0 ? 0 : fixNumber(dot(v) / lengths);
}

Vector2D Vector2D::getRightNormal() const { return Vector2D{y_, -x_}; }

Vector2D Vector2D::getLeftNormal() const { return Vector2D{-y_, x_}; }

// The dot product is rounded, so a tiny remainder still counts as normal.
bool Vector2D::isNormalTo(const Vector2D* v) const { return v && dot(v) == 0; }

bool Vector2D::isEqualTo(const Vector2D* v) const { return v && x_ == v->x_ && y_ == v->y_; }

double Vector2D::angle() const { return fixNumber(std::atan2(y_, x_) * DEG); }

void Vector2D::setAngle(double degrees) {
    if (std::isnan(degrees)) degrees = 0;
    // The length is kept, so a zero vector stays zero whatever the angle.
    const double m = length();
    x_ = fixNumber(m * std::cos(degrees / DEG));
    y_ = fixNumber(m * std::sin(degrees / DEG));
}

double Vector2D::magnitude() const { return fixNumber(length()); }

void Vector2D::setMagnitude(double n) {
    if (std::isnan(n)) x_ = y_ = 0;
    const double c = length();
    // (3, 4) set to 10 is scaled by 2 to (6, 8), and a negative n reverses the direction. A zero
    // vector has no direction to keep and is laid along x.
    if (c > 0) {
        times({n / c});
    } else {
        y_ = 0;
        x_ = fixNumber(n);
    }
}

void Vector2D::paint(platform::DisplayObject*, std::uint32_t) const {}

std::string Vector2D::toString() const { return "[" + shortest(x_) + "," + shortest(y_) + "]"; }
