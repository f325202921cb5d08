/*
 * Keeps the lines in the order they were added and shares ownership of them with callers.
 * Dialogs::loadFromXML fills the id, the opening text, the character and the interface name.
 */
#pragma once
// A conversation with a character: the opening line and the answer lines.
#include <memory>
#include <string>

#include "Core/Citate.h"
#include "Core/ObjectList.h"

class Dialog {
public:
    void addCitate(std::shared_ptr<Citate> citate) { citates_.add(std::move(citate)); }
    int citatesCount() const { return citates_.count(); }
    std::shared_ptr<Citate> getCitate(int index) const { return citates_.getItem(index); }
    std::shared_ptr<Citate> getCitateById(const std::string& id) const;

    auto begin() const { return citates_.begin(); }
    auto end() const { return citates_.end(); }

    std::string id;
    std::string npc_start;
    std::string character;
    std::string uiInterface;
    // The loader leaves this flag and the two texts below at their initial values.
    bool shown = false;
    std::string userCitate;
    std::string npcCitate;

private:
    ObjectList<std::shared_ptr<Citate>> citates_;
};
