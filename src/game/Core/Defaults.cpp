/*
 * Both tables are searched from the front by type text. Each add first removes the entry already
 * stored for that type, so the table holds one default per type and the newest wins. Null entries
 * are ignored on adding.
 */
#include "Core/Defaults.h"

#include "Core/Scene.h"
#include "Core/SceneItem.h"

std::shared_ptr<Scene> Defaults::getSceneByType(const std::string& type) const {
    for (const auto& s : scenes_)
        if (s && s->type == type) return s;
    return nullptr;
}

std::shared_ptr<SceneItem> Defaults::getItemByType(const std::string& type) const {
    for (const auto& i : items_)
        if (i && i->type == type) return i;
    return nullptr;
}

void Defaults::addSceneDefault(const std::shared_ptr<Scene>& scene) {
    if (!scene) return;
    if (auto old = getSceneByType(scene->type)) scenes_.removeObject(old);
    scenes_.add(scene);
}

void Defaults::addItemDefault(const std::shared_ptr<SceneItem>& item) {
    if (!item) return;
    if (auto old = getItemByType(item->type)) items_.removeObject(old);
    items_.add(item);
}

void Defaults::fillItem(SceneItem& item) const {
    // An item's own cursor wins; an unknown type, or a default without a cursor, leaves the item
    // unchanged.
    if (!item.cursor.empty()) return;
    if (auto d = getItemByType(item.type); d && !d->cursor.empty()) item.cursor = d->cursor;
}
