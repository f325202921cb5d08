#pragma once
#include <memory>
#include <string>

#include "Core/IdableObject.h"
#include "Core/ObjectList.h"

// An ObjectList of IdableObjects (or records derived from one) with lookup by id.
template <typename T = IdableObject>
class IdableObjectList : public ObjectList<std::shared_ptr<T>> {
public:
    using ObjectList<std::shared_ptr<T>>::ObjectList;

    // The first entry whose id equals the argument exactly; null when none does.
    std::shared_ptr<T> getItemById(const std::string& id) const {
        for (const auto& e : this->items())
            if (e && e->id() == id) return e;
        return nullptr;
    }
};
