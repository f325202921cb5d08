/*
 * Lines are searched in the order they were added; the first match wins.
 */
#include "Core/Dialog.h"

std::shared_ptr<Citate> Dialog::getCitateById(const std::string& id) const {
    for (const auto& c : citates_)
        if (c && c->id() == id) return c;
    return nullptr;
}
