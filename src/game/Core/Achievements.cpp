/*
 * Fills the single achievement catalogue from a start-up document and clears its earned marks.
 */
#include "Core/Achievements.h"

#include "Core/StartupDocument.h"

Achievements& Achievements::instance() {
    static Achievements catalogue;
    return catalogue;
}

void Achievements::load(const pugi::xml_node& xml) {
    // Entries are appended without clearing the list first, so loading twice repeats them.
    for (auto node : StartupDocument::section(xml, "achievements").children("achievement")) {
        auto a = std::make_shared<Achievement>(node.attribute("id").value());
        a->name = node.attribute("name").value();
        a->description_earned = node.attribute("description_earned").value();
        a->description_preearned = node.attribute("description_preearned").value();
        add(std::move(a));
    }
}

// Clears just the earned marks; the entries and their texts stay loaded.
void Achievements::resetAll() {
    for (const auto& a : items())
        if (a) a->earned = false;
}
