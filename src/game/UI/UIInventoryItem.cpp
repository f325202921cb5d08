/*
 * Switches an entry between its slot icon and its in-hand icon, and prepares a separate icon for
 * the combine popup.
 */
#include "UI/UIInventoryItem.h"

#include "Core/EngineVars.h"
#include "Core/Utils.h"
#include "platform/anim/Library.h"
#include "platform/display/Image.h"
#include "platform/render/Filters.h"
#include "qx/QXUtils.h"

// Any other string, SELECTED included, is stored without touching the icons.
void UIInventoryItem::setState(const std::string& s) {
    state = s;
    if (s == UI_INVENTORY_ITEM_STATE_NORMAL) {
        if (inhandIcon) {
            inhandIcon->setVisible(false);
            qx::QXUtils::removeObjectFilter(inhandIcon.get());
        }
        if (slotIcon_) slotIcon_->setVisible(true);
    } else if (s == UI_INVENTORY_ITEM_STATE_TOUCHED) {
        if (inhandIcon) {
            inhandIcon->setVisible(true);
            if (!inhandIcon->filter()) inhandIcon->setFilter(std::make_shared<platform::GlowFilter>(0x00FF00, 0.5f, 1.0f));
        }
        if (slotIcon_) slotIcon_->setVisible(false);
    } else if (s == UI_INVENTORY_ITEM_STATE_MOVING) {
        // Drops the glow but leaves both icons' visibility as the previous state set it.
        if (inhandIcon) qx::QXUtils::removeObjectFilter(inhandIcon.get());
    }
}

void UIInventoryItem::setSlotIcon(const std::shared_ptr<platform::DisplayObject>& icon) {
    slotIcon_ = icon;
    // Later icons replace the slot icon alone; a null icon leaves the combine icon to be made by a
    // later call.
    if (combineIcon || !icon) return;
    combineIcon = std::make_shared<platform::DisplayObjectContainer>();
    const auto& library = EngineVars::interfaceLibrary;
    // A display object has one parent, so the popup needs its own instance and cannot borrow the
    // slot's.
    if (library && !library->isDisposed() && library->isImageSymbol(icon->name()))
        combineIcon->addChild(library->createDisplay(icon->name()));
    else
        combineIcon->addChild(Utils::getCopy(*icon));
}
