#pragma once
// Random numbers between two bounds given in either order.

namespace qx {

class QXMath {
public:
    QXMath() = delete;

    // The game's one random source: a uniform real in [0, 1).
    static double random();
    // Restarts the source from the seed: the same seed gives the same draws.
    static void seed(unsigned long long value);
    // A real in [lo, hi), the bounds taken in either order.
    static double randomNum(double r1, double r2);
    // randomNum truncated toward zero.
    static int randomInt(double r1, double r2);
};

double getRadians(double degrees);

}  // namespace qx
