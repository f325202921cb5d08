#pragma once
// One slot of the inventory drawer: the item, its slot icon, the icon the player holds
// (living on the stage) and the icon the combine popup shows.
#include <memory>
#include <string>

#include "Core/SceneItem.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/particles/ParticleSystem.h"

class UIInventoryItem : public platform::DisplayObjectContainer {
public:
    static inline const std::string UI_INVENTORY_ITEM_STATE_NORMAL = "normal";
    static inline const std::string UI_INVENTORY_ITEM_STATE_TOUCHED = "TOUCHED";
    static inline const std::string UI_INVENTORY_ITEM_STATE_SELECTED = "SELECTED";
    static inline const std::string UI_INVENTORY_ITEM_STATE_MOVING = "MOVING";

    void setState(const std::string& state);

    const std::shared_ptr<platform::DisplayObject>& slotIcon() const { return slotIcon_; }
    // The first icon set also makes the combine icon.
    void setSlotIcon(const std::shared_ptr<platform::DisplayObject>& icon);
    const std::shared_ptr<platform::ParticleSystem>& particles() const { return particles_; }
    void setParticles(const std::shared_ptr<platform::ParticleSystem>& p) { particles_ = p; }

    SceneItemPtr item;
    std::shared_ptr<platform::DisplayObject> inhandIcon;
    std::shared_ptr<platform::DisplayObjectContainer> combineIcon;
    std::string state = UI_INVENTORY_ITEM_STATE_NORMAL;

private:
    std::shared_ptr<platform::DisplayObject> slotIcon_;
    std::shared_ptr<platform::ParticleSystem> particles_;
};
