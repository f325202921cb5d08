#pragma once
// A touch notice: every touch of the moment (all fingers down, or the hovering mouse),
// each with its phase. It bubbles from the targets of its touches up to the stage.
#include <optional>
#include <vector>

#include "platform/events/Event.h"
#include "platform/input/Touch.h"

namespace platform {

class TouchEvent : public Event {
public:
    static constexpr const char* TOUCH = "touch";

    explicit TouchEvent(std::vector<Touch> touches, double timestamp = 0)
        : Event(TOUCH, true), touches_(std::move(touches)), timestamp_(timestamp) {}

    const std::vector<Touch>& touches() const { return touches_; }
    double timestamp() const { return timestamp_; }
    // The first touch in the phase; nullptr when none.
    const Touch* firstTouch(TouchPhase phase) const;
    // Touches whose target is `node` or lies inside it (nullptr: every touch),
    // optionally only those in `phase`.
    std::vector<const Touch*> getTouches(const DisplayObject* node,
                                         std::optional<TouchPhase> phase = std::nullopt) const;
    const Touch* getTouch(const DisplayObject* node, std::optional<TouchPhase> phase = std::nullopt) const;
    bool interactsWith(const DisplayObject* node) const { return getTouch(node) != nullptr; }

private:
    std::vector<Touch> touches_;
    double timestamp_;
};

}  // namespace platform
