#pragma once
// A window the controller opens and closes: the options, the shop, the achievements,
// the main menu's new-player window.
class IUIWindow {
public:
    virtual ~IUIWindow() = default;

    virtual void show() = 0;
    virtual void hide() = 0;
    virtual bool visible() const = 0;
};
