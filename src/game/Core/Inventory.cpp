/*
 * Keeps carried items in a plain list, where removal goes by the object and lookup by its id.
 */
#include "Core/Inventory.h"

void Inventory::putItem(const SceneItemPtr& item, bool removeDuplicates) {
    if (!item) return;
    if (removeDuplicates && items_.getItemIndex(item) >= 0) return;
    items_.add(item);
}

void Inventory::removeItem(const SceneItemPtr& item) { items_.removeObject(item, false); }

void Inventory::removeItemById(const std::string& itemId, bool allInstances) {
    // The id only picks the first bearer; a different object with the same id stays.
    if (auto item = getItemById(itemId)) items_.removeObject(item, allInstances);
}

void Inventory::deleteItem(int index) { items_.remove(index, true); }

SceneItemPtr Inventory::getItemById(const std::string& id) const {
    for (const auto& it : items_)
        if (it && it->id() == id) return it;
    return nullptr;
}
