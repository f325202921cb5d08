/*
 * Wraps a shelf piece in a container that takes over its position and tilt.
 */
#include "mg/books/Book.h"

Book::Book(std::shared_ptr<platform::DisplayObject> piece, const platform::DisplayObject* shelf) : img(std::move(piece)) {
    const float sx = shelf ? shelf->x() : 0, sy = shelf ? shelf->y() : 0;
    setName(img->name());
    setPosition(img->x() + sx, img->y() + sy);
    setRotation(img->skewX());
    img->setSkewX(0);
    img->setSkewY(0);
    img->setPosition(0, 0);
    addChild(img);
    // Read back from the container, so isOnPlace can compare exactly.
    correctPt = {x(), y()};
    correctRot = rotation();
}

void Book::dispose() {
    img.reset();
    platform::Sprite::dispose();
}
