#pragma once
#include "Core/SceneItem.h"

// An animation of the scene art that the script plays by name.
class AnimationItem : public SceneItem {
public:
    using SceneItem::SceneItem;
};
