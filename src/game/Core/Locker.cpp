#include "Core/Locker.h"

void Locker::resetActionLocks() {
    actionLocks_ = 0;
    ++actionGeneration_;
}

void Locker::resetTouchLocks() {
    touchLocks_ = 0;
    ++touchGeneration_;
}
