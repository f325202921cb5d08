#include "Core/Shop.h"

#include "Core/Utils.h"
#include "qx/NumberText.h"

namespace {

// A start-up document may be handed over whole or as its root element.
pugi::xml_node rootOf(const pugi::xml_node& xml) {
    if (xml.type() != pugi::node_document) return xml;
    for (auto child = xml.first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_element) return child;
    return {};
}

}  // namespace

Shop& Shop::instance() {
    static Shop catalogue;
    return catalogue;
}

void Shop::load(const pugi::xml_node& xml) {
    auto list = rootOf(xml).child("shopitems");
    for (auto node : list.children("shopItem")) {
        auto item = std::make_shared<ShopItem>(node.attribute("id").value());
        item->name = node.attribute("name").value();
        item->description = node.attribute("description").value();
        item->properties = node.attribute("properties").value();
        item->type = node.attribute("type").value();
        // A missing or unreadable price is 0, a fraction is dropped.
        item->price = qx::NumberText::toInt32(qx::NumberText::parse(node.attribute("price").value()));
        item->own = Utils::strToBool(node.attribute("own").value());
        item->inUse = Utils::strToBool(node.attribute("inUse").value());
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
            item->own = false;
            item->inUse = false;
        }
}
