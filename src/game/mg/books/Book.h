#pragma once
// One book of the shelf: a container around the library's book piece, which keeps the
// place and tilt the book had when it was made.
#include <memory>
#include <string>

#include "platform/display/DisplayObjectContainer.h"
#include "platform/geom/Rect.h"

class Book : public platform::Sprite {
public:
    // Takes the piece out of its shelf: the book stands where the piece stood and takes
    // the piece's X skew as its tilt.
    Book(std::shared_ptr<platform::DisplayObject> piece, const platform::DisplayObject* shelf);

    // Home by position alone: tilts stay with the places, so they match then anyway.
    bool isOnPlace() const { return x() == correctPt.x && y() == correctPt.y; }
    void dispose() override;

    std::shared_ptr<platform::DisplayObject> img;
    platform::Point correctPt;
    float correctRot = 0;
};
