#pragma once
// What the controller asks of the pan-and-zoom controller over the scene layer.
#include <memory>

#include "platform/geom/Rect.h"

namespace platform {
class AnimationClock;
class DisplayObjectContainer;
}  // namespace platform

class IScroller {
public:
    virtual ~IScroller() = default;

    // Binds it to the scene layer and the scene clock (the name is the one the
    // callers know).
    virtual void intialize(const std::shared_ptr<platform::DisplayObjectContainer>& place,
                           const std::shared_ptr<platform::AnimationClock>& clock) = 0;
    // Zoom and automatic pan stopped, scale 1.
    virtual void reset() = 0;
    // Scale clamped; the scene point panned towards the screen centre.
    virtual void zoom(double scale, double seconds, platform::Point scenePoint) = 0;
    virtual void setUserInputEnabled(bool enabled) = 0;
};
