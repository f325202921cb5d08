#include "qx/QXMath.h"

#include <cmath>
#include <numbers>
#include <random>

#include "qx/NumberText.h"

namespace qx {
namespace {

std::mt19937_64& engine() {
    static std::mt19937_64 e{std::random_device{}()};
    return e;
}

}  // namespace

void QXMath::seed(unsigned long long value) { engine().seed(value); }

double QXMath::random() {
    // 53 random bits make every double in [0, 1) on the grid reachable and 1 never.
    return double(engine()() >> 11) * 0x1.0p-53;
}

double QXMath::randomNum(double r1, double r2) {
    double lo = r1, hi = r2;
    if (r1 > r2) lo = r2, hi = r1;
    return lo + random() * (hi - lo);
}

// Through the data rule for whole numbers, so that bounds beyond the int range wrap
// instead of overflowing the conversion.
int QXMath::randomInt(double r1, double r2) { return NumberText::toInt32(randomNum(r1, r2)); }

double getRadians(double degrees) { return degrees * std::numbers::pi / 180.0; }

}  // namespace qx
