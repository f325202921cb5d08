#pragma once
// Text for screens under test: the built-in mini font under the names the interface
// asks for, and a locale document given in the test.
#include <optional>
#include <string>

#include "Core/Locale.h"
#include "platform/text/BitmapFont.h"

namespace qftest {

inline void useMiniFonts() {
    platform::FontRegistry::clear();
    platform::FontRegistry::registerMiniFont();
    platform::FontRegistry::registerFont(platform::BitmapFont::createMiniFont(), "Candara");
}

// `xml`: "<data><localeitem id=...>...</localeitem>...</data>".
inline void useLocaleDocument(std::string xml) {
    Locale::resetForTests();
    Locale::setDocumentSource([xml = std::move(xml)] { return std::optional<std::string>(xml); });
    Locale::instance().load();
}

}  // namespace qftest
