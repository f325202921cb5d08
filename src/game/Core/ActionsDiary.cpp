/*
 * Translates short action names into native types with a table built from the script document. The
 * table sits behind a pointer so that a reset can drop it and the next instance() builds it again.
 */
#include "Core/ActionsDiary.h"

#include <memory>

#include "CONFIG/Config.h"

namespace {
std::unique_ptr<ActionsDiary>& table() {
    static std::unique_ptr<ActionsDiary> t;
    return t;
}
}  // namespace

ActionsDiary::ActionsDiary(const pugi::xml_node& documentElement) {
    for (pugi::xml_node row : documentElement.child("actions_diary").children("action"))
        items_.push_back({row.attribute("type").value(), row.attribute("shortType").value()});
}

ActionsDiary& ActionsDiary::instance() {
    auto& t = table();
    // A script document set after this point does not change the table.
    if (!t) t = std::make_unique<ActionsDiary>(CONFIG::Config::xml().document_element());
    return *t;
}

std::string ActionsDiary::getActionTranslation(const std::string& type) const {
    if (type.empty()) return type;
    // A row with an empty native type is passed over, so a later row with the same short name can
    // still match.
    for (const auto& row : items_)
        if (row.shortType == type && !row.nativeType.empty()) return row.nativeType;
    return type;
}

void ActionsDiary::resetForTests() { table().reset(); }
