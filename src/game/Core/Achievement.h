#pragma once
#include <string>

#include "Core/IdableObject.h"

// One achievement of the catalogue; the three texts are locale ids.
class Achievement : public IdableObject {
public:
    using IdableObject::IdableObject;

    std::string name;
    std::string description_preearned;
    std::string description_earned;
    bool earned = false;  // by the active profile
};
