/*
 * Keeps one shared document, built on first use and refilled in place: references from xml() stay
 * valid, node handles do not.
 */
#include "CONFIG/Config.h"

namespace CONFIG {

pugi::xml_document& Config::xml() {
    static pugi::xml_document doc = [] {
        pugi::xml_document d;
        d.append_child("data");
        return d;
    }();
    return doc;
}

void Config::resetForTests() {
    auto& doc = xml();
    doc.reset();
    doc.append_child("data");
}

void Config::setXml(const pugi::xml_document& document) { xml().reset(document); }

// Here data sits under xml, not at the top level.
void Config::setFallbackXml() {
    auto& doc = xml();
    doc.reset();
    doc.append_child("xml").append_child("data");
}

}  // namespace CONFIG
