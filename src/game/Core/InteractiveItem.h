#pragma once
// A scene item bound to an interactive object made by class name. The item relays
// the object's notices: an event name becomes the item's own event, an action
// request runs at once.
#include <memory>
#include <string>

#include "Core/SceneItem.h"
#include "Interactive/SaveData.h"

class InteractiveAbstractClass;

class InteractiveItem : public SceneItem {
public:
    using SceneItem::SceneItem;

    std::string className;
    bool initialized = false;
    std::shared_ptr<SaveData> saveData = std::make_shared<SaveData>();

    const std::shared_ptr<InteractiveAbstractClass>& object() const { return object_; }
    // Subscribes this item to the object's notices unless someone listens already.
    void setObject(const std::shared_ptr<InteractiveAbstractClass>& object);

private:
    std::shared_ptr<InteractiveAbstractClass> object_;
};

using InteractiveItemPtr = std::shared_ptr<InteractiveItem>;
