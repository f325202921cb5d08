/*
 * Runs a button through three states: ready, activating and counting. A tap seen by the stage
 * listener starts the activation movie and fires USE_HINT; the movie's last frame starts the
 * recharge, and the tick timer then counts ticks_ up until endRecharge() makes the button ready
 * again. A second timer merely copies ticks_ to the clock movie's frame. The states are held in
 * activating_ and in the visibility of the clock movie, so the order in which movies are shown and
 * hidden matters. initialize() with a clip has to come before taps can work.
 */
#include "UI/UIHintControl.h"

#include <algorithm>

#include "Constants.h"
#include "Core/ConstsSoundFx.h"
#include "Core/EngineVars.h"
#include "Core/EventManager.h"
#include "Core/HOScene.h"
#include "Core/Utils.h"
#include "Core/Variables.h"
#include "Tracer.h"
#include "UI/ISceneMovie.h"
#include "platform/anim/Movie.h"
#include "platform/app/AppRuntime.h"
#include "platform/util/RealTime.h"
#include "platform/text/TextField.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Stage.h"
#include "platform/input/TouchEvent.h"
#include "qx/QXGeom.h"

using platform::DisplayObject;
using platform::DisplayObjectContainer;
using platform::Point;
using platform::RealTimer;
using platform::Timer;
using platform::TouchPhase;
using platform::anim::Movie;

// Both listeners capture this and sit on objects that may outlive the control, so they are taken
// off here.
UIHintControl::~UIHintControl() {
    if (auto stage = stage_.lock(); stage && touchListener_) static_cast<platform::Stage*>(stage.get())->removeTouchListener(touchListener_);
    if (mcActivate_ && lastFrameListener_) mcActivate_->removeEventListener(Movie::LAST_FRAME, lastFrameListener_);
}

void UIHintControl::setTimeSource(RealTimer::TimeSource now) {
    now_ = std::move(now);
    // The checker counts from the new source's present.
    if (_timerTicksChecker) {
        _timerTicksChecker->stop();
        _timerTicksChecker->start();
    }
}

void UIHintControl::initialize(const std::shared_ptr<DisplayObjectContainer>& clip, double ms) {
    if (!clip) {
        // 2. A new recharge time.
        _timeoutMax = unsigned(std::max(0.0, ms));
        // A running recharge keeps its old tick length; endRecharge() reads the new time through
        // tickDelay() for the next one.
        if (isCounting()) return;
        ticks_ = 1;
        makeTickTimer();
        return;
    }
    // 1. Build.
    clip_ = clip;
    tapZone_ = clip->getChildByName("i_hint_tapzone");
    mcCount_ = std::dynamic_pointer_cast<Movie>(clip->getChildByName("i_mc_hint_count"));
    mcActivate_ = std::dynamic_pointer_cast<Movie>(clip->getChildByName("i_mc_hint_activate"));
    popup_ = std::dynamic_pointer_cast<DisplayObjectContainer>(clip->getChildByName("i_txt_hint_inactive_pop"));
    if (!tapZone_ || !mcCount_ || !mcActivate_ || !popup_)
        Tracer::show("Hint control: the clip", clip->name(),
                     "lacks i_hint_tapzone, i_mc_hint_count, i_mc_hint_activate or i_txt_hint_inactive_pop;"
                     " the missing parts do nothing");
    // Made transparent rather than invisible, because shownOnScreen() turns down taps when the
    // zone's visible flag is off.
    if (tapZone_) tapZone_->setAlpha(0);
    _timeoutMax = unsigned(std::max(0.0, ms));
    // A clock without frames still counts one tick.
    _timeoutTicks = unsigned(std::max(1, mcCount_ ? mcCount_->numFrames() : 1));
    if (auto* stage = clip->stage()) {
        // A second build must drop the earlier listener, or one tap would be handled twice.
        if (auto old = stage_.lock(); old && touchListener_)
            static_cast<platform::Stage*>(old.get())->removeTouchListener(touchListener_);
        stage_ = stage->sharedSelf();
        touchListener_ = stage->addTouchListener([this](platform::TouchEvent& e) { handleTouch(e); });
    } else {
        Tracer::show("Hint control: the clip is not on the stage; it takes no taps");
    }
    if (mcCount_) {
        mcCount_->goToAndStop(0);
        mcCount_->setVisible(false);
    }
    makeTickTimer();
    ticks_ = 1;
    // Made once and kept over later builds, since its handler reads mcCount_ and ticks_ afresh
    // each time. Tick 1 shows frame 0, tick 5 frame 4, and the clamp holds the last frame.
    if (!_timerTicksChecker) {
        _timerTicksChecker = std::make_shared<RealTimer>(10, 0, [this] { return now_ ? now_() : platform::RealTime::nowMs(); });
        _timerTicksChecker->addEventListener(Timer::TIMER, [this](platform::Event&) {
            if (mcCount_) mcCount_->goToAndStop(std::clamp(ticks_ - 1, 0, std::max(0, mcCount_->numFrames() - 1)));
        });
        _timerTicksChecker->start();
        platform::AppRuntime::instance().addRealTimer(_timerTicksChecker);
    }
    if (mcActivate_) {
        if (lastFrameListener_) mcActivate_->removeEventListener(Movie::LAST_FRAME, lastFrameListener_);
        lastFrameListener_ = 0;
        // With the clock hidden above and this flag down, isReady() holds whatever state the
        // control was in before.
        activating_ = false;
        mcActivate_->goToAndStop(0);
        mcActivate_->setVisible(true);
    }
    if (popup_) popup_->setVisible(false);
}

// The delay and the number of ticks are fixed from the current fields, so they must be set before
// this call. The timer is left for startCounting() to start.
void UIHintControl::makeTickTimer() {
    if (_timer) _timer->stop();
    _timer = std::make_shared<RealTimer>(double(tickDelay()), int(_timeoutTicks),
                                         [this] { return now_ ? now_() : platform::RealTime::nowMs(); });
    _timer->addEventListener(Timer::TIMER, [this](platform::Event&) { handleTick(); });
    platform::AppRuntime::instance().addRealTimer(_timer);
}

void UIHintControl::pollTimers() {
    if (_timerTicksChecker) _timerTicksChecker->poll();
    // The local copy keeps the tick timer alive during its own poll, even if a handler replaces
    // _timer.
    if (auto t = _timer) t->poll();
}

// The clock's own visible flag is the state itself, so hiding the whole clip doesn't end a
// recharge. Without a clock movie the control never counts as recharging.
bool UIHintControl::isCounting() const { return mcCount_ && mcCount_->visible(); }

void UIHintControl::setVisible(bool visible) {
    if (clip_) clip_->setVisible(visible);
}

void UIHintControl::setUnavailableText(const std::string& text) {
    if (!popup_ || popup_->numChildren() == 0) return;
    if (auto* field = dynamic_cast<platform::TextField*>(popup_->getChildAt(0).get())) field->setText(text);
}

// Doesn't count yet: it plays the activation and leaves the start to its last frame. Only a
// control without that movie starts counting at once.
void UIHintControl::setCounting() {
    if (mcCount_) mcCount_->setVisible(false);
    if (!mcActivate_) {
        startCounting();
        return;
    }
    mcActivate_->setVisible(true);
    if (lastFrameListener_) mcActivate_->removeEventListener(Movie::LAST_FRAME, lastFrameListener_);
    activating_ = true;
    lastFrameListener_ = mcActivate_->addEventListener(Movie::LAST_FRAME, [this](platform::Event&) {
        // Works once per activation; left in place, it would restart the recharge whenever the
        // movie reached its last frame again.
        mcActivate_->removeEventListener(Movie::LAST_FRAME, lastFrameListener_);
        lastFrameListener_ = 0;
        startCounting();
    });
    if (EngineVars::interfaceJuggler && !EngineVars::interfaceJuggler->drives(mcActivate_.get()))
        mcActivate_->addToClock(EngineVars::interfaceJuggler);
    mcActivate_->goToAndPlay(0);
}

void UIHintControl::startCounting() {
    activating_ = false;
    if (mcCount_) {
        mcCount_->goToAndStop(0);
        mcCount_->setVisible(true);
    }
    if (mcActivate_) {
        mcActivate_->goToAndStop(0);
        mcActivate_->setVisible(false);
    }
    ticks_ = 1;
    if (_timer) {
        // Reset before the start, so ticks used up by an earlier recharge don't shorten this one.
        _timer->reset();
        _timer->start();
    }
}

void UIHintControl::handleTick() {
    ++ticks_;
    // Since ticks_ starts at 1, a 30-frame clock ends its recharge on the 29th tick.
    if (ticks_ >= int(_timeoutTicks)) endRecharge();
}

void UIHintControl::endRecharge() {
    ticks_ = 1;
    if (_timer) {
        _timer->setDelay(double(tickDelay()));
        _timer->reset();
    }
    if (mcCount_) {
        mcCount_->goToAndStop(0);
        mcCount_->setVisible(false);
    }
    if (mcActivate_) {
        // A playing activation runs on to its end and then counts.
        if (!activating_) mcActivate_->goToAndStop(0);
        mcActivate_->setVisible(true);
    }
}

void UIHintControl::setAvailable() { endRecharge(); }

// The listener sits on the stage and hears touches while the button is hidden, so the zone and
// each of its parents are checked here.
bool UIHintControl::shownOnScreen() const {
    if (!tapZone_) return false;
    for (const DisplayObject* o = tapZone_.get(); o; o = o->parent())
        if (!o->visible()) return false;
    return tapZone_->stage() != nullptr;
}

// False outside a hidden-object scene, so the button goes on taking taps there.
bool UIHintControl::allFound() const {
    auto view = EngineVars::currentSceneMovie;
    if (!view) return false;
    auto ho = std::dynamic_pointer_cast<HOScene>(view->scene());
    if (!ho) return false;
    return ho->foundCount == ho->getItemsForScene(Variables::difficultNorm).count();
}

void UIHintControl::handleTouch(platform::TouchEvent& event) {
    if (!shownOnScreen()) return;
    if (const auto* began = event.firstTouch(TouchPhase::BEGAN)) touchBegin = {began->globalX, began->globalY};
    const auto* ended = event.firstTouch(TouchPhase::ENDED);
    if (!ended || allFound()) return;
    touchEnd = {ended->globalX, ended->globalY};
    // A press that moved further than the threshold is a drag, not a tap. The starting value of
    // touchBegin lies far off any screen, so a release without a recorded press fails here too.
    if (!qx::QXGeom::ptIsFuzzyEqual(touchEnd, touchBegin, Constants::TAP_POINT_EQUALITY_THRESHOLD)) return;
    if (!tapZone_->hitTest(tapZone_->globalToLocal(touchEnd))) return;
    if (!isReady()) {
        raiseUnavailable();
        return;
    }
    // The state changes before the event goes out, so handlers of USE_HINT already see the button
    // in use.
    setCounting();
    Utils::firePlaySoundAction(ConstsSoundFx::SOUNDFX_GEN_HINT_USED_TEXTUAL);
    EventManager::instance().fireActionWithType(USE_HINT);
}

// Lifts the popup from y 0 to -180 in 1.5 seconds and lowers it again in 1. The second tween is
// chained to the first instead of being put on the clock, so it waits its turn. Without a clock
// the popup just appears at y 0.
void UIHintControl::raiseUnavailable() {
    if (!popup_) return;
    if (popup_->numChildren() > 0) popup_->getChildAt(0)->setVisible(true);
    popup_->setVisible(true);
    popup_->setY(0);
    auto clock = EngineVars::interfaceJuggler;
    if (!clock) return;
    auto up = clock->tween(popup_, 1.5);
    up->animate("y", -180);
    auto down = std::make_shared<platform::Tween>(popup_, 1.0);
    down->animate("y", 0);
    up->setNextTween(down);
}
