#pragma once
// What the controller asks of the view of the scene on screen (a scene or an
// open subscene): its scene record, its art by name and the scripted operations.
#include <memory>
#include <string>

#include "Core/Scene.h"

#include "platform/geom/Rect.h"

namespace platform {
class DisplayObject;
class TouchEvent;
}

class ISceneMovie {
public:
    virtual ~ISceneMovie() = default;

    virtual ScenePtr scene() const = 0;
    // A direct child of the view's root by name; null when none.
    virtual std::shared_ptr<platform::DisplayObject> getChildByName(const std::string& name) const = 0;

    virtual void doGlint() = 0;
    virtual void glowAll() = 0;
    // Actions and touch wait for the animation's end.
    virtual void playAnimation(const std::string& name) = 0;
    virtual void tweenFade(const std::string& name, double seconds, double alpha, bool lock) = 0;
    virtual void tween(const std::string& name, double seconds, const std::string& properties,
                       const std::string& ease, const std::string& endEventId) = 0;
    virtual void showHide(const std::string& itemId, bool show) = 0;
    virtual void activateDeactivate(const std::string& itemId, bool active) = 0;
    // Touches the controller passes on: those of an open subscene, those under the tutorial overlay.
    virtual void handleSceneTouch(platform::TouchEvent& event) = 0;
    // The dragged inventory item applied at a stage point.
    virtual void doIntercation(platform::Point stagePoint) = 0;
};
