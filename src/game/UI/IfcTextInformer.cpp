#include "UI/IfcTextInformer.h"

#include "Interactive/InteractiveAbstractClass.h"
#include "platform/anim/AnimationClock.h"
#include "platform/anim/DelayedCall.h"
#include "platform/anim/Tween.h"
#include "platform/text/TextField.h"

namespace {
const std::string SKINNABLE = "i_mc_skinnable_";
}

void IfcTextInformer::initialize(const std::shared_ptr<platform::DisplayObjectContainer>& layout) {
    if (!layout) return;
    addChild(layout);
    container_ = std::dynamic_pointer_cast<platform::DisplayObjectContainer>(layout->getChildByName("i_container"));
    if (!container_) container_ = layout;
    if (auto holder = std::dynamic_pointer_cast<platform::DisplayObjectContainer>(
            container_->getChildByName("i_txt_top_message_popup")))
        if (holder->numChildren() > 0) txt_ = std::dynamic_pointer_cast<platform::TextField>(holder->getChildAt(0));
    container_->setY(float(-HIDE_DELTA_Y));
    showDecorations(false);
}

void IfcTextInformer::showDecorations(bool show) {
    if (!container_) return;
    for (int i = 0; i < container_->numChildren(); ++i)
        if (auto c = container_->getChildAt(i); c && c->name().rfind(SKINNABLE, 0) == 0) c->setVisible(show);
}

void IfcTextInformer::showText(const std::string& text) {
    if (!container_) return;
    if (txt_) txt_->setText(text);
    showDecorations(true);
    onScreen_ = true;
    const auto& clock = InteractiveAbstractClass::mainJuggler;
    if (!clock) {
        container_->setY(0);
        return;
    }
    clock->removeTweens(container_.get());
    clock->tween(container_, 0.3)->animate("y", 0);
    if (decorationsOff_) decorationsOff_->cancel();
    if (autoHide_) autoHide_->cancel();
    // The main clock outlives the panel: the calls hold it weakly.
    std::weak_ptr<platform::DisplayObject> weak = shared_from_this();
    autoHide_ = clock->delayedCall(
        [weak] {
            if (auto me = std::static_pointer_cast<IfcTextInformer>(weak.lock())) me->hide();
        },
        DELAY_MS / 1000.0);
}

void IfcTextInformer::hide() {
    if (!onScreen_ || !container_) return;
    onScreen_ = false;
    if (autoHide_) autoHide_->cancel();
    const auto& clock = InteractiveAbstractClass::mainJuggler;
    if (!clock) {
        container_->setY(float(-HIDE_DELTA_Y));
        showDecorations(false);
        return;
    }
    clock->removeTweens(container_.get());
    clock->tween(container_, 0.3)->animate("y", -HIDE_DELTA_Y);
    std::weak_ptr<platform::DisplayObject> weak = shared_from_this();
    decorationsOff_ = clock->delayedCall(
        [weak] {
            if (auto me = std::static_pointer_cast<IfcTextInformer>(weak.lock())) me->showDecorations(false);
        },
        0.5);
}
