#include "Core/LocaleAbstract.h"

// Gives an empty text, whereas Locale answers an unknown id with the id.
std::string LocaleAbstract::getTranslation(const std::string&, bool) { return ""; }
