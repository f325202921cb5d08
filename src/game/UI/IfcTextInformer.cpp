/*
 * Slides a text panel in from above and out again, driven by three timers and two flags. showText
 * restarts the slide, the delay timer and a short guard; until the guard fires, hide is refused.
 * hide, called from outside or by the delay timer, slides the panel out and starts the timer that
 * switches the decorations off. initialize must come first: without a container showText does
 * nothing.
 */
#include "UI/IfcTextInformer.h"

#include "Interactive/InteractiveAbstractClass.h"
#include "Tracer.h"
#include "platform/anim/AnimationClock.h"
#include "platform/anim/Timer.h"
#include "platform/anim/Tween.h"
#include "platform/text/TextField.h"

namespace {
const std::string PANEL = "i_container";
const std::string TEXT_HOLDER = "i_txt_top_message_popup";
}  // namespace

// shared_from_this needs the panel to be owned by a shared_ptr already, so initialize cannot run
// from a constructor. A tick after the panel is gone finds the weak pointer empty and does
// nothing.
std::shared_ptr<platform::Timer> IfcTextInformer::makeTimer(double ms, int repeat, void (IfcTextInformer::*handler)()) {
    auto timer = std::make_shared<platform::Timer>(clock_, ms, repeat);
    // The main clock outlives the panel: the timer reaches it weakly.
    std::weak_ptr<platform::DisplayObject> weak = shared_from_this();
    timer->addEventListener(platform::Timer::TIMER, [weak, handler](platform::Event&) {
        if (auto me = std::static_pointer_cast<IfcTextInformer>(weak.lock())) (me.get()->*handler)();
    });
    return timer;
}

void IfcTextInformer::initialize(const std::shared_ptr<platform::DisplayObjectContainer>& layout) {
    if (container_ || !layout) return;
    clock_ = InteractiveAbstractClass::mainJuggler;
    if (!clock_) Tracer::show("IfcTextInformer: no main clock; the panel neither slides nor hides by itself");
    timerHide_ = makeTimer(DECORATIONS_OFF_MS, 1, &IfcTextInformer::onTimerHide);
    delayTimer_ = makeTimer(DELAY_MS, 0, &IfcTextInformer::onDelayTimer);
    addChild(layout);
    container_ = std::dynamic_pointer_cast<platform::DisplayObjectContainer>(layout->getChildByName(PANEL));
    if (!container_) {
        Tracer::show("IfcTextInformer:", layout->name(), "has no", PANEL, "; the whole layout slides");
        container_ = layout;
    }
    auto holder = std::dynamic_pointer_cast<platform::DisplayObjectContainer>(container_->getChildByName(TEXT_HOLDER));
    if (holder && holder->numChildren() > 0) txt_ = std::dynamic_pointer_cast<platform::TextField>(holder->getChildAt(0));
    if (!txt_) Tracer::show("IfcTextInformer:", layout->name(), "has no text field", TEXT_HOLDER);
    if (txt_) {
        txt_->setText("");
        txt_->setTouchable(false);
    }
    container_->setY(float(-HIDE_DELTA_Y));
    container_->setTouchable(false);
    showDecorations(false);
}

void IfcTextInformer::showDecorations(bool show) {
    if (!container_) return;
    // rfind with position 0 matches at the start of the name alone: "i_mc_skinnable_left" is
    // switched, "my_i_mc_skinnable_" is not.
    for (int i = 0; i < container_->numChildren(); ++i)
        if (auto c = container_->getChildAt(i); c && c->name().rfind(DECORATION_PREFIX, 0) == 0) c->setVisible(show);
}

void IfcTextInformer::showText(const std::string& text) {
    if (!container_) return;
    // A slide-out under way keeps its decorations.
    timerHide_->reset();
    if (txt_) txt_->setText(text);
    delayTimer_->reset();
    delayTimer_->start();
    if (clock_) {
        clock_->removeTweens(container_.get());
        clock_->tween(container_, SLIDE_SECONDS)->animate("y", 0);
        if (txt_) {
            txt_->setAlpha(0);
            clock_->removeTweens(txt_.get());
            clock_->tween(txt_, FADE_IN_SECONDS)->fadeTo(1);
        }
    } else {
        container_->setY(0);
    }
    // Refuses hide until the new guard fires after 2 ms, so a hide called right behind showText
    // cannot take the new text away. The old guard is stopped first, or it would lift the refusal
    // early.
    canHide_ = false;
    showDecorations(true);
    if (guard_) guard_->stop();
    guard_ = makeTimer(GUARD_MS, 1, &IfcTextInformer::onGuard);
    guard_->start();
}

void IfcTextInformer::onGuard() {
    onScreen_ = true;
    canHide_ = true;
}

void IfcTextInformer::hide() {
    // The delay timer runs just between showText and a successful hide, so a second hide falls out
    // here and cannot restart the slide.
    if (!onScreen_ || !canHide_ || !delayTimer_ || !delayTimer_->running()) return;
    onScreen_ = false;
    // The decorations go after 500 ms, the length of the 0.5 s slide, so they stay on the panel
    // until it is out of view.
    timerHide_->reset();
    timerHide_->start();
    if (clock_) {
        clock_->removeTweens(container_.get());
        clock_->tween(container_, SLIDE_SECONDS)->animate("y", -HIDE_DELTA_Y);
    } else {
        container_->setY(float(-HIDE_DELTA_Y));
    }
    delayTimer_->stop();
}
