/*
 * Gives a mini-game its clock, its touch points and its channel to the host. setDifficulty starts
 * the touch tracking, and requests and end notices leave as events dispatched from the game
 * itself. Timed work hangs on one private clock that is created on demand and advanced by a parent
 * clock, so the whole game can be moved to another parent or stopped at once. destructor cuts that
 * link for good, and isDestroyed then turns later clock requests into harmless ones.
 */
#include "mg/MinigameAbstract.h"

#include "Constants.h"
#include "Core/EventEx.h"
#include "Interactive/InteractiveAbstractClass.h"
#include "platform/input/TouchEvent.h"
#include "qx/QXGeom.h"

namespace {
const std::string VAR_HINT_USED = "VAR_ACH_CURRENT_MG_HINT_USED";
}

MinigameAbstract::MinigameAbstract() = default;

MinigameAbstract::~MinigameAbstract() {
    // A game dropped without its tear-down must not leave its clock running in the parent.
    if (juggler_ && jugglerParent_) jugglerParent_->remove(juggler_.get());
}

void MinigameAbstract::getButtons() {
    // Listens for one removal only: handleRemoved unregisters itself when it runs.
    removedListener_ = addEventListener(platform::Event::REMOVED_FROM_STAGE,
                                        [this](platform::Event& e) { handleRemoved(e); });
}

void MinigameAbstract::handleRemoved(platform::Event&) {
    removeEventListener(platform::Event::REMOVED_FROM_STAGE, removedListener_);
    removedListener_ = 0;
}

void MinigameAbstract::handleClickSkip(platform::Event*) { dispatchEventWith(EVT_MINIGAME_SKIP); }

void MinigameAbstract::handleClickDone(platform::Event*) {
    dispatchEventWith(_isSkipped ? EVT_MINIGAME_SKIP : EVT_MINIGAME_WIN);
}

void MinigameAbstract::setDifficulty(bool difficultyNormal) {
    _difficultyNormal = difficultyNormal;
    sendExternalAction("set_variable", {VAR_HINT_USED, "0"});
    // A second call with a new difficulty keeps the existing tracker instead of adding another.
    if (!touchListener_)
        touchListener_ = addEventListener(platform::TouchEvent::TOUCH, [this](platform::Event& e) { onTouchAbstract(e); });
}

void MinigameAbstract::sendExternalAction(const std::string& actionType, std::vector<std::string> parameters) {
    // The event is a local object that lives only for this dispatch, so a listener must copy
    // whatever it wants to keep.
    EventEx e(ON_ACTION, qx::Value(actionType), std::move(parameters));
    dispatchEvent(e);
}

void MinigameAbstract::playSound(const std::string& fileName) { sendExternalAction("play_sound", {fileName}); }

std::shared_ptr<platform::AnimationClock> MinigameAbstract::juggler() {
    // Callers can chain on the result without a null test. The clock is not stored, so each call
    // after the tear-down returns a different one.
    if (isDestroyed) return std::make_shared<platform::AnimationClock>();
    if (!juggler_) {
        juggler_ = std::make_shared<platform::AnimationClock>();
        if (auto parent = jugglerParent()) parent->add(juggler_);
    }
    return juggler_;
}

// Calls pending on the old clock stay with it and stop advancing with this parent. Passing null
// leaves no clock until juggler() makes a new one.
void MinigameAbstract::setJuggler(std::shared_ptr<platform::AnimationClock> clock) {
    if (isDestroyed || clock == juggler_) return;
    auto parent = jugglerParent();
    if (juggler_ && parent) parent->remove(juggler_.get());
    juggler_ = std::move(clock);
    if (juggler_ && parent) parent->add(juggler_);
}

std::shared_ptr<platform::AnimationClock> MinigameAbstract::jugglerParent() const {
    return jugglerParent_ ? jugglerParent_ : InteractiveAbstractClass::mainJuggler;
}

void MinigameAbstract::setJugglerParent(std::shared_ptr<platform::AnimationClock> clock) {
    if (isDestroyed) return;
    if (juggler_) {
        // Must run before the parent is replaced, since jugglerParent() still names the old one
        // here, be it the host's or the main clock.
        if (auto old = jugglerParent()) old->remove(juggler_.get());
    }
    jugglerParent_ = std::move(clock);
    juggler();
    // juggler() attaches only a clock it has just made, so an existing one is attached here. The
    // contains test keeps a new one from being added twice.
    if (jugglerParent_ && !jugglerParent_->contains(juggler_.get())) jugglerParent_->add(juggler_);
}

bool MinigameAbstract::isTapSingle() const {
    return qx::QXGeom::ptIsFuzzyEqual(touchBeganPt, touchEndPt, Constants::TAP_POINT_EQUALITY_THRESHOLD);
}

void MinigameAbstract::onTouchAbstract(platform::Event& event) {
    // Ignored touches leave the stored points untouched, so they keep the values of the last
    // accepted touch.
    if (!isClickable || _isPaused || _isSkipped) return;
    auto* touchEvent = event.as<platform::TouchEvent>();
    if (!touchEvent) return;
    if (const auto* t = touchEvent->getTouch(this, platform::TouchPhase::MOVED)) touchMovePt = t->getLocation(this);
    if (const auto* t = touchEvent->getTouch(this, platform::TouchPhase::BEGAN)) {
        touchBeganPt = touchMovePt = t->getLocation(this);
        return;
    }
    // The press point is left alone here, because isTapSingle compares it with this release point.
    if (const auto* t = touchEvent->getTouch(this, platform::TouchPhase::ENDED)) touchEndPt = touchMovePt = t->getLocation(this);
}

std::shared_ptr<platform::DelayedCall> MinigameAbstract::delayedCall(std::function<void()> fn, double seconds) {
    // The flag is tested when the call fires, not when it is made. The lambda holds a plain this
    // and does not keep the game alive.
    return juggler()->delayedCall(
        [this, fn = std::move(fn)] {
            if (!isDestroyed) fn();
        },
        seconds);
}

void MinigameAbstract::destructor() {
    if (isDestroyed) return;
    isClickable = false;
    setTouchable(false);
    isDestroyed = true;
    if (touchListener_) removeEventListener(platform::TouchEvent::TOUCH, touchListener_);
    touchListener_ = 0;
    if (juggler_) {
        // Uses the members directly, because juggler() returns a throwaway clock once isDestroyed
        // is set. The parent is needed here and is released only afterwards.
        if (auto parent = jugglerParent()) parent->remove(juggler_.get());
        juggler_->purge();
    }
    jugglerParent_.reset();
    juggler_.reset();
}

void MinigameAbstract::dispose() {
    if (isDisposed()) return;
    platform::Sprite::dispose();
}
