#pragma once
// One finger's touches built as the stage builds them, for tests that hand them to a
// screen, a scene view or the stage itself.
#include <memory>
#include <utility>

#include "platform/display/DisplayObject.h"
#include "platform/input/TouchEvent.h"

namespace qftest {

// A touch at a stage point; `target` is what the stage picked (none: the receiver decides).
inline platform::Touch touchAt(platform::TouchPhase phase, platform::Point at,
                               std::shared_ptr<platform::DisplayObject> target = nullptr) {
    platform::Touch t;
    t.phase = phase;
    t.globalX = at.x;
    t.globalY = at.y;
    t.target = std::move(target);
    return t;
}

// The touch as an event of its own, dispatched to `receiver`.
inline void dispatchTouch(platform::DisplayObject& receiver, platform::TouchPhase phase, platform::Point at,
                          std::shared_ptr<platform::DisplayObject> target = nullptr) {
    platform::TouchEvent e({touchAt(phase, at, std::move(target))});
    receiver.dispatchEvent(e);
}

}  // namespace qftest
