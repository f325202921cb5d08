/*
 * Keeps one program-wide set of script variables, which each load empties and refills. Variables
 * from a supplied document are fixed and survive clear(); those from the configuration document,
 * used when null is passed, do not.
 */
#include "Core/GlobalVariables.h"

#include "CONFIG/Config.h"

GlobalVariables& GlobalVariables::instance() {
    static GlobalVariables set;
    return set;
}

void GlobalVariables::loadFromXML(std::shared_ptr<const pugi::xml_document> document) {
    // Hold the document for the whole reading: it may be xml_list itself.
    std::shared_ptr<const pugi::xml_document> source = std::move(document);
    auto& set = instance();
    set.items_.clear();
    xml_list = source;
    const bool fixed = source != nullptr;
    pugi::xml_node root = source ? source->document_element() : CONFIG::Config::xml().document_element();
    for (pugi::xml_node var : root.children("VAR"))
        set.addItem(std::make_shared<GameVariable>(var.attribute("name").value(),
                                                   var.attribute("value").value(), fixed));
}

void GlobalVariables::loadFromXML(const pugi::xml_document& document) {
    auto copy = std::make_shared<pugi::xml_document>();
    // Copies the whole tree, so the caller's document may be destroyed afterwards while xml_list
    // keeps the copy.
    copy->reset(document);
    loadFromXML(std::shared_ptr<const pugi::xml_document>(std::move(copy)));
}

void GlobalVariables::clear() {
    ObjectList<std::shared_ptr<GameVariable>> kept;
    for (const auto& v : items_)
        if (v && v->fixed) kept.add(v);
    items_ = std::move(kept);
}

// With repeated names the earliest entry wins, for reading and for setVarValue alike.
std::shared_ptr<GameVariable> GlobalVariables::getVariableByName(const std::string& name) const {
    for (const auto& v : items_)
        if (v && v->id() == name) return v;
    return nullptr;
}

void GlobalVariables::setVarValue(const std::string& name, const std::string& text) {
    if (auto v = getVariableByName(name)) {
        v->setValue(text);
        return;
    }
    // An unknown name creates a variable that is not fixed, so the next clear() drops it.
    addItem(std::make_shared<GameVariable>(name, text));
}
