/*
 * Shows a message window with optional OK and Cancel buttons and runs the callback of the tapped
 * one. show() stores the callbacks and resets whatever an earlier closing left behind, then starts
 * the opening effect; onTouch() runs a callback and calls hide(). hide() starts the closing effect
 * and leaves the actual hiding to a delayed call kept in closing_, which show() must cancel.
 */
#include "UI/UIAlert.h"

#include "AnimationManager.h"
#include "Constants.h"
#include "Core/EngineVars.h"
#include "Core/Utils.h"
#include "TextFieldQB.h"
#include "Tracer.h"
#include "platform/anim/AnimationClock.h"
#include "platform/anim/DelayedCall.h"
#include "platform/input/TouchEvent.h"
#include "qx/QXGeom.h"
#include "utils/LibraryParser.h"

namespace {
const std::string MESSAGE = "i_txt_unversal_alert_msg";
}

UIAlert::UIAlert(const std::string& symbol) {
    setName(symbol);
    movie_ = std::make_shared<platform::DisplayObjectContainer>();
    try {
        LibraryParser::parseGraphicsMovie(EngineVars::interfaceLibrary, movie_, EngineVars::interfaceJuggler, symbol);
    } catch (const std::exception& e) {
        Tracer::show("UIAlert: the interface library has no", symbol, ":", e.what());
    }
    addChild(movie_);
    tfMessage_ = LibraryParser::getTextField(movie_.get(), MESSAGE);
    if (!tfMessage_) Tracer::show("UIAlert:", symbol, "has no text field", MESSAGE);
    btnOk_ = movie_->getChildByName("i_btn_ok");
    btnCancel_ = movie_->getChildByName("i_btn_cancel");
    // Without Cancel only OK closes it, and the other way round.
    if (!btnOk_ && !btnCancel_) Tracer::show("UIAlert:", symbol, "has neither i_btn_ok nor i_btn_cancel");
    addEventListener(platform::TouchEvent::TOUCH, [this](platform::Event& e) { onTouch(e); });
    setVisible(false);
}

void UIAlert::show(const std::shared_ptr<platform::DisplayObjectContainer>& parent, const std::string& text,
                   double textScale, std::function<void()> onOK, std::function<void()> onCancel) {
    // Both callbacks are replaced even by empty ones, so a previous showing's actions cannot run
    // for this message.
    onOK_ = std::move(onOK);
    onCancel_ = std::move(onCancel);
    if (parent) {
        parent->addChild(shared_from_this());
        parent->setVisible(true);
    }
    setVisible(true);
    // A closing under way ends here: this showing stays up.
    if (closing_) closing_->cancel();
    closing_.reset();
    // The clock may still be moving or fading the window from the last closing. Its tweens go
    // first, then alpha and y are restored; in the other order a running tween could overwrite
    // them.
    if (const auto& clock = EngineVars::interfaceJuggler) clock->removeTweens(movie_.get());
    movie_->setAlpha(1);
    movie_->setY(0);
    if (auto backdrop = movie_->getChildAt(0)) backdrop->setVisible(true);
    // A scale of 0 counts as 1, since it would make the text vanish.
    const float scale = textScale == 0 ? 1.0f : float(textScale);
    if (tfMessage_) {
        tfMessage_->setText(text);
        tfMessage_->setScaleX(scale);
        tfMessage_->setScaleY(scale);
    }
    AnimationManager::animateUIShow(movie_);
}

void UIAlert::hide() {
    if (tfMessage_) tfMessage_->setScale(1);
    const auto& clock = EngineVars::interfaceJuggler;
    // Without a clock nothing could run the delayed call, so the alert disappears at once.
    if (!clock) {
        setVisible(false);
        return;
    }
    // The window drops out; the alert counts as visible until it has gone. The parent stays.
    AnimationManager::animateUIHide(movie_);
    // Keeps a single pending call when hide() is repeated; the delay starts again from the latest
    // one.
    if (closing_) closing_->cancel();
    // The clock holds the callback, and a weak reference keeps it from prolonging the alert's
    // life.
    std::weak_ptr<platform::DisplayObject> weak = shared_from_this();
    closing_ = clock->delayedCall(
        [weak] {
            if (auto me = weak.lock()) me->setVisible(false);
        },
        CLOSE_SECONDS);
}

void UIAlert::onTouch(platform::Event& e) {
    auto* te = e.as<platform::TouchEvent>();
    if (!te || te->touches().empty()) return;
    const platform::Touch& touch = te->touches().front();
    const platform::Point at{touch.globalX, touch.globalY};
    if (touch.phase == platform::TouchPhase::BEGAN) {
        touchBeganPoint_ = at;
        return;
    }
    if (touch.phase != platform::TouchPhase::ENDED) return;
    // Less than 20 units from where it began: a tap.

    if (!qx::QXGeom::ptIsFuzzyEqual(at, touchBeganPoint_, Constants::TAP_POINT_EQUALITY_THRESHOLD)) return;
    // The action runs before the alert starts to close; it may show the alert again.
    if (Utils::shownAndHit(btnOk_, at)) {
        // Runs a copy, because the action may call show(), which replaces onOK_ while the function
        // is still executing. An empty callback is skipped and the alert just closes.
        if (auto ok = onOK_) ok();
        hide();
    }
    if (Utils::shownAndHit(btnCancel_, at)) {
        if (auto cancel = onCancel_) cancel();
        hide();
    }
}
