#pragma once
#include <string>

#include "Core/IdableObject.h"

// One encyclopedia article of the game script.
class PediaArtice : public IdableObject {
public:
    using IdableObject::IdableObject;

    std::string name;
    std::string text;
    std::string imageId;
    bool enabled = false;
};
