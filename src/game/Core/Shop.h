#pragma once
// An ordered list of shop items: the run's catalogue (instance) or a profile's
// bought items.
#include <memory>
#include <string>

#include <pugixml.hpp>

#include "Core/IdableObjectList.h"
#include "Core/ShopItem.h"

class Shop {
public:
    static Shop& instance();

    IdableObjectList<ShopItem> items;

    // Appends the `shopItem` children of the first `shopitems` element of a
    // start-up document.
    void load(const pugi::xml_node& xml);
    int getItemsCount() const { return items.count(); }
    std::shared_ptr<ShopItem> getItem(int index) const { return items.getItem(index); }
    std::shared_ptr<ShopItem> getItemById(const std::string& id) const { return items.getItemById(id); }
    // Clears `own` and `inUse` of every item of this list.
    void reset();
};
