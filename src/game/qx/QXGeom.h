#pragma once
// Distances, the tap test and the crossing of two segments.
#include "platform/geom/Rect.h"

namespace qx {

class QXGeom {
public:
    QXGeom() = delete;

    // True when the points are closer than epsilon (strictly).
    static bool ptIsFuzzyEqual(const platform::Point& a, const platform::Point& b, double epsilon = 1);
    static double distance(double x1, double y1, double x2, double y2);
    static double distanceSquare(double x1, double y1, double x2, double y2);
    // Segments (x11,y11)-(x12,y12) and (x21,y21)-(x22,y22); touching ends count,
    // parallel and collinear segments never cross.
    static bool ssLinesCrossing(double x11, double y11, double x12, double y12, double x21, double y21, double x22,
                                double y22);
};

}  // namespace qx
