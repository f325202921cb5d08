#pragma once
// Base of the interactive scene objects (a code safe, a tile puzzle, moving eyes,
// floating objects). They talk back through two notices dispatched on themselves:
// an event name, or an action type with its parameters.
#include <memory>
#include <string>
#include <vector>

#include "Core/EventEx.h"
#include "Interactive/SaveData.h"
#include "platform/events/EventDispatcher.h"
#include "platform/geom/Rect.h"
#include "qx/Value.h"

namespace platform {
class AnimationClock;
}

class InteractiveAbstractClass : public platform::EventDispatcher {
public:
    static inline const std::string ON_EVENT = "ON_EVENT";
    static inline const std::string ON_ACTION = "ON_ACTION";

    InteractiveAbstractClass() = default;

    // The display object the object is bound to; none until the scene view binds it.
    qx::Value _object;
    bool isDestroyed = false;

    virtual void initialize(const qx::Value& obj, bool difficultyNorm);
    const qx::Value& object() const { return _object; }
    void setObject(const qx::Value& obj) { _object = obj; }
    virtual void load(SaveData& saveData);
    virtual void save(SaveData& saveData);
    virtual void setParams(const std::string& params);
    virtual void pause();
    virtual void unpause();
    // The clock the object's tweens run on: the framework's main clock unless set.
    std::shared_ptr<platform::AnimationClock> juggler() const;
    void setJuggler(std::shared_ptr<platform::AnimationClock> juggler) { juggler_ = std::move(juggler); }
    virtual void destructor();

    bool isInteractivePaused() const { return _isInteractivePaused; }

    // The framework's main clock, which the shell publishes once it runs.
    static inline std::shared_ptr<platform::AnimationClock> mainJuggler;

protected:
    void sendExternalEvent(const std::string& eventName);
    void sendExternalAction(const std::string& actionType, std::vector<std::string> parameters = {});
    void playSound(const std::string& soundId);

    bool _isInteractivePaused = false;
    platform::Point touchBeganPt{0, 0};
    platform::Point touchEndPt{0, 0};

private:
    std::shared_ptr<platform::AnimationClock> juggler_;
};
