/*
 * Switches a token's bar between green and red and plays its picture. setIsOnPlace calls
 * setIsPlaced only when the answer changes, so repeated checks do not restart the flash.
 */
#include "mg/well/Symbol.h"

#include "platform/anim/AnimationClock.h"
#include "platform/anim/Movie.h"
#include "platform/anim/Transitions.h"
#include "qx/QXUtils.h"

void Symbol::setIsPlaced(bool placed) {
    isPlaced_ = placed;
    if (imgGreen) imgGreen->setVisible(placed);
    if (imgRed) imgRed->setVisible(!placed);
    auto shown = placed ? imgGreen : imgRed;
    if (!shown) return;
    shown->setAlpha(0.8f);
    if (juggler) {
        juggler->removeTweens(shown.get());
        juggler->tween(shown, 0.8, platform::Transitions::easeInOutBounce)->fadeTo(1);
    }
}

bool Symbol::setIsOnPlace() {
    // The comparison is exact, so a token must be put on the very coordinates of ptOrigin to count
    // as home.
    const bool home = x() == ptOrigin.x && y() == ptOrigin.y;
    if (home == isPlaced_) return false;
    setIsPlaced(home);
    return true;
}

void Symbol::animateNextFrame() {
    if (!img || img->numFrames() < 2) return;
    // The movie needs a clock to advance; the test avoids adding it twice.
    if (juggler && !juggler->contains(img.get())) img->addToClock(juggler);
    img->goToAndPlay(1);
}

void Symbol::dispose() {
    if (img) qx::QXUtils::removeObjectFilter(img.get());
    if (juggler) {
        if (imgGreen) juggler->removeTweens(imgGreen.get());
        if (imgRed) juggler->removeTweens(imgRed.get());
    }
    img.reset();
    imgGreen.reset();
    imgRed.reset();
    juggler.reset();
    platform::Sprite::dispose();
}
