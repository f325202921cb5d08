#pragma once
#include <cstdint>
#include <string>

#include "Core/IdableObject.h"

// One piece of the cat's clothing. The hint factors lengthen (or, negative,
// shorten) the hint recharge while the item is worn.
class ShopItem : public IdableObject {
public:
    using IdableObject::IdableObject;

    std::string name;         // locale id
    std::string description;  // locale id
    std::int32_t price = 1000;
    std::string type;  // the slot it is worn in
    std::string properties;
    bool own = false;
    bool inUse = false;
    double hint_ho = 0;
    double hint_mg = 0;
    double hint_quest = 0;
};
