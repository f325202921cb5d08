/*
 * Plane geometry on doubles: distances from squared differences, a closeness test built on them,
 * and a segment test that solves for the crossing's position along both segments.
 */
#include "qx/QXGeom.h"

#include <cmath>

namespace qx {

bool QXGeom::ptIsFuzzyEqual(const platform::Point& a, const platform::Point& b, double epsilon) {
    return distance(a.x, a.y, b.x, b.y) < epsilon;
}

double QXGeom::distance(double x1, double y1, double x2, double y2) {
    return std::sqrt(distanceSquare(x1, y1, x2, y2));
}

double QXGeom::distanceSquare(double x1, double y1, double x2, double y2) {
    return (x1 - x2) * (x1 - x2) + (y1 - y2) * (y1 - y2);
}

bool QXGeom::ssLinesCrossing(double x11, double y11, double x12, double y12, double x21, double y21, double x22,
                             double y22) {
    const double ax = x11, ay = y11, bx = x12, by = y12, cx = x21, cy = y21, dx = x22, dy = y22;
    const double d = (bx - ax) * (cy - dy) - (cx - dx) * (by - ay);
    // A zero determinant means parallel directions or a segment without length; leaving here also
    // keeps the two divisions below from dividing by zero.
    if (d == 0) return false;
    const double t1 = ((cx - ax) * (cy - dy) - (cx - dx) * (cy - ay)) / d;
    const double t2 = ((bx - ax) * (cy - ay) - (cx - ax) * (by - ay)) / d;
    return t1 >= 0 && t1 <= 1 && t2 >= 0 && t2 <= 1;
}

}  // namespace qx
