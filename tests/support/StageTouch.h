#pragma once
// Whether a touch at a stage point would reach an object: what the stage picks as the
// touch's target lies inside it. A solver waits while something (a panel of the HUD, a
// popup) covers the point, as a player would.
#include "platform/display/DisplayObject.h"
#include "platform/display/Stage.h"

namespace qftest {

inline bool touchReaches(platform::DisplayObject& object, platform::Point stagePoint) {
    platform::Stage* stage = object.stage();
    if (!stage) return false;
    for (platform::DisplayObject* hit = stage->hitTest(stagePoint); hit; hit = hit->parent())
        if (hit == &object) return true;
    return false;
}

}  // namespace qftest
