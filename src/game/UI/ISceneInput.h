#pragma once
// What the scene view hands on to its touch routing and its item clicks: the touches
// that reach a scene, and a hit on one of its items (a press or a release, or the drop
// of a dragged inventory item as a release).
#include <memory>

#include "Core/SceneItem.h"
#include "platform/geom/Rect.h"
#include "platform/input/TouchEvent.h"

namespace platform {
class DisplayObject;
}

class SceneMovie;

class ISceneInput {
public:
    virtual ~ISceneInput() = default;

    virtual void handleSceneTouch(SceneMovie& view, platform::TouchEvent& event) = 0;
    virtual void sceneItemClick(SceneMovie& view, const SceneItemPtr& item,
                                const std::shared_ptr<platform::DisplayObject>& object, platform::Point stagePoint,
                                platform::TouchPhase phase) = 0;
    // The scene item of the inventory entry in the player's hand; null when none.
    virtual SceneItemPtr itemInHand() const = 0;
};
