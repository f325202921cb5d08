#pragma once
// What the controller asks of the HUD's hint control.
namespace platform {
class TouchEvent;
}

class IUIHintControl {
public:
    virtual ~IUIHintControl() = default;

    virtual void setVisible(bool visible) = 0;
    virtual void handleTouch(platform::TouchEvent& event) = 0;
    // A recharge starts now (a mini-game opening: the skip charges from zero).
    virtual void setCounting() = 0;
};
