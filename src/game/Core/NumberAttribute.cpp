/*
 * Turns attribute texts into numbers, with a fallback for bad ones. Both read overloads end in
 * convert, the one place that parses and logs, and a shared set remembers what has been logged.
 */
#include "Core/NumberAttribute.h"

#include <cmath>
#include <set>
#include <string>
#include <tuple>

#include "Tracer.h"
#include "qx/NumberText.h"

namespace {

// A bad number is named once per reading, not once per element that repeats it.
std::set<std::tuple<std::string, std::string, std::string>>& reported() {
    static std::set<std::tuple<std::string, std::string, std::string>> names;
    return names;
}

}  // namespace

double NumberAttribute::convert(const pugi::xml_node& element, const char* attribute, std::string_view text,
                                double fallback) {
    const double v = qx::NumberText::parse(text);
    if (!std::isnan(v)) return v;
    // The key is element name, attribute and text, so the same bad text on fifty elements gives
    // one line and a different text gives another.
    if (reported().emplace(element.name(), attribute, std::string(text)).second)
        Tracer::show("game script: <" + std::string(element.name()) + "> " + attribute + "=\"" + std::string(text) +
                         "\" is not a number; using",
                     fallback);
    return fallback;
}

double NumberAttribute::read(const pugi::xml_node& element, const char* attribute, std::string_view text,
                             double fallback) {
    // Empty text has to be caught before convert, which would read it as 0 instead of the
    // fallback.
    return text.empty() ? fallback : convert(element, attribute, text, fallback);
}

double NumberAttribute::read(const pugi::xml_node& element, const char* attribute, double fallback) {
    // pugixml gives an empty string for an absent attribute, so absent and empty take the same
    // path.
    return read(element, attribute, element.attribute(attribute).value(), fallback);
}

void NumberAttribute::forgetReported() { reported().clear(); }
