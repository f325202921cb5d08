#pragma once
// What the controller asks of the speech bubble of character messages.
#include <memory>
#include <string>

namespace platform {
class DisplayObject;
}

class IUIDialogueBubble {
public:
    virtual ~IUIDialogueBubble() = default;

    // The bubble's display object, placed and layered by the controller.
    virtual std::shared_ptr<platform::DisplayObject> displayObject() = 0;
    virtual void setClip(const std::string& anchor) = 0;
    virtual void setText(const std::string& text) = 0;
    virtual void showClip() = 0;
    // Refuses within 3000 ms of the last showing.
    virtual void hideClip() = 0;
};
