/*
 * Switches a chalk between being drawn, being home and being reset, by changing the alpha, frame
 * and position of its optional pieces. Drawing shows the pipe and hides the leaf, arrival does the
 * reverse, and a reset restores the drawing look, clears the trail and returns the chalk to
 * originPt. isOnDestination only follows these calls; no position is tested here.
 */
#include "mg/labyrinth/ChalkBase.h"

#include <numbers>

#include "platform/anim/AnimationClock.h"
#include "platform/anim/Movie.h"
#include "qx/QXMath.h"

ChalkBase::ChalkBase() : mcDraw(std::make_shared<platform::Sprite>()) {
    mcDraw->setAlpha(0.09f);
    mcDraw->setTouchable(false);
}

void ChalkBase::fade(const std::shared_ptr<platform::DisplayObject>& o, double alpha, double seconds) {
    if (!o) return;
    // Without a clock the end value is set at once, so the look is still right.
    if (!juggler) {
        o->setAlpha(float(alpha));
        return;
    }
    juggler->removeTweens(o.get());
    juggler->tween(o, seconds)->fadeTo(alpha);
}

void ChalkBase::drawStarted() {
    if (mcLeaf) mcLeaf->setAlpha(0);
    if (mcPipe) mcPipe->setAlpha(1);
    if (mcButterfly) mcButterfly->play();
    isOnDestination = false;
    if (mcChalk) {
        mcChalk->setY(-5);
        if (juggler) juggler->tween(mcChalk, 0.1)->animate("y", 0);
        else mcChalk->setY(0);
    }
}

void ChalkBase::destinationReached() {
    // Frames count from 0, so frame 5 needs at least six of them.
    if (mcButterfly && mcButterfly->numFrames() > 5) mcButterfly->goToAndStop(5);
    fade(mcLeaf, 1, 0.4);
    fade(mcPipe, 0, 0.4);
    fade(mcChalk, 0, 0.4);
    isOnDestination = true;
}

void ChalkBase::destinationReset() {
    clearDraw();
    if (mcDest) mcDest->setVisible(false);
    if (mcLeaf) {
        // A fade begun by destinationReached may still be running and would overwrite the alpha
        // set next.
        if (juggler) juggler->removeTweens(mcLeaf.get());
        mcLeaf->setAlpha(0);
    }
    if (mcPipe) {
        if (juggler) juggler->removeTweens(mcPipe.get());
        mcPipe->setAlpha(1);
    }
    if (mcButterfly && mcButterfly->numFrames() > 1) mcButterfly->goToAndStop(1);
    isOnDestination = false;
    setPosition(originPt.x, originPt.y);
    fade(mcChalk, 1, 0.4);
}

void ChalkBase::clearDraw() {
    if (mcDraw) mcDraw->removeChildren(0, -1, true);
}

// About half the calls do nothing. The others switch between the rest angle and a tilt of up to
// pi/32 (about 5.6 degrees) either way, so tilts never add up.
void ChalkBase::rotateRandom() {
    if (!mcChalk || qx::QXMath::random() < 0.5) return;
    if (mcChalk->rotation() == originalRotation) {
        constexpr double wobble = std::numbers::pi / 32;
        mcChalk->setRotation(originalRotation + qx::QXMath::randomNum(-wobble, wobble));
    } else {
        mcChalk->setRotation(originalRotation);
    }
}

void ChalkBase::dispose() {
    juggler.reset();
    if (mcDraw && !mcDraw->parent()) mcDraw->dispose();
    mcChalk.reset();
    mcDraw.reset();
    mcDest.reset();
    mcButterfly.reset();
    mcLeaf.reset();
    mcPipe.reset();
    platform::Sprite::dispose();
}
