#pragma once
// Easing curves of tweens, from a ratio of 0..1 to the share of the change applied.
// Every curve maps 0 to 0 and 1 to 1. The names are the ones data use.
#include <string_view>

namespace platform {

using Transition = double (*)(double);

struct Transitions {
    static constexpr const char* LINEAR = "linear";
    static constexpr const char* EASE_IN = "easeIn";
    static constexpr const char* EASE_OUT = "easeOut";
    static constexpr const char* EASE_IN_OUT = "easeInOut";
    static constexpr const char* EASE_IN_BACK = "easeInBack";
    static constexpr const char* EASE_OUT_BACK = "easeOutBack";
    static constexpr const char* EASE_IN_OUT_BACK = "easeInOutBack";
    static constexpr const char* EASE_OUT_BOUNCE = "easeOutBounce";
    static constexpr const char* EASE_IN_OUT_BOUNCE = "easeInOutBounce";
    static constexpr const char* EASE_IN_ELASTIC = "easeInElastic";
    static constexpr const char* EASE_OUT_ELASTIC = "easeOutElastic";

    static double linear(double r);
    static double easeIn(double r);     // cubic
    static double easeOut(double r);    // cubic
    static double easeInOut(double r);  // cubic, both halves
    static double easeInBack(double r);
    static double easeOutBack(double r);
    static double easeInOutBack(double r);
    static double easeOutBounce(double r);
    // Bounces into the middle and out of it again.
    static double easeInOutBounce(double r);
    static double easeInElastic(double r);
    static double easeOutElastic(double r);

    // The curve of a name; nullptr when unknown.
    static Transition byName(std::string_view name);
};

}  // namespace platform
