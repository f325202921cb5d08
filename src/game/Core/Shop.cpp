/*
 * Builds shop items from the start-up document and clears their ownership flags on request. An
 * item is filled completely before it joins the list.
 */
#include "Core/Shop.h"

#include "Core/StartupDocument.h"
#include "Core/Utils.h"
#include "qx/NumberText.h"

Shop& Shop::instance() {
    // Created on the first call and kept for the rest of the run, so each caller shares one
    // catalogue.
    static Shop catalogue;
    return catalogue;
}

void Shop::load(const pugi::xml_node& xml) {
    for (auto node : StartupDocument::section(xml, "shopitems").children("shopItem")) {
        auto item = std::make_shared<ShopItem>(node.attribute("id").value());
        item->name = node.attribute("name").value();
        item->description = node.attribute("description").value();
        item->properties = node.attribute("properties").value();
        item->type = node.attribute("type").value();
        // A missing or unreadable price is 0, a fraction is dropped.
        item->price = qx::NumberText::toInt32(qx::NumberText::parse(node.attribute("price").value()));
        item->own = Utils::strToBool(node.attribute("own").value());
        item->inUse = Utils::strToBool(node.attribute("inUse").value());
        // Writes a hint factor only when the attribute holds a number; with a missing or empty
        // attribute the field keeps the 0 that ShopItem gives it.
        auto factor = [&](const char* name, double& field) {
            std::string text = node.attribute(name).value();
            if (text.empty()) return;
            double v = qx::NumberText::parse(text);
            if (v == v) field = v;  // NaN keeps the default
        };
        factor("hint_ho", item->hint_ho);
        factor("hint_quest", item->hint_quest);
        factor("hint_mg", item->hint_mg);
        items.add(std::move(item));
    }
}

void Shop::reset() {
    for (const auto& item : items)
        if (item) {
            // Null entries are skipped; name, price and factors stay as loaded.
            item->own = false;
            item->inUse = false;
        }
}
