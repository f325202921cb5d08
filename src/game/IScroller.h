#pragma once
// What the controller, the scene view and the shared effects ask of the scene's
// pan-and-zoom controller.
#include <memory>
#include <optional>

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
    // Tweens the scene's scale to `scale` (clamped) around `scenePoint` (none: the
    // stage centre), panning that point towards the screen centre, over `time`
    // seconds (negative: the controller's own short time).
    virtual void zoom(double scale = 1, double time = -1, std::optional<platform::Point> scenePoint = std::nullopt) = 0;
    // Zooms onto the content of a subscene frame just put on the scene layer.
    virtual void zoomSubscene(const std::shared_ptr<platform::DisplayObjectContainer>& frame) = 0;
    virtual void setUserInputEnabled(bool enabled) = 0;
    virtual bool userInputEnabled() const = 0;
    // Whether the current touch has dragged the scene: a touch end is then no tap.
    virtual bool isPanning() const = 0;
    virtual double scale() const = 0;
};
