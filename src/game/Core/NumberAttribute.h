#pragma once
// The one rule for number attributes of the data documents. A number is converted
// only when its text is not empty, so an absent attribute keeps its default; a text
// that is not a number keeps the default too, instead of a NaN that would spread
// silently through layout and timing, and is named once in the log with its element
// and attribute.
#include <string_view>

#include <pugixml.hpp>

class NumberAttribute {
public:
    // The attribute's number; the fallback when it is absent, empty or not a number.
    static double read(const pugi::xml_node& element, const char* attribute, double fallback);
    // The same for the attribute's text when the reader has found it already.
    static double read(const pugi::xml_node& element, const char* attribute, std::string_view text, double fallback);
    // The same rule for a text taken from the element already (a part of an
    // attribute, or one that is converted also when empty, where "" reads as 0).
    static double convert(const pugi::xml_node& element, const char* attribute, std::string_view text,
                          double fallback);
    // A new reading of a document names its bad numbers again.
    static void forgetReported();

    NumberAttribute() = delete;
};
