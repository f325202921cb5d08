/*
 * Implements the timed locks on the interface clock. The counted ones pair a lock with a delayed
 * release tied to a generation number, while the hard lock is a flag cleared by one reusable
 * timer.
 */
#include "Core/Locker.h"

#include "Core/EngineVars.h"
#include "Tracer.h"
#include "platform/anim/AnimationClock.h"
#include "platform/anim/Timer.h"
#include "platform/display/DisplayObject.h"

template <class F>
bool Locker::afterInterfaceTime(double seconds, F&& fn) {
    const auto& clock = EngineVars::interfaceJuggler;
    if (!clock) {
        Tracer::show("Locker: no interface clock, a timed lock is not taken");
        return false;
    }
    clock->delayedCall(std::forward<F>(fn), seconds);
    return true;
}

void Locker::resetActionLocks() {
    // Zeroing alone would let a pending release free a newer lock; the new generation makes it do
    // nothing.
    actionLocks_ = 0;
    ++actionGeneration_;
}

void Locker::resetTouchLocks() {
    touchLocks_ = 0;
    ++touchGeneration_;
}

void Locker::lockActionsForTime(double seconds) {
    const auto generation = actionGeneration_;
    // The release is scheduled first and the lock taken only if that worked, as otherwise nothing
    // would end it. A release from generation 4 is ignored once a reset has moved on to 5.
    if (afterInterfaceTime(seconds, [generation] {
            if (generation == actionGeneration_) unlockActions();
        }))
        lockActions();
}

void Locker::lockTouchForTime(double seconds) {
    const auto generation = touchGeneration_;
    if (afterInterfaceTime(seconds, [generation] {
            if (generation == touchGeneration_) unlockTouch();
        }))
        lockTouch();
}

void Locker::lockTouchForObjectForTime(const std::shared_ptr<platform::DisplayObject>& object, double seconds) {
    if (!object) return;
    // Weak, so a pending release does not keep a removed object alive.
    std::weak_ptr<platform::DisplayObject> weak = object;
    if (afterInterfaceTime(seconds, [weak] {
            if (auto o = weak.lock()) o->setTouchable(true);
        }))
        object->setTouchable(false);
}

void Locker::hardLockCafeForTime(double milliseconds) {
    const auto& clock = EngineVars::interfaceJuggler;
    if (!clock) {
        Tracer::show("Locker: no interface clock, the hard lock is not taken");
        return;
    }
    // Made once and reused; made again only if the controller replaced its clock.
    if (!hardLockTimer_ || hardLockClock_.lock() != clock) {
        if (hardLockTimer_) hardLockTimer_->reset();
        hardLockTimer_ = std::make_shared<platform::Timer>(clock, milliseconds, 1);
        hardLockClock_ = clock;
        hardLockTimer_->addEventListener(platform::Timer::TIMER, [](platform::Event&) {
            hardLocked_ = false;
            hardLockTimer_->stop();
        });
    }
    hardLocked_ = true;
    hardLockTimer_->reset();
    // The delay is in milliseconds here, while the other timed locks take seconds. A reused timer
    // still has the delay of the previous call, so it is set each time.
    hardLockTimer_->setDelay(milliseconds);
    hardLockTimer_->start();
}
