/*
 * Steps a list of shared objects through time in order, drops the finished ones and appends the
 * successor of a finished tween. Callbacks may add, remove or purge during an advance, so removed
 * entries are only nulled while advancing_ is above zero, and compact closes the gaps when the
 * outermost advance ends. Code that walks objects_ must therefore expect nulls.
 */
#include "platform/anim/AnimationClock.h"

#include <algorithm>

#include "platform/util/Log.h"

namespace platform {

void AnimationClock::markDropped(Animatable* o) {
    if (auto* t = dynamic_cast<Tween*>(o)) t->dropped_ = true;
}

// The recursion ends because add refuses a clock that would close a loop.
bool AnimationClock::drives(const Animatable* object) const {
    for (auto& o : objects_) {
        if (!o) continue;
        if (o.get() == object) return true;
        if (auto* nested = dynamic_cast<const AnimationClock*>(o.get()); nested && nested->drives(object)) return true;
    }
    return false;
}

// Null, the clock itself and duplicates are ignored, so an object has at most one slot here and
// gets each step once.
void AnimationClock::add(std::shared_ptr<Animatable> object) {
    if (!object || object.get() == this || contains(object.get())) return;
    // A clock inside one of its own nested clocks would advance itself without end.
    if (auto* nested = dynamic_cast<const AnimationClock*>(object.get()); nested && nested->drives(this)) {
        Log::write("An animation clock cannot be added to a clock that it drives itself; ignored");
        return;
    }
    // Clears the mark left by an earlier removal, so that a removed tween can be put back.
    if (auto* t = dynamic_cast<Tween*>(object.get())) t->dropped_ = false;
    objects_.push_back(std::move(object));
}

void AnimationClock::remove(const Animatable* object) {
    for (auto& o : objects_)
        if (o.get() == object) {
            markDropped(o.get());
            o.reset();
        }
    if (!advancing_) compact();
}

bool AnimationClock::contains(const Animatable* object) const {
    if (!object) return false;
    for (auto& o : objects_)
        if (o.get() == object) return true;
    return false;
}

std::size_t AnimationClock::size() const {
    return std::size_t(std::count_if(objects_.begin(), objects_.end(), [](auto& o) { return o != nullptr; }));
}

void AnimationClock::purge() {
    ++generation_;
    // Moved out first, so the list is already empty while the old entries are marked and released.
    auto objects = std::move(objects_);
    objects_.clear();
    for (auto& o : objects) {
        if (!o) continue;
        markDropped(o.get());
        if (auto* nested = dynamic_cast<AnimationClock*>(o.get())) nested->purge();
    }
}

std::shared_ptr<Tween> AnimationClock::tween(std::shared_ptr<DisplayObject> target, double seconds,
                                             Transition transition) {
    auto t = std::make_shared<Tween>(std::move(target), seconds, transition);
    add(t);
    return t;
}

void AnimationClock::removeTweens(const void* target) {
    if (!target) return;
    for (auto& o : objects_)
        if (auto* t = dynamic_cast<Tween*>(o.get()); t && t->key() == target) {
            t->dropped_ = true;
            o.reset();
        }
    if (!advancing_) compact();
}

bool AnimationClock::containsTweens(const void* target) const {
    for (auto& o : objects_)
        if (auto* t = dynamic_cast<Tween*>(o.get()); t && t->key() == target) return true;
    return false;
}

void AnimationClock::advanceTime(double seconds) {
    // Written as a negation so that NaN, which fails every comparison, is refused too; zero
    // passes.
    if (!(seconds >= 0)) {
        Log::write("An animation clock was asked to go back in time (or by no number); ignored");
        return;
    }
    elapsed_ += seconds;
    // A counter rather than a flag, because a callback may advance this clock again, and the inner
    // call must not compact the list under the outer one's index.
    ++advancing_;
    // Only what was here when the advance began takes part in it.
    std::size_t count = objects_.size();
    unsigned generation = generation_;
    // With three entries at the start, a fourth added by a callback gets index 3 and waits, since
    // count stays 3.
    for (std::size_t i = 0; i < count && i < objects_.size() && generation == generation_; ++i) {
        // This copy keeps the object alive if its own callback removes it, and stays valid if an
        // add reallocates the vector.
        std::shared_ptr<Animatable> object = objects_[i];
        if (!object) continue;
        if (!object->isComplete()) object->advanceTime(seconds);
        if (object->isComplete()) {
            // The callback may have emptied or purged the list, so the slot is cleared only if it
            // still holds this object.
            if (i < objects_.size() && objects_[i] == object) objects_[i].reset();
            // A purge from the finishing callback drops the chain as well.
            if (generation != generation_) break;
            // A tween whose target is gone ends its chain with it.
            if (auto* t = dynamic_cast<Tween*>(object.get()); t && t->nextTween() && !t->targetGone())
                add(t->nextTween());
        }
    }
    --advancing_;
    if (!advancing_) compact();
}

void AnimationClock::compact() {
    objects_.erase(std::remove(objects_.begin(), objects_.end(), nullptr), objects_.end());
}

}  // namespace platform
