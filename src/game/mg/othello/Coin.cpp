/*
 * Turns a change of a cell's state into an animation chosen from the old and new state, and
 * reports its end with EVT_COMPLETE. init must run first, because the other methods use the child
 * parts it finds without checking them. juggler must be set before setPossible or an accepted new
 * state, since tween uses it unchecked. The state fields change at once, ahead of the picture. The
 * later steps hang on callbacks that capture this, so the coin must stay alive and undisposed
 * while they run.
 */
#include "mg/othello/Coin.h"

#include <cctype>

#include "platform/anim/Movie.h"
#include "platform/anim/Transitions.h"
#include "qx/debug/Trace.h"

using platform::Transitions;

std::shared_ptr<platform::DisplayObject> Coin::child(const std::string& name) {
    if (auto found = getChildByName(name)) return found;
    qx::debug::_trace("Coin", this->name(), "has no", name);
    auto stand_in = std::make_shared<platform::Sprite>();
    stand_in->setName(name);
    addChild(stand_in);
    return stand_in;
}

void Coin::init() {
    zero_ = child("i_zero");
    one_ = child("i_one");
    two_ = child("i_two");
    shadow_ = child("i_shadow");
    handHold_ = child("i_hand_hold");
    handRelease_ = child("i_hand_release");
    place_ = child("i_place");
    possible_ = child("i_possible");
    zero_->setAlpha(0);
    possible_->setVisible(false);
    effect_ = std::dynamic_pointer_cast<platform::anim::Movie>(getChildByName("i_effect"));
    if (effect_) {
        effect_->setStopFrame(effect_->numFrames() - 1);
        effect_->goToAndStop(effect_->numFrames() - 1);
        effect_->setY(HEIGHT_FLIP);
    }
    const std::string& n = name();
    const auto at = n.find("coin");
    // For "coin34" the digit 3 becomes cY and 4 becomes cX, row first. The length test comes
    // before the digit tests so that both reads stay inside the name.
    if (at != std::string::npos && at + 5 < n.size() && std::isdigit((unsigned char)n[at + 4]) &&
        std::isdigit((unsigned char)n[at + 5])) {
        cY = n[at + 4] - '0';
        cX = n[at + 5] - '0';
    } else {
        qx::debug::_trace("Coin: no cell in the name", n);
    }
    if (auto debugLabel = getChildByName("i_txt_mgrev_debug_tf")) debugLabel->removeFromParent(true);
    setTouchable(false);
    reset();
}

void Coin::reset() {
    // Running tweens go first, or they would raise the alpha again after it is cleared. Positions
    // are left alone, because each animation places the parts it brings in. The clock may still be
    // unset when init calls this.
    for (const auto& o : {one_, two_, handHold_, handRelease_}) {
        if (juggler) juggler->removeTweens(o.get());
        o->setAlpha(0);
    }
    handHold_->setVisible(false);
    handRelease_->setVisible(false);
    if (effect_) effect_->setVisible(false);
    currState = zero_;
    oldState.reset();
    currStateInt = 0;
}

// Showing fades from 0 to 0.5 and hiding from 0.5 to 0, whatever alpha an interrupted fade had
// reached. After hiding, the mark stays visible at alpha 0.
void Coin::setPossible(bool possible) {
    isPossible = possible;
    if (juggler) juggler->removeTweens(possible_.get());
    if (possible) {
        possible_->setVisible(true);
        possible_->setAlpha(0);
        tween(possible_, 0.15, Transitions::easeOut)->fadeTo(0.5);
    } else {
        possible_->setAlpha(0.5);
        tween(possible_, 0.15, Transitions::linear)->fadeTo(0);
    }
}

std::shared_ptr<platform::Tween> Coin::tween(const std::shared_ptr<platform::DisplayObject>& target, double seconds,
                                             platform::Transition transition) {
    return juggler->tween(target, seconds, transition);
}

bool Coin::updateVisualState(int newState, double delay) {
    if (newState == currStateInt) {
        // The last argument is false here and true in complete(), which tells an unchanged disc
        // from a finished animation.
        dispatchEventWith(EVT_COMPLETE, false, false);
        return false;
    }
    // Only 1 and 2 can be animated to; a disc goes back to 0 through reset. A rejected state sends
    // no EVT_COMPLETE.
    if (newState != 1 && newState != 2) {
        qx::debug::_trace("Coin", name(), "BAD STATE", newState);
        return false;
    }
    // The cell moves in front of its siblings so that neighbours do not cover the moving disc.
    if (auto* p = parent()) p->setChildIndex(this, p->numChildren() - 1);
    const int previous = currStateInt;
    oldState = currState;
    currState = newState == 1 ? one_ : two_;
    currStateInt = newState;
    // From 0, state 2 brings the doctor's hand and state 1 drops the disc; a change between 1 and
    // 2 flips it. Only the flip uses the delay.
    if (previous == 0 && newState == 2)
        animateDoctor();
    else if (previous == 0)
        animatePlayer();
    else
        animateFlip(delay);
    return true;
}

// Runs for 1.4 seconds: 0.8 to bring hand and disc from (150, -450) to (50, -100), 0.2 to slide
// them to x 0, and 0.4 to lower the disc while the open hand rises and fades.
void Coin::animateDoctor() {
    auto face = two_, hand = handHold_;
    for (const auto& o : {face, hand}) {
        o->setPosition(150, -450);
        o->setScale(0.5f);
    }
    hand->setVisible(true);
    shadow_->setAlpha(0);
    dispatchEventWith(EVT_DOC);
    for (const auto& o : {face, hand}) tween(o, 2 * TIME_FLIP, Transitions::easeInElastic)->moveTo(SHIFT_NEW, HEIGHT_NEW).scaleTo(1).fadeTo(1);
    // The three stages chain on a plain delay so each starts when the previous has ended.
    auto stage2 = juggler->tween(nullptr, 2 * TIME_FLIP);
    stage2->onComplete = [this, face, hand] {
        shadow_->setAlpha(0.7f);
        shadow_->setX(SHIFT_NEW);
        tween(shadow_, 0.2, Transitions::easeOut)->animate("x", 0).fadeTo(1);
        tween(hand, 0.2, Transitions::easeOut)->animate("x", 0);
        // Hand, shadow and disc slide for the same 0.2 seconds, so the disc's tween alone carries
        // the next step.
        auto settle = tween(face, 0.2, Transitions::easeOut);
        settle->animate("x", 0);
        settle->onComplete = [this, face, hand] {
            hand->setVisible(false);
            // The open hand takes over the exact place of the holding hand, so the swap shows no
            // jump.
            handRelease_->setPosition(hand->x(), hand->y());
            handRelease_->setScale(1);
            handRelease_->setAlpha(1);
            handRelease_->setVisible(true);
            shadow_->setAlpha(1);
            tween(face, 0.4, Transitions::easeIn)->moveTo(0, 0);
            auto rise = tween(handRelease_, 0.4, Transitions::easeOut);
            rise->moveTo(0, -340).fadeTo(0);
            rise->onComplete = [this] { complete(); };
        };
    };
}

void Coin::animatePlayer() {
    shadow_->setAlpha(1);
    one_->setAlpha(0);
    one_->setPosition(0, HEIGHT_NEW);
    one_->setScale(1);
    // A dropped disc bounces as it lands.
    auto drop = tween(one_, TIME_FLIP, Transitions::easeOutBounce);
    drop->moveTo(0, 0).fadeTo(1);
    drop->onComplete = [this] { complete(); };
}

void Coin::animateFlip(double delay) {
    // The callbacks keep their own pointers to both faces, so they do not depend on currState and
    // oldState staying the same.
    auto oldFace = oldState, newFace = currState;
    if (effect_) {
        effect_->setVisible(true);
        effect_->goToAndPlay(effect_->numFrames() > 1 ? 1 : 0);
    }
    dispatchEventWith(EVT_FLIP);
    auto rise = tween(oldFace, 0.1, Transitions::easeOut);
    // The delay holds back only the rise; the effect and EVT_FLIP have already started. After it
    // the flip lasts 0.1 + 0.2 + 0.1 = 0.4 seconds.
    rise->setDelay(delay);
    rise->animate("y", HEIGHT_FLIP);
    rise->onComplete = [this, oldFace, newFace] {
        // The new face starts at the lifted height, so the two faces cross-fade in one spot. The
        // old face stays up there at alpha 0 until a later animation places it again.
        newFace->setPosition(0, HEIGHT_FLIP);
        newFace->setScale(1);
        tween(oldFace, 0.2, Transitions::easeOut)->fadeTo(0);
        auto fade = tween(newFace, 0.2, Transitions::easeIn);
        fade->fadeTo(1);
        fade->onComplete = [this, newFace] {
            auto settle = tween(newFace, 0.1, Transitions::easeIn);
            settle->animate("y", 0);
            settle->onComplete = [this] { complete(); };
        };
    };
}

void Coin::complete() {
    handRelease_->setVisible(false);
    dispatchEventWith(EVT_COMPLETE, false, true);
}

void Coin::dispose() {
    zero_.reset(), one_.reset(), two_.reset(), shadow_.reset(), handHold_.reset(), handRelease_.reset();
    place_.reset(), possible_.reset(), effect_.reset(), currState.reset(), oldState.reset();
    juggler.reset();
    platform::Sprite::dispose();
}
