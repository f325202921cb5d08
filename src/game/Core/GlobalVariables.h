#pragma once
// The named variables of the game script: the global set, and the copies kept by
// player profiles. Names may repeat; every lookup takes the first bearer.
#include <memory>
#include <string>

#include <pugixml.hpp>

#include "Core/GameVariable.h"
#include "Core/ObjectList.h"

class GlobalVariables {
public:
    GlobalVariables() = default;

    static GlobalVariables& instance();

    // The document last given to loadFromXML; null stands for the game script.
    static inline std::shared_ptr<const pugi::xml_document> xml_list;

    // Replaces the global set by the VAR children of the document's root element:
    // fixed variables when a document is given, resettable ones of the game script
    // (CONFIG::Config) when it is null.
    static void loadFromXML(std::shared_ptr<const pugi::xml_document> document = nullptr);
    // Keeps a copy of the document for later reloads.
    static void loadFromXML(const pugi::xml_document& document);

    // Removes every variable that is not fixed; the fixed ones keep their order.
    void clear();
    std::shared_ptr<GameVariable> getVariableByName(const std::string& name) const;
    // Writes into the first bearer of the name, or appends a new resettable variable.
    void setVarValue(const std::string& name, const std::string& text);
    void addItem(std::shared_ptr<GameVariable> variable) { items_.add(std::move(variable)); }
    std::shared_ptr<GameVariable> getItem(int index) const { return items_.getItem(index); }
    int itemsCount() const { return items_.count(); }

    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    ObjectList<std::shared_ptr<GameVariable>> items_;
};
