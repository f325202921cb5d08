#pragma once
// The table of short action names of the game script, read once per run from the
// document held at its first use.
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "Core/ActionsDiaryItem.h"

class ActionsDiary {
public:
    // Rows from the `action` children of the first `actions_diary` child of the root.
    explicit ActionsDiary(const pugi::xml_node& documentElement);

    static ActionsDiary& instance();

    // The native type of the first row whose short name equals the type and whose
    // native type is not empty; the type unchanged when none; "" for "".
    std::string getActionTranslation(const std::string& type) const;

    const std::vector<ActionsDiaryItem>& items() const { return items_; }

    // Lets the next instance() read the document anew.
    static void resetForTests();

private:
    std::vector<ActionsDiaryItem> items_;
};
