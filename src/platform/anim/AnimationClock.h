#pragma once
// An animation clock: advances what was added to it, in the order it was added.
// Objects added during an advance start with the next advance; removal is safe at
// any time. Clocks nest: a clock is itself animatable.
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/anim/Animatable.h"
#include "platform/anim/DelayedCall.h"
#include "platform/anim/Tween.h"

namespace platform {

class AnimationClock : public Animatable, public std::enable_shared_from_this<AnimationClock> {
public:
    AnimationClock() = default;
    AnimationClock(const AnimationClock&) = delete;
    AnimationClock& operator=(const AnimationClock&) = delete;

    void add(std::shared_ptr<Animatable> object);
    void remove(const Animatable* object);
    bool contains(const Animatable* object) const;
    // Whether the object is on this clock or on any clock nested in it.
    bool drives(const Animatable* object) const;
    // Drops every tween, delayed call and object, nested clocks' contents included,
    // without running any callback.
    void purge();

    // Calls fn(args...) after `seconds` of this clock's time.
    template <class F, class... Args>
    std::shared_ptr<DelayedCall> delayedCall(F&& fn, double seconds, Args&&... args) {
        auto call = std::make_shared<DelayedCall>(
            [f = std::forward<F>(fn), ... a = std::forward<Args>(args)]() mutable { f(a...); }, seconds);
        add(call);
        return call;
    }
    // A new tween on this clock; give it properties through the result.
    std::shared_ptr<Tween> tween(std::shared_ptr<DisplayObject> target, double seconds,
                                 Transition transition = Transitions::linear);
    // Removes the tweens whose key (by default the target) is `target`.
    void removeTweens(const void* target);
    bool containsTweens(const void* target) const;

    void advanceTime(double seconds) override;
    double elapsedTime() const { return elapsed_; }
    std::size_t size() const;

private:
    void compact();
    // A tween let go of never completes, even when that happens in its own last step.
    static void markDropped(Animatable* o);
    std::vector<std::shared_ptr<Animatable>> objects_;
    double elapsed_ = 0;
    int advancing_ = 0;
    unsigned generation_ = 0;  // bumped by purge(): a running advance stops
};

}  // namespace platform
