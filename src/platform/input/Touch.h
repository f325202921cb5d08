#pragma once
// One finger (or the mouse) on the stage. The target is fixed when the finger goes
// down; a hovering mouse has the object under it as target.
#include <memory>

#include "platform/geom/Rect.h"

namespace platform {

class DisplayObject;

enum class TouchPhase { HOVER, BEGAN, MOVED, STATIONARY, ENDED };

const char* touchPhaseName(TouchPhase phase);

struct Touch {
    int id = 0;
    TouchPhase phase = TouchPhase::HOVER;
    float globalX = 0;
    float globalY = 0;
    float previousGlobalX = 0;
    float previousGlobalY = 0;
    int tapCount = 0;
    double timestamp = 0;  // seconds of the touch processor's clock
    std::shared_ptr<DisplayObject> target;

    // The location in `space`'s coordinates (nullptr: the stage's).
    Point getLocation(const DisplayObject* space) const;
    Point getPreviousLocation(const DisplayObject* space) const;
    // True when the target is `node` or lies inside it.
    bool isTouching(const DisplayObject* node) const;
};

}  // namespace platform
