#pragma once
// One pupil that follows the finger within its reach around its rest position.
#include <memory>

#include "platform/display/DisplayObjectContainer.h"

class EyeMoving : public platform::Sprite {
public:
    void setBase(std::shared_ptr<platform::DisplayObject> displayObject);
    void updateToMouse();
    void dispose() override;

    std::shared_ptr<platform::DisplayObject> dobj;
    float baseX = 0, baseY = 0;
    double maxshift = 4;
    double maxshift2 = 16;
};
