#pragma once
// The shop's controller, one for the run: binds the parsed "mc_collectibles_shop" and
// makes the dressed cat faces the skin factory puts into the interface.
#include <memory>
#include <string>

#include "UI/IUIWindow.h"

namespace platform {
class DisplayObject;
class DisplayObjectContainer;
}  // namespace platform

class UIShopControl : public IUIWindow {
public:
    static const std::shared_ptr<UIShopControl>& instance();

    void initialize(const std::shared_ptr<platform::DisplayObjectContainer>& container);
    void show() override;
    // Fires "update_skin".
    void hide() override;
    bool visible() const override;
    // A new cat face ("mc_cat_face_and_cloth") showing the named face; null without the art.
    std::shared_ptr<platform::DisplayObject> getCatFace(const std::string& faceName) const;
    const std::shared_ptr<platform::DisplayObjectContainer>& container() const { return container_; }

private:
    std::shared_ptr<platform::DisplayObjectContainer> container_;
};
