#pragma once
// What the controller asks of an alert with OK and Cancel.
#include <functional>
#include <memory>
#include <string>

namespace platform {
class DisplayObjectContainer;
}

class IUIAlert {
public:
    virtual ~IUIAlert() = default;

    // Adds the alert to the parent and shows both; a scale of 0 counts as 1.
    virtual void show(const std::shared_ptr<platform::DisplayObjectContainer>& parent, const std::string& text,
                      double textScale = 1, std::function<void()> onOK = {}, std::function<void()> onCancel = {}) = 0;
    // True until its closing animation has ended.
    virtual bool isVisible() const = 0;
};
