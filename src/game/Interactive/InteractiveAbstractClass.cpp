/*
 * Default behaviour for the interactive objects: empty hooks, a pause flag, the choice of clock,
 * and the two notices by which an object reports to its listeners. Subclasses override what they
 * need and call the base destructor() last, since it marks the object as destroyed and releases
 * its clock.
 */
#include "Interactive/InteractiveAbstractClass.h"

#include "platform/anim/AnimationClock.h"
#include "qx/debug/Trace.h"

void InteractiveAbstractClass::initialize(const qx::Value&, bool) {}
void InteractiveAbstractClass::load(SaveData&) {}
void InteractiveAbstractClass::save(SaveData&) {}
void InteractiveAbstractClass::setParams(const std::string&) {}

// Only the flag changes here; running tweens and listeners go on unless a subclass stops them.
void InteractiveAbstractClass::pause() {
    _isInteractivePaused = true;
    qx::debug::_trace("INTERACTIVE OBJECT PAUSE", _isInteractivePaused);
}

void InteractiveAbstractClass::unpause() {
    _isInteractivePaused = false;
    qx::debug::_trace("INTERACTIVE OBJECT PAUSE", _isInteractivePaused);
}

std::shared_ptr<platform::AnimationClock> InteractiveAbstractClass::juggler() const {
    return juggler_ ? juggler_ : mainJuggler;
}

void InteractiveAbstractClass::destructor() {
    isDestroyed = true;
    juggler_.reset();
}

void InteractiveAbstractClass::sendExternalEvent(const std::string& eventName) {
    EventEx e(ON_EVENT, {}, eventName);
    dispatchEvent(e);
}

// The action type travels as the event's value and the parameters as its third argument, whereas
// an event name takes that third place itself.
void InteractiveAbstractClass::sendExternalAction(const std::string& actionType, std::vector<std::string> parameters) {
    EventEx e(ON_ACTION, qx::Value(actionType), std::move(parameters));
    dispatchEvent(e);
}

void InteractiveAbstractClass::playSound(const std::string& soundId) { sendExternalAction("play_sound", {soundId}); }
