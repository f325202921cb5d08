#pragma once
// A turn of the mouse wheel over a display object; it bubbles from the object under the
// pointer up to the stage.
#include "platform/events/Event.h"

namespace platform {

class WheelEvent : public Event {
public:
    static constexpr const char* MOUSE_WHEEL = "mouseWheel";

    // `delta`: notches, positive when turned away from the user.
    explicit WheelEvent(int delta) : Event(MOUSE_WHEEL, true), delta_(delta) {}

    int delta() const { return delta_; }

private:
    int delta_;
};

}  // namespace platform
