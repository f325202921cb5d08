/*
 * Turns touches on a roller and an off button into a value and one change notice. While a drag
 * lasts, the roller's x is the only record of it; the release converts that x into the value.
 * Nothing works until intitialize() has bound the parts, and parts that were not found stay null
 * and are skipped.
 */
#include "UI/UISoundControl.h"

#include <algorithm>

#include "Constants.h"
#include "Tracer.h"
#include "platform/anim/Movie.h"
#include "platform/input/TouchEvent.h"
#include "qx/QXGeom.h"

// Both callbacks capture this, and the shared parts can outlive the slider, so they must be
// unhooked here. An id of 0 means that no listener was added.
UISoundControl::~UISoundControl() {
    if (roller_ && rollerListener_) roller_->removeEventListener(platform::TouchEvent::TOUCH, rollerListener_);
    if (offButton_ && offListener_) offButton_->removeEventListener(platform::TouchEvent::TOUCH, offListener_);
}

void UISoundControl::intitialize(const std::shared_ptr<platform::DisplayObjectContainer>& group) {
    if (!group) {
        Tracer::show("UISoundControl: no slider group; the slider does nothing");
        return;
    }
    offButton_ = group->getChildByName(OFF_BUTTON);
    roller_ = group->getChildByName(ROLLER);
    bar_ = group->getChildByName(BAR);
    if (!offButton_ || !roller_ || !bar_)
        Tracer::show("UISoundControl: the slider", group->name(), "lacks", OFF_BUTTON, ",", ROLLER, "or", BAR,
                     "; the missing parts do nothing");
    // Borrowed from roller_, which keeps it alive. A roller that is no Movie gives null and simply
    // slides without animation.
    rollerMovie_ = dynamic_cast<platform::anim::Movie*>(roller_.get());
    if (rollerMovie_) rollerMovie_->goToAndStop(0);
    // The slider lives as long as the window that holds the group; the parts never outlive it unheard.
    if (roller_ && bar_)
        rollerListener_ = roller_->addEventListener(platform::TouchEvent::TOUCH, [this](platform::Event& e) {
            if (auto* t = e.as<platform::TouchEvent>()) onRollerTouch(*t);
        });
    if (offButton_)
        offListener_ = offButton_->addEventListener(platform::TouchEvent::TOUCH, [this](platform::Event& e) {
            if (auto* t = e.as<platform::TouchEvent>()) onOffTouch(*t);
        });
}

double UISoundControl::left() const { return bar_ ? bar_->x() - bar_->width() / 2 : 0; }
double UISoundControl::length() const { return bar_ ? bar_->width() : 0; }

void UISoundControl::setPosition(double v) {
    if (!roller_ || !bar_) return;
    // The reverse of the sum done on release. With a bar centred at x 200 and 120 wide, left() is
    // 140, so 0.25 puts the roller at 170.
    roller_->setX(float(left() + v * length()));
}

void UISoundControl::onRollerTouch(platform::TouchEvent& e) {
    const platform::Touch* touch = e.getTouch(roller_.get());
    if (!touch) return;
    switch (touch->phase) {
        case platform::TouchPhase::BEGAN:
            if (!held_ && rollerMovie_) rollerMovie_->goToAndPlay(0);
            held_ = true;
            break;
        case platform::TouchPhase::MOVED:
            if (!held_) break;
            // A drag past an end stops there: on a bar from 140 to 260, a roller at 250 moved by
            // 30 rests at 260, which gives 1 on release.
            roller_->setX(std::clamp(float(roller_->x() + (touch->globalX - touch->previousGlobalX)), float(left()),
                                     float(left() + length())));
            break;
        case platform::TouchPhase::ENDED: {
            // Read before stopRoller() clears it, so a release without a press here sends nothing.
            // The length test below prevents a division by zero.
            const bool wasHeld = held_;
            stopRoller();
            if (wasHeld && length() > 0) {
                value = (roller_->x() - left()) / length();
                change();
            }
            break;
        }
        default: break;
    }
}

void UISoundControl::stopRoller() {
    held_ = false;
    if (rollerMovie_) rollerMovie_->goToAndStop(0);
}

void UISoundControl::onOffTouch(platform::TouchEvent& e) {
    const platform::Touch* touch = e.getTouch(offButton_.get());
    if (!touch) return;
    const platform::Point at{touch->globalX, touch->globalY};
    if (touch->phase == platform::TouchPhase::BEGAN) offBegan_ = at;
    if (touch->phase != platform::TouchPhase::ENDED) return;
    offEnded_ = at;
    // A finger that slid too far between press and release is no tap and leaves the value alone.
    if (!qx::QXGeom::ptIsFuzzyEqual(offBegan_, offEnded_, Constants::TAP_POINT_EQUALITY_THRESHOLD)) return;
    if (roller_ && bar_) roller_->setX(float(left()));
    value = 0;
    change();
}

// Listeners get no number with the event, so value must be assigned before this call.
void UISoundControl::change() {
    platform::Event e(ON_CHANGE);
    dispatchEvent(e);
}
