/*
 * Creates the one vocabulary object and lets callers fetch a field by its name as text.
 */
#include "Core/Consts.h"

#include <unordered_map>

const Consts& Consts::instance() {
    static const Consts consts;
    return consts;
}

// "active_to_scene_back" is not among these types, although its name begins like one of them.
bool Consts::isTypeAnyActiveArea(const std::string& type) {
    const Consts& c = instance();
    return type == c.ITEM_TYPE_ACTIVE_TO_SCENE || type == c.ITEM_TYPE_ACTIVE_TO_SUBSCENE ||
           type == c.ITEM_TYPE_INFO_AREA || type == c.ITEM_TYPE_ACTIVE_AREA;
}

std::optional<qx::Value> Consts::getProperty(const std::string& name) const {
    // Built at the first call and kept. The keys are field names, not their texts: "ACTION_ZOOM"
    // gives "zoom", while "zoom" gives nothing.
    static const std::unordered_map<std::string, qx::Value> table = [this] {
        std::unordered_map<std::string, qx::Value> t;
#define QF_CONSTS_ENTRY_TEXT(field, value) t.emplace(#field, qx::Value(field));
// Flags become 0 or 1 and whole numbers become doubles, so FLOOD_INTERVAL is returned as 1000.0.
#define QF_CONSTS_ENTRY_NUMBER(field, value) t.emplace(#field, qx::Value(double(field)));
        QF_CONSTS_FIELDS(QF_CONSTS_ENTRY_TEXT, QF_CONSTS_ENTRY_NUMBER, QF_CONSTS_ENTRY_NUMBER, QF_CONSTS_ENTRY_NUMBER)
#undef QF_CONSTS_ENTRY_TEXT
#undef QF_CONSTS_ENTRY_NUMBER
        return t;
    }();
    auto it = table.find(name);
    if (it == table.end()) return std::nullopt;
    return it->second;
}
