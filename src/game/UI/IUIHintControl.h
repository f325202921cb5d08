#pragma once
// What the controller asks of the HUD's hint control.
class IUIHintControl {
public:
    virtual ~IUIHintControl() = default;

    virtual void setVisible(bool visible) = 0;
};
