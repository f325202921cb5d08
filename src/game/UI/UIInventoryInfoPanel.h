#pragma once
// The drawer's info popup: the lifted item's name and description above its icon, the
// backdrop's middle piece stretched to the description's height.
#include <memory>

#include "Core/SceneItem.h"
#include "platform/display/DisplayObjectContainer.h"

class TextFieldQB;

class UIInventoryInfoPanel : public platform::DisplayObjectContainer {
public:
    static inline const std::string SYMBOL = "mc_inventory_infopopup";

    UIInventoryInfoPanel();
    void initialize() { build(); }
    void init(const SceneItem& item);
    void show();
    void hide();

    const std::shared_ptr<TextFieldQB>& nameField() const { return tfName_; }
    const std::shared_ptr<TextFieldQB>& descriptionField() const { return tfDesc_; }
    const std::shared_ptr<platform::DisplayObject>& top() const { return top_; }
    const std::shared_ptr<platform::DisplayObject>& center() const { return center_; }
    const std::shared_ptr<platform::DisplayObject>& bottom() const { return bottom_; }

private:
    void build();
    bool built_ = false;
    std::shared_ptr<platform::DisplayObject> top_, center_, bottom_;
    std::shared_ptr<TextFieldQB> tfName_, tfDesc_;
};
