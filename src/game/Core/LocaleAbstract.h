#pragma once
// Base of the translation service; the base itself knows no texts.
#include <string>

class LocaleAbstract {
public:
    virtual ~LocaleAbstract() = default;
    virtual std::string getTranslation(const std::string& id, bool replace = true);
};
