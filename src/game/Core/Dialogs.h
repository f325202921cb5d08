#pragma once
// All dialogues of one game map, in document order.
#include <memory>
#include <string>

#include <pugixml.hpp>

#include "Core/Dialog.h"
#include "Core/ObjectList.h"

class Dialogs {
public:
    // Appends the dialogues of a `dialogs` element; nothing for a null one.
    void loadFromXML(const pugi::xml_node& xml);

    int count() const { return dialogs_.count(); }
    std::shared_ptr<Dialog> getDialog(int index) const { return dialogs_.getItem(index); }
    void addDialog(std::shared_ptr<Dialog> dialog) { dialogs_.add(std::move(dialog)); }
    std::shared_ptr<Dialog> getDialogById(const std::string& id) const;

    auto begin() const { return dialogs_.begin(); }
    auto end() const { return dialogs_.end(); }

private:
    ObjectList<std::shared_ptr<Dialog>> dialogs_;
};
