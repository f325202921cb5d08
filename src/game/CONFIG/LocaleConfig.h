#pragma once
// Holder of the locale document. It starts with a small built-in document that
// Locale::load replaces by the language's document before reading.
#include <memory>
#include <string>

#include <pugixml.hpp>

class LocaleConfig {
public:
    static std::shared_ptr<pugi::xml_document>& xml();
    // The built-in document's text.
    static const char* builtInText();
    // Puts the built-in document back (tests, and a fresh start).
    static void resetToBuiltIn();

    LocaleConfig() = delete;
};
