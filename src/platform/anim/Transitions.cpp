/*
 * Shapes the progress of tweens with pure functions, which byName looks up by the names in data.
 * The in-out curves squeeze an in and an out shape into the two halves, meeting at 0.5. Back and
 * elastic curves leave the range 0..1 on the way, so callers must not rely on it.
 */
#include "platform/anim/Transitions.h"

#include <cmath>
#include <numbers>

namespace platform {
namespace {
constexpr double kBackOvershoot = 1.70158;
constexpr double kElasticPeriod = 0.3;
}  // namespace

double Transitions::linear(double r) { return r; }
double Transitions::easeIn(double r) { return r * r * r; }
double Transitions::easeOut(double r) {
    double inv = r - 1.0;
    return inv * inv * inv + 1.0;
}
double Transitions::easeInOut(double r) {
    return r < 0.5 ? 0.5 * easeIn(r * 2.0) : 0.5 * easeOut((r - 0.5) * 2.0) + 0.5;
}
// Runs backwards first: at r = 0.42 the result is about -0.1, a tenth of the change the wrong way.
double Transitions::easeInBack(double r) { return r * r * ((kBackOvershoot + 1.0) * r - kBackOvershoot); }
double Transitions::easeOutBack(double r) {
    double inv = r - 1.0;
    return inv * inv * ((kBackOvershoot + 1.0) * inv + kBackOvershoot) + 1.0;
}
double Transitions::easeInOutBack(double r) {
    return r < 0.5 ? 0.5 * easeInBack(r * 2.0) : 0.5 * easeOutBack((r - 0.5) * 2.0) + 0.5;
}
double Transitions::easeOutBounce(double r) {
    // s is p squared, so the first parabola reaches exactly 1 at r = 1/p; each later arc is
    // shifted to start and end at 1 too, which keeps the curve unbroken.
    constexpr double s = 7.5625, p = 2.75;
    if (r < 1.0 / p) return s * r * r;
    if (r < 2.0 / p) {
        r -= 1.5 / p;
        return s * r * r + 0.75;
    }
    if (r < 2.5 / p) {
        r -= 2.25 / p;
        return s * r * r + 0.9375;
    }
    r -= 2.625 / p;
    return s * r * r + 0.984375;
}

double Transitions::easeInOutBounce(double r) {
    if (r < 0.5) return 0.5 * (1 - easeOutBounce(1 - 2 * r));
    return 0.5 * easeOutBounce(2 * r - 1) + 0.5;
}
double Transitions::easeInElastic(double r) {
    // The formula misses 0 at the start by about 0.0005, so both ends are returned exactly.
    if (r <= 0 || r >= 1) return r <= 0 ? 0 : 1;
    double s = kElasticPeriod / 4.0, inv = r - 1.0;
    return -std::pow(2.0, 10.0 * inv) * std::sin((inv - s) * (2.0 * std::numbers::pi) / kElasticPeriod);
}
double Transitions::easeOutElastic(double r) {
    if (r <= 0 || r >= 1) return r <= 0 ? 0 : 1;
    double s = kElasticPeriod / 4.0;
    return std::pow(2.0, -10.0 * r) * std::sin((r - s) * (2.0 * std::numbers::pi) / kElasticPeriod) + 1.0;
}

Transition Transitions::byName(std::string_view n) {
    static const struct {
        const char* name;
        Transition fn;
    } table[] = {
        {LINEAR, linear},           {EASE_IN, easeIn},           {EASE_OUT, easeOut},
        {EASE_IN_OUT, easeInOut},   {EASE_IN_BACK, easeInBack},  {EASE_OUT_BACK, easeOutBack},
        {EASE_IN_OUT_BACK, easeInOutBack}, {EASE_OUT_BOUNCE, easeOutBounce},
        {EASE_IN_OUT_BOUNCE, easeInOutBounce},
        {EASE_IN_ELASTIC, easeInElastic},  {EASE_OUT_ELASTIC, easeOutElastic},
    };
    for (auto& e : table)
        if (n == e.name) return e.fn;
    // Tween's constructor takes a null curve as linear.
    return nullptr;
}

}  // namespace platform
