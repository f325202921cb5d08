#pragma once
#include <string>

#include "Core/SceneItem.h"

// A character item; the speech bubble points at it from this corner.
class SceneItemCharacter : public SceneItem {
public:
    using SceneItem::SceneItem;

    // "1" lower left, "3" lower right, "7" upper left, anything else upper right.
    std::string anchor = "1";
};
