/*
 * Combines, inverts and applies affine transforms; each operation returns a new value and leaves
 * its operands unchanged.
 */
#include "platform/geom/Matrix.h"

#include <algorithm>

namespace platform {

// Order matters: scaling by 2 and then moving by 10 takes x = 3 to 16, the reverse order takes it
// to 26.
Matrix Matrix::concat(const Matrix& m) const {
    return {a * m.a + b * m.c,           a * m.b + b * m.d,           c * m.a + d * m.c,
            c * m.b + d * m.d,           tx * m.a + ty * m.c + m.tx,  tx * m.b + ty * m.d + m.ty};
}

Matrix Matrix::inverted() const {
    float det = a * d - b * c;
    // Callers that must tell this case from a real identity check isInvertible() first.
    if (det == 0) return {};
    float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}

Rect Matrix::transformRect(const Rect& r) const {
    // All four corners are needed, because under rotation or a negative scale any of them can
    // become an extreme.
    Point p[4] = {transformPoint(r.x, r.y), transformPoint(r.right(), r.y), transformPoint(r.x, r.bottom()),
                  transformPoint(r.right(), r.bottom())};
    float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (auto& q : p) {
        minX = std::min(minX, q.x);
        maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y);
        maxY = std::max(maxY, q.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

}  // namespace platform
