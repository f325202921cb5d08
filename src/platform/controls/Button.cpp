/*
 * Turns touches on a picture with an optional label into a pressed look and a TRIGGERED event. The
 * touch listener set up in the constructor drives everything: setDown() changes the look, and
 * isOver() decides whether the finger still counts as on the button.
 */
#include "platform/controls/Button.h"

#include "platform/input/TouchEvent.h"

namespace platform {

namespace {
// How far a finger may slide off the button and still release it as a press.
constexpr float SLIDE_MARGIN = 20;
}  // namespace

Button::Button(std::shared_ptr<Texture> upState, std::string text, std::shared_ptr<Texture> downState)
    : upState_(std::move(upState)), downState_(std::move(downState)) {
    // Picture and label share this inner sprite, so shrinking and fading affect both without
    // changing the button's own scale or alpha.
    contents_ = std::make_shared<Sprite>();
    image_ = std::make_shared<Image>(upState_);
    contents_->addChild(image_);
    addChild(contents_);
    setTouchGroup(true);
    setText(text);
    addEventListener(TouchEvent::TOUCH, [this](Event& e) {
        if (auto* t = e.as<TouchEvent>()) onTouch(*t);
    });
}

void Button::setText(const std::string& text) {
    if (!textField_) {
        if (text.empty()) return;
        float w = upState_ ? upState_->width() : 100, h = upState_ ? upState_->height() : 30;
        textField_ = std::make_shared<TextField>(w, h, text);
        textField_->setTouchable(false);
        contents_->addChild(textField_);
        return;
    }
    textField_->setText(text);
}

void Button::setEnabled(bool on) {
    enabled_ = on;
    // Touches are ignored while disabled, so a pressed look has to be undone here.
    if (!on) setDown(false);
    contents_->setAlpha(on ? 1.0f : alphaWhenDisabled_);
}

void Button::setAlphaWhenDisabled(float a) {
    alphaWhenDisabled_ = a;
    if (!enabled_) contents_->setAlpha(a);
}

void Button::setDown(bool down) {
    if (down == down_) return;
    down_ = down;
    if (downState_) {
        image_->setTexture(down ? downState_ : upState_);
        return;
    }
    float s = down ? scaleWhenDown_ : 1.0f;
    float w = upState_ ? upState_->width() : 0, h = upState_ ? upState_->height() : 0;
    contents_->setScale(s);
    // Moves the contents by half of the lost size to keep them centred: at width 100 and scale 0.9
    // they shift by 5.
    contents_->setPosition((1 - s) * w / 2, (1 - s) * h / 2);
}

bool Button::isOver(const Touch& touch) const {
    // Measured in the button's own space, which the shrinking of contents_ does not alter. A width
    // of 100 accepts x from -20 to 120.
    Point p = touch.getLocation(this);
    float w = upState_ ? upState_->width() : 0, h = upState_ ? upState_->height() : 0;
    return p.x >= -SLIDE_MARGIN && p.y >= -SLIDE_MARGIN && p.x <= w + SLIDE_MARGIN && p.y <= h + SLIDE_MARGIN;
}

void Button::onTouch(TouchEvent& e) {
    if (!enabled_) return;
    const Touch* touch = e.getTouch(this);
    if (!touch) return;
    if (touch->phase == TouchPhase::BEGAN) {
        setDown(true);
    } else if (touch->phase == TouchPhase::MOVED) {
        setDown(isOver(*touch));
    } else if (touch->phase == TouchPhase::ENDED && down_) {
        // A release off the button cancels, even when no move was reported before it.
        const bool over = isOver(*touch);
        // Comes before the dispatch, so a TRIGGERED listener already sees the button up.
        setDown(false);
        if (over) dispatchEventWith(Event::TRIGGERED, true);
    }
}

}  // namespace platform
