#pragma once
// One entry of the translation table: a locale id and its raw text, placeholders
// and "|" marks included. Never changed after loading.
#include <string>

class Translation {
public:
    std::string id;
    std::string text;
};
