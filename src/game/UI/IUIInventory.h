#pragma once
// What the controller asks of the HUD's inventory drawer.
#include <memory>
#include <string>

#include "Core/SceneItem.h"
#include "platform/geom/Rect.h"
#include "platform/input/TouchEvent.h"

class IUIInventory {
public:
    virtual ~IUIInventory() = default;

    virtual void clear() = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual bool visible() const = 0;
    // The player is dragging the item in hand.
    virtual bool draggingItem() const = 0;
    virtual void handleTouch(platform::TouchEvent& event) = 0;
    // The item in hand back to its slot.
    virtual void putItemBack(bool animated) = 0;
    virtual void removeItem(const std::string& itemId) = 0;
    // The item's icon flies from the stage point into its new slot.
    virtual void processPutItem(platform::Point from, const SceneItemPtr& item) = 0;
    // A restored inventory goes in without the fly-in, then the slots are drawn once.
    virtual void addItem(const SceneItemPtr& item, bool needRollOut) = 0;
    virtual void redraw() = 0;
};
