#pragma once
// Per-type defaults of a chapter or a scene. Nothing fills the table, so every
// lookup finds nothing; it is kept because the reader consults it.
#include <memory>
#include <string>

#include "Core/ObjectList.h"

class Scene;
class SceneItem;

class Defaults {
public:
    std::shared_ptr<Scene> getSceneByType(const std::string& type) const;
    std::shared_ptr<SceneItem> getItemByType(const std::string& type) const;
    void addSceneDefault(const std::shared_ptr<Scene>& scene);
    void addItemDefault(const std::shared_ptr<SceneItem>& item);
    // Gives an item without a cursor the cursor of its type's default item.
    void fillItem(SceneItem& item) const;

private:
    ObjectList<std::shared_ptr<Scene>> scenes_;
    ObjectList<std::shared_ptr<SceneItem>> items_;
};
