#pragma once
// Animates numeric properties from their values at the tween's start to end values.
// Start values are read when the tween starts (after its delay; for a chained tween,
// when its predecessor has finished). The last step sets the end values exactly.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/Animatable.h"
#include "platform/anim/Transitions.h"

namespace platform {

class DisplayObject;

class Tween : public Animatable {
public:
    // `target` may be null: a tween without properties is a plain delay with callbacks.
    // The tween holds its target weakly: it keeps no node alive, and once the target is
    // gone the tween is complete and its clock drops it, without onComplete or next tween.
    Tween(std::shared_ptr<DisplayObject> target, double seconds, Transition transition = Transitions::linear);

    // A property by name (see DisplayObject::setProperty; "scale" starts from scaleX).
    Tween& animate(std::string property, double endValue);
    // Any numeric value through an accessor pair (a volume, an emitter's position).
    Tween& animate(std::function<double()> get, std::function<void(double)> set, double endValue);
    Tween& moveTo(double x, double y);
    Tween& scaleTo(double scale);
    Tween& fadeTo(double alpha);

    Tween& setDelay(double seconds);
    double delay() const { return delay_; }
    // 1 plays once, 0 repeats for ever; repeats start again from the first start values.
    Tween& setRepeatCount(int n) { repeatCount_ = n; return *this; }
    int repeatCount() const { return repeatCount_; }
    // Added to the same clock when this one completes.
    Tween& setNextTween(std::shared_ptr<Tween> next) { nextTween_ = std::move(next); return *this; }
    const std::shared_ptr<Tween>& nextTween() const { return nextTween_; }

    std::function<void()> onStart;
    std::function<void()> onUpdate;
    // Runs exactly once, when the last repeat ends; never for a removed or purged tween.
    std::function<void()> onComplete;

    // The target while it lives; null for a plain delay and once the target is gone.
    std::shared_ptr<DisplayObject> target() const { return target_.lock(); }
    // Made with a target that no longer lives.
    bool targetGone() const { return hasTarget_ && target_.expired(); }
    // The identity removeTweens() matches: the target, or what setKey() gave.
    const void* key() const { return key_; }
    Tween& setKey(const void* key) { key_ = key; return *this; }
    double totalTime() const { return totalTime_; }
    double currentTime() const { return currentTime_; }
    Transition transition() const { return transition_; }

    void advanceTime(double seconds) override;
    bool isComplete() const override { return complete_ || targetGone(); }

private:
    struct Property {
        std::string name;  // empty for accessor properties
        std::function<double()> get;
        std::function<void(double)> set;
        double start = 0;
        double end = 0;
    };
    void begin(DisplayObject* target);
    void apply(DisplayObject* target, double ratio);

    std::weak_ptr<DisplayObject> target_;
    bool hasTarget_;
    const void* key_ = nullptr;
    double totalTime_;
    double currentTime_ = 0;
    double delay_ = 0;
    Transition transition_;
    std::vector<Property> properties_;
    int repeatCount_ = 1;
    std::shared_ptr<Tween> nextTween_;
    bool started_ = false;
    bool complete_ = false;
    // Set when its clock lets go of it (removed or purged), even from its own onUpdate.
    bool dropped_ = false;
    friend class AnimationClock;
};

}  // namespace platform
