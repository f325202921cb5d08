#pragma once
// Holder of the game-script document, set once while the game starts.
#include <pugixml.hpp>

namespace CONFIG {

class Config {
public:
    Config() = delete;

    // The document; until it is set, an element "data" with no children.
    static pugi::xml_document& xml();
    // Replaces the document by a copy of the given one.
    static void setXml(const pugi::xml_document& document);
    // The document used when the asset "Config" is missing: <xml><data/></xml>.
    static void setFallbackXml();
    // Back to the document of program start, for tests that read it.
    static void resetForTests();
};

}  // namespace CONFIG
