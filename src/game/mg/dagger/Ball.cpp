/*
 * Wraps a ball piece in a container that takes over its name and place.
 */
#include "mg/dagger/Ball.h"

#include <numbers>

Ball::Ball(std::shared_ptr<platform::DisplayObject> piece) {
    ballColor = piece->name();
    setName(piece->name());
    setPosition(piece->x(), piece->y());
    lengthOfCircle = double(piece->width()) * std::numbers::pi;
    piece->removeFromParent();
    piece->setPosition(0, 0);
    addChild(piece);
}

double Ball::getRotationDiffBySpeed(double speed) const {
    // A piece 20 wide that rolls 5 units turns by 0.5 radians.
    return lengthOfCircle > 0 ? 2 * std::numbers::pi * speed / lengthOfCircle : 0;
}
