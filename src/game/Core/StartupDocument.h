#pragma once
// config/Init.xml: the shop and achievement catalogues, the fixed script variables
// and the first subtitle sets, read once per run before the players file.
#include <pugixml.hpp>

class StartupDocument {
public:
    StartupDocument() = delete;

    // The first element of that name under the document element, or under the node
    // itself when it is an element; an empty node when there is none.
    static pugi::xml_node section(const pugi::xml_node& xml, const char* name);

    // Fills the catalogues in the order activation relies on: shop, subtitle sets,
    // fixed variables, achievements. Each catalogue is appended to.
    static void load(const pugi::xml_document& document);
};
