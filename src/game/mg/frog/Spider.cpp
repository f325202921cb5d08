/*
 * Keeps a spider drifting by a chain of random steps: each newFloat starts a tween or a pause
 * whose end calls newFloat again. The chain stops when floating is disallowed or the movie or
 * clock is gone. setNominal has to record the home before floating starts, as the drift is
 * measured from it.
 */
#include "mg/frog/Spider.h"

#include "platform/anim/Movie.h"
#include "platform/anim/Transitions.h"
#include "qx/QXMath.h"
#include "qx/QXUtils.h"

namespace frog {

using qx::QXMath;

Spider::Spider(std::shared_ptr<platform::anim::Movie> movie, double radius, double rotaR)
    : mc(std::move(movie)), radius(radius), rotaR(rotaR) {
    if (mc) mc->setStopFrame(0);
}

void Spider::setNominal() {
    if (!mc) return;
    nominalPt = {mc->x(), mc->y()};
    nominalRot = mc->rotation();
}

void Spider::startFloating() {
    floatingAllowed = true;
    newFloat();
}

void Spider::stopFloating() {
    // A pause still pending finds the flag down and ends the chain.
    floatingAllowed = false;
    if (mc && juggler) juggler->removeTweens(mc.get());
}

void Spider::newFloat() {
    if (!floatingAllowed || !mc || !juggler) return;
    if (QXMath::random() > 0.7 && mc->numFrames() > 1) mc->goToAndPlay(1);
    const double duration = QXMath::random() * 1.2 + 0.35;
    // The clock's callbacks hold the spider only weakly, so they do not keep it alive. It must be
    // owned by a shared_ptr, or the chain ends after one step.
    std::weak_ptr<Spider> self = weak_from_this();
    auto next = [self] {
        if (auto s = self.lock()) s->newFloat();
    };
    const bool atHome = mc->x() == nominalPt.x && mc->y() == nominalPt.y && mc->rotation() == nominalRot;
    if (atHome && QXMath::random() > 0.9) {
        // With a radius of 65, a draw of 0 gives -32.5 and a draw of 0.5 gives no shift.
        const double dx = QXMath::random() * radius - radius / 2;
        const double dy = QXMath::random() * radius - radius / 2;
        const double rot = nominalRot + QXMath::random() * rotaR - rotaR / 2;
        auto tween = juggler->tween(mc, duration, platform::Transitions::easeInOut);
        tween->moveTo(nominalPt.x + dx, nominalPt.y + dy).animate("rotation", rot);
        tween->onComplete = next;
    } else if (QXMath::random() > 0.7) {
        auto tween = juggler->tween(mc, duration, platform::Transitions::easeInOut);
        tween->moveTo(nominalPt.x, nominalPt.y).animate("rotation", nominalRot);
        tween->onComplete = next;
    } else {
        juggler->delayedCall(next, 0.5);
    }
}

void Spider::remove() {
    floatingAllowed = false;
    if (mc) {
        // Tweens, filter and clock are cleared while mc is still set, since dispose drops the
        // pointers without touching the display.
        if (juggler) juggler->removeTweens(mc.get());
        qx::QXUtils::removeObjectFilter(mc.get());
        mc->removeFromClock();
        mc->removeFromParent(true);
    }
    if (net) net->removeFromParent(true);
    dispose();
}

void Spider::dispose() {
    floatingAllowed = false;
    mc.reset();
    net.reset();
    juggler.reset();
}

}  // namespace frog
