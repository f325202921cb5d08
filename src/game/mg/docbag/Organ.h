#pragma once
// One organ of the doctor's board: a wrapper around the organ picture so the picture can
// be lifted above the finger while the organ's own position stays the slot it is held at.
#include <memory>

#include "platform/display/DisplayObjectContainer.h"
#include "platform/geom/Rect.h"

class Organ : public platform::Sprite {
public:
    // Takes the picture's name and position and holds it at its origin; the caller puts
    // the wrapper where the picture stood in the drawing order.
    explicit Organ(std::shared_ptr<platform::DisplayObject> picture);

    void select();
    void deselect();
    void dispose() override;

    int type = 0;
    platform::Point solutionPlace{0, 0};
    double shiftY = 80;
    std::shared_ptr<platform::DisplayObject> picture;
};
