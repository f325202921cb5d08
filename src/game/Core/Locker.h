#pragma once
// Global counted locks of touch input and of the processing of scripted actions.
// Locks have no owner: any unlock releases any caller's lock. Counters never go
// below 0.
#include <cstdint>
#include <memory>

namespace platform {
class DisplayObject;
class Timer;
class AnimationClock;
}  // namespace platform

class Locker {
public:
    Locker() = delete;

    static void lockActions() { ++actionLocks_; }
    static void unlockActions() { release(actionLocks_); }
    static void lockTouch() { ++touchLocks_; }
    static void unlockTouch() { release(touchLocks_); }

    // A reset also voids every timed release still pending, so that it cannot later
    // free a lock taken after the reset.
    static void resetActionLocks();
    static void resetTouchLocks();

    static bool actionsLocked() { return actionLocks_ > 0; }
    // Moves on with every reset of the action locks: a release held back for later
    // acts only in the generation its lock was taken in.
    static std::uint64_t actionLockGeneration() { return actionGeneration_; }
    static bool touchLocked() { return touchLocks_ > 0; }

    // Lock now and unlock after that many seconds of the interface clock. The release
    // is dropped with a purge of that clock and voided by a reset of its counter.
    static void lockActionsForTime(double seconds);
    static void lockTouchForTime(double seconds);
    // That one object untouchable now and touchable again after the delay; not counted.
    static void lockTouchForObjectForTime(const std::shared_ptr<platform::DisplayObject>& object, double seconds);

    // A timed lock of the whole stage, apart from the counters. A second call while it
    // runs replaces the remaining time by the new delay.
    static void hardLockCafeForTime(double milliseconds);
    // A hard lock whose clock is gone can never run out: it no longer holds.
    static bool hardLocked() { return hardLocked_ && !hardLockClock_.expired(); }

private:
    static void release(int& counter) {
        if (--counter < 0) counter = 0;
    }

    // Schedules fn on the interface clock; false (with a log line) when there is none.
    template <class F>
    static bool afterInterfaceTime(double seconds, F&& fn);

    static inline int actionLocks_ = 0;
    static inline int touchLocks_ = 0;
    // Bumped by each reset; a timed release only acts in the generation it was taken in.
    static inline std::uint64_t actionGeneration_ = 0;
    static inline std::uint64_t touchGeneration_ = 0;
    static inline bool hardLocked_ = false;
    static inline std::shared_ptr<platform::Timer> hardLockTimer_;
    static inline std::weak_ptr<platform::AnimationClock> hardLockClock_;
};
