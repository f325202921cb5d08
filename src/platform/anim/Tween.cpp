/*
 * Moves a target's properties, or values behind accessors, along an easing curve as a clock
 * advances it. The animate calls only collect properties; the first step past the delay reads
 * their start values, and each step from then on writes interpolated ones. Time, repeats and
 * completion are all settled in advanceTime.
 */
#include "platform/anim/Tween.h"

#include "platform/display/DisplayObject.h"
#include "platform/util/Log.h"

namespace platform {

Tween::Tween(std::shared_ptr<DisplayObject> target, double seconds, Transition transition)
    : target_(target), hasTarget_(target != nullptr), key_(target.get()), totalTime_(seconds > 0 ? seconds : 0),
      transition_(transition ? transition : Transitions::linear) {}

// Refused without a target, because begin and apply reach named properties through the target
// pointer without a null check.
Tween& Tween::animate(std::string property, double endValue) {
    if (!hasTarget_) {
        Log::write("A tween without a target cannot animate \"" + property + "\"");
        return *this;
    }
    Property p;
    p.name = std::move(property);
    p.end = endValue;
    properties_.push_back(std::move(p));
    return *this;
}

Tween& Tween::animate(std::function<double()> get, std::function<void(double)> set, double endValue) {
    if (!get || !set) return *this;
    Property p;
    p.get = std::move(get);
    p.set = std::move(set);
    p.end = endValue;
    properties_.push_back(std::move(p));
    return *this;
}

Tween& Tween::moveTo(double x, double y) { return animate("x", x).animate("y", y); }
Tween& Tween::scaleTo(double s) { return animate("scale", s); }
Tween& Tween::fadeTo(double a) { return animate("alpha", a); }

Tween& Tween::setDelay(double seconds) {
    // The delay is the stretch of negative time before the start.
    currentTime_ = currentTime_ + delay_ - seconds;
    // The old delay is taken back before the new one counts: setDelay(2) and then setDelay(0.5)
    // leaves the time at -0.5, not -2.5.
    delay_ = seconds;
    return *this;
}

void Tween::begin(DisplayObject* target) {
    started_ = true;
    for (auto& p : properties_) {
        if (p.get) {
            p.start = p.get();
        } else if (!target->getProperty(p.name, p.start)) {
            Log::write("A tween found no property \"" + p.name + "\" on its target");
            // With start equal to end, the interpolation stays constant for the missing property.
            p.start = p.end;
        }
    }
}

void Tween::apply(DisplayObject* target, double ratio) {
    double t = ratio >= 1.0 ? 1.0 : transition_(ratio);
    for (auto& p : properties_) {
        double v = ratio >= 1.0 ? p.end : p.start + (p.end - p.start) * t;
        if (p.set) p.set(v);
        else target->setProperty(p.name, v);
    }
}

void Tween::advanceTime(double seconds) {
    // Written as a negation so that NaN is turned away along with negative steps.
    if (complete_ || !(seconds >= 0)) return;
    // Held for the step, so that a callback letting go of the target cannot free it midway.
    std::shared_ptr<DisplayObject> target = target_.lock();
    if (hasTarget_ && !target) return;
    currentTime_ += seconds;
    // A tween of zero length passes at time 0 and finishes in its first step, even one of 0
    // seconds.
    if (currentTime_ < 0 || (currentTime_ == 0 && totalTime_ > 0)) return;
    if (currentTime_ > totalTime_) currentTime_ = totalTime_;

    if (!started_) {
        begin(target.get());
        if (onStart) onStart();
    }
    double ratio = totalTime_ > 0 ? currentTime_ / totalTime_ : 1.0;
    apply(target.get(), ratio);
    if (onUpdate) onUpdate();
    // onUpdate may have removed this tween from its clock; it must then neither repeat nor
    // complete.
    if (dropped_) return;

    if (currentTime_ >= totalTime_) {
        if (repeatCount_ == 0 || repeatCount_ > 1) {
            if (repeatCount_ > 0) --repeatCount_;
            // Neither the delay nor the time beyond the end carries over into the next round. A
            // count of 3 falls to 2, then 1, and the third round completes.
            currentTime_ = 0;
        } else {
            complete_ = true;
            if (onComplete) {
                auto fn = onComplete;  // the callback may replace itself
                fn();
            }
        }
    }
}

}  // namespace platform
