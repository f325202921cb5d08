#include "Core/Achievements.h"

namespace {

// A start-up document may be handed over whole or as its root element.
pugi::xml_node rootOf(const pugi::xml_node& xml) {
    if (xml.type() != pugi::node_document) return xml;
    for (auto child = xml.first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_element) return child;
    return {};
}

}  // namespace


Achievements& Achievements::instance() {
    static Achievements catalogue;
    return catalogue;
}

void Achievements::load(const pugi::xml_node& xml) {
    auto list = rootOf(xml).child("achievements");
    for (auto node : list.children("achievement")) {
        auto a = std::make_shared<Achievement>(node.attribute("id").value());
        a->name = node.attribute("name").value();
        a->description_earned = node.attribute("description_earned").value();
        a->description_preearned = node.attribute("description_preearned").value();
        add(std::move(a));
    }
}

void Achievements::resetAll() {
    for (const auto& a : items())
        if (a) a->earned = false;
}
