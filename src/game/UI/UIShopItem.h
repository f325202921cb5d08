#pragma once
// One article of the shop as the screen shows it: its pictures on the shelf, its price
// tag, its worn icon on the cat, and the flags the display rule follows.
#include <memory>
#include <string>

#include "Core/IdableObject.h"

namespace platform {
class DisplayObject;
class Filter;
}  // namespace platform

class UIShopItem : public IdableObject {
public:
    // `glow` marks the articles not owned; every view of the screen shares it.
    UIShopItem(std::string id, std::shared_ptr<platform::Filter> glow);

    const std::string& name() const { return name_; }
    // An empty text leaves the old one.
    void setName(const std::string& text);
    const std::string& desc() const { return desc_; }
    void setDesc(const std::string& text);
    std::string type = "no_type";
    double price() const { return price_; }
    // Also writes the number onto the tag, once the tag is bound.
    void setPrice(double value);
    std::string props;
    bool isOwn = false;
    bool inUse = false;

    const std::shared_ptr<platform::DisplayObject>& mcIcon() const { return mcIcon_; }
    const std::shared_ptr<platform::DisplayObject>& mcInv() const { return mcInv_; }
    const std::shared_ptr<platform::DisplayObject>& mcInvShadow() const { return mcInvShadow_; }
    const std::shared_ptr<platform::DisplayObject>& mcTag() const { return mcTag_; }
    void setMcIcon(std::shared_ptr<platform::DisplayObject> icon) { mcIcon_ = std::move(icon); }
    void setMcInv(std::shared_ptr<platform::DisplayObject> inv) { mcInv_ = std::move(inv); }
    // Shadow and tag never take touches.
    void setMcInvShadow(std::shared_ptr<platform::DisplayObject> shadow);
    void setMcTag(std::shared_ptr<platform::DisplayObject> tag);

    // Shows the pictures as the flags say.
    void checkVisibilityImmediate();
    void traceMe() const;

private:
    std::string name_ = "no_name";
    std::string desc_ = "no_desc";
    double price_ = 1;
    std::shared_ptr<platform::Filter> glow_;
    std::shared_ptr<platform::DisplayObject> mcIcon_, mcInv_, mcInvShadow_, mcTag_;
};
