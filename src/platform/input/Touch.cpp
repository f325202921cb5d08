/*
 * Answers questions about the touches held by a notice: where one lies in another object's
 * coordinates, and which of them match an object or a phase. The searches run in stored order, and
 * those that take an object rely on a walk from the touch's target up through its parents.
 */
#include "platform/input/Touch.h"

#include "platform/display/DisplayObjectContainer.h"
#include "platform/input/TouchEvent.h"

namespace platform {

const char* touchPhaseName(TouchPhase p) {
    switch (p) {
        case TouchPhase::HOVER: return "hover";
        case TouchPhase::BEGAN: return "began";
        case TouchPhase::MOVED: return "moved";
        case TouchPhase::STATIONARY: return "stationary";
        case TouchPhase::ENDED: return "ended";
    }
    return "";
}

Point Touch::getLocation(const DisplayObject* space) const {
    Point p{globalX, globalY};
    return space ? space->globalToLocal(p) : p;
}

Point Touch::getPreviousLocation(const DisplayObject* space) const {
    Point p{previousGlobalX, previousGlobalY};
    return space ? space->globalToLocal(p) : p;
}

bool Touch::isTouching(const DisplayObject* node) const {
    // A touch without a target touches nothing, and a null node never matches here; the searches
    // below test for a null node first.
    for (const DisplayObject* o = target.get(); o; o = o->parent())
        if (o == node) return true;
    return false;
}

const Touch* TouchEvent::firstTouch(TouchPhase phase) const {
    for (auto& t : touches_)
        if (t.phase == phase) return &t;
    return nullptr;
}

std::vector<const Touch*> TouchEvent::getTouches(const DisplayObject* node, std::optional<TouchPhase> phase) const {
    // The pointers lead into this event's own vector, so they must not outlive the event.
    std::vector<const Touch*> out;
    for (auto& t : touches_)
        if ((!phase || t.phase == *phase) && (!node || t.isTouching(node))) out.push_back(&t);
    return out;
}

const Touch* TouchEvent::getTouch(const DisplayObject* node, std::optional<TouchPhase> phase) const {
    for (auto& t : touches_)
        if ((!phase || t.phase == *phase) && (!node || t.isTouching(node))) return &t;
    return nullptr;
}

}  // namespace platform
