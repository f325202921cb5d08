#pragma once
// A 2D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
#include "platform/geom/Rect.h"

namespace platform {

struct Matrix {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static Matrix identity() { return {}; }
    static Matrix translation(float x, float y) { return {1, 0, 0, 1, x, y}; }

    Point transformPoint(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Point transformPoint(float x, float y) const { return transformPoint(Point{x, y}); }
    // Applies this transform first, then `then`.
    Matrix concat(const Matrix& then) const;
    // The identity when the matrix cannot be inverted (a zero scale).
    Matrix inverted() const;
    bool isInvertible() const { return a * d - b * c != 0; }
    // The axis-aligned box around the transformed rectangle.
    Rect transformRect(const Rect& r) const;
};

}  // namespace platform
