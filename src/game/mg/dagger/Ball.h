#pragma once
// One ball of the dagger: a container around the library's ball piece, so it turns
// about its centre as it rolls.
#include <memory>
#include <string>

#include "platform/display/DisplayObjectContainer.h"
#include "platform/geom/Rect.h"

class Ball : public platform::Sprite {
public:
    // The caller adds the ball where the piece was wanted; the piece moves into it.
    explicit Ball(std::shared_ptr<platform::DisplayObject> piece);

    // The turn for rolling `speed` units: the distance over the radius.
    double getRotationDiffBySpeed(double speed) const;

    std::string ballColor;
    platform::Point endPlace{0, 0};
    double lengthOfCircle = 0;
};
