/*
 * Passes the start-up document to each catalogue in turn and finds the section elements within it.
 */
#include "Core/StartupDocument.h"

#include "Core/Achievements.h"
#include "Core/GameMap.h"
#include "Core/GlobalVariables.h"
#include "Core/Shop.h"

pugi::xml_node StartupDocument::section(const pugi::xml_node& xml, const char* name) {
    pugi::xml_node root = xml;
    if (xml.type() == pugi::node_document) {
        root = {};
        // Skips a declaration or comment ahead of the root element. Without an element, root stays
        // empty and so does the child looked up in it.
        for (auto child = xml.first_child(); child; child = child.next_sibling())
            if (child.type() == pugi::node_element) {
                root = child;
                break;
            }
    }
    return root.child(name);
}

void StartupDocument::load(const pugi::xml_document& document) {
    Shop::instance().load(document);
    GameMap::loadTitles(document);
    GlobalVariables::loadFromXML(document);
    Achievements::instance().load(document);
}
