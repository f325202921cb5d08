#pragma once
#include <string>

// The saved state of one interactive object, in whatever form the object chooses;
// "" means nothing saved.
class SaveData {
public:
    std::string data;
};
