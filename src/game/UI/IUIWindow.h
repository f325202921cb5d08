#pragma once
// A window the controller only opens: the options, the shop, the achievements.
class IUIWindow {
public:
    virtual ~IUIWindow() = default;

    virtual void show() = 0;
};
