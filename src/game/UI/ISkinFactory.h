#pragma once
// What the controller asks of the dresser of the cat faces.
#include <memory>
#include <string>

namespace platform {
class DisplayObject;
}

class ISkinFactory {
public:
    virtual ~ISkinFactory() = default;

    virtual void applySkin(const std::shared_ptr<platform::DisplayObject>& root) = 0;
    virtual void setEmotion(const std::string& id, const std::string& emotion) = 0;
};
