#pragma once
// What the controller asks of the tutorial overlay.
#include <string>

class IUITutorial {
public:
    virtual ~IUITutorial() = default;

    virtual bool visible() const = 0;
    // From show until the closing effect has ended.
    virtual bool onStage() const = 0;
    virtual void show(const std::string& symbol, const std::string& text) = 0;
    virtual void hide() = 0;
};
