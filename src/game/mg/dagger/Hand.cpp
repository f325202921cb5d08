/*
 * Shows one hand's progress from its count of lit lights. turnLight raises the count, and update
 * then compares it with the open state and swaps the closed picture for the opening movie, or
 * back. A part not found in the piece is reported once and skipped from then on.
 */
#include "mg/dagger/Hand.h"

#include <algorithm>

#include "platform/anim/Movie.h"
#include "qx/debug/Trace.h"

Hand::Hand(std::string c, std::shared_ptr<platform::DisplayObject> piece) : color(std::move(c)), mc(std::move(piece)) {
    auto* box = dynamic_cast<platform::DisplayObjectContainer*>(mc.get());
    if (box) {
        mcOpen = std::dynamic_pointer_cast<platform::anim::Movie>(box->getChildByName("i_hand_open"));
        mcClosed = box->getChildByName("i_hand_close");
    }
    if (auto* closed = dynamic_cast<platform::DisplayObjectContainer*>(mcClosed.get()))
        for (int i = 0; i < 3; ++i) lights[std::size_t(i)] = closed->getChildByName("i_light_" + std::to_string(i));
    if (!mcOpen || !mcClosed || std::any_of(lights.begin(), lights.end(), [](const auto& l) { return !l; }))
        qx::debug::_trace("mg_dagger: the hand of", color, "lacks its open movie, its closed hand or a light");
    // The opening movie is to halt on its last frame, so the hand stays open.
    if (mcOpen) mcOpen->setStopFrame(mcOpen->numFrames() - 1);
}

void Hand::reset() {
    if (mcOpen) {
        mcOpen->setVisible(false);
        mcOpen->goToAndStop(0);
    }
    if (mcClosed) mcClosed->setVisible(true);
    open_ = false;
    resetLights();
}

void Hand::resetLights() {
    _good = 0;
    for (const auto& l : lights)
        if (l) l->setVisible(false);
}

void Hand::turnLight() {
    // A hand has three lights whatever the board holds.
    _good = std::min(_good + 1, 3);
    // Every light up to the count fades in again, not just the new one. Its running tweens are
    // removed first, or two fades would drive the same alpha.
    for (int i = 0; i < _good; ++i) {
        const auto& l = lights[std::size_t(i)];
        if (!l) continue;
        l->setVisible(true);
        l->setAlpha(0);
        if (juggler) {
            juggler->removeTweens(l.get());
            juggler->tween(l, 0.3)->fadeTo(1);
        } else {
            l->setAlpha(1);
        }
    }
}

bool Hand::update() {
    // The hand closes once its lights have been reset. With three lights and the hand already open
    // neither branch runs, so true comes once for each opening.
    if (open_ && _good < 3) {
        open_ = false;
        if (mcOpen) mcOpen->setVisible(false);
        if (mcClosed) mcClosed->setVisible(true);
        return false;
    }
    if (!open_ && _good == 3) {
        open_ = true;
        if (mcOpen) {
            mcOpen->setVisible(true);
            mcOpen->goToAndPlay(0);
        }
        if (mcClosed) mcClosed->setVisible(false);
        return true;
    }
    return false;
}

void Hand::dispose() {
    // The clock is shared by all hands, so only the tweens of this hand's lights are taken off,
    // while the pointers still exist.
    if (juggler)
        for (const auto& l : lights)
            if (l) juggler->removeTweens(l.get());
    mc.reset();
    mcOpen.reset();
    mcClosed.reset();
    lights = {};
}
