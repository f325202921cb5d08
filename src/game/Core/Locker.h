#pragma once
// Global counted locks of touch input and of the processing of scripted actions.
// Locks have no owner: any unlock releases any caller's lock. Counters never go
// below 0.
#include <cstdint>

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
    static bool touchLocked() { return touchLocks_ > 0; }

private:
    static void release(int& counter) {
        if (--counter < 0) counter = 0;
    }

    static inline int actionLocks_ = 0;
    static inline int touchLocks_ = 0;
    // Bumped by each reset; a timed release only acts in the generation it was taken in.
    static inline std::uint64_t actionGeneration_ = 0;
    static inline std::uint64_t touchGeneration_ = 0;
};
