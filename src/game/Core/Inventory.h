#pragma once
// The things the player carries: the scene items themselves, in the order taken.
#include <memory>
#include <string>

#include "Core/ObjectList.h"
#include "Core/SceneItem.h"

class Inventory {
public:
    // With removeDuplicates, the very same object is not put in twice.
    void putItem(const SceneItemPtr& item, bool removeDuplicates = true);
    void removeItem(const SceneItemPtr& item);
    // Every occurrence of the first held object with that id (or only its first).
    void removeItemById(const std::string& itemId, bool allInstances = true);
    // The entry at the index with every other occurrence of the same object.
    void deleteItem(int index);
    int itemsCount() const { return items_.count(); }
    void clear() { items_.clear(); }
    SceneItemPtr getItem(int index) const { return items_.getItem(index); }
    bool hasItem(const std::string& id) const { return getItemById(id) != nullptr; }
    SceneItemPtr getItemById(const std::string& id) const;

private:
    ObjectList<SceneItemPtr> items_;
};
