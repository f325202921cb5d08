#pragma once
// What the shared effects ask of the scene's pan and zoom controller.
#include <optional>

#include "platform/geom/Rect.h"

class IScroller {
public:
    virtual ~IScroller() = default;
    // Tweens the scene's scale to `scale` around `scenePoint` (none: the stage centre)
    // over `time` seconds (negative: the controller's own short time).
    virtual void zoom(double scale = 1, double time = -1, std::optional<platform::Point> scenePoint = std::nullopt) = 0;
};
