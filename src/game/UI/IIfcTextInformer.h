#pragma once
// What the controller asks of the top message panel.
#include <memory>
#include <string>

namespace platform {
class DisplayObjectContainer;
}

class IIfcTextInformer {
public:
    virtual ~IIfcTextInformer() = default;

    virtual void showText(const std::string& text) = 0;
    virtual void hide() = 0;
    // The panel, whose child "i_mc_skinnable_top_message" is the face decoration.
    virtual std::shared_ptr<platform::DisplayObjectContainer> container() = 0;
};
