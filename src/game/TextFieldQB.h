#pragma once
// A text field configured by an element of config/ui.xml (or of the diary's
// structure document): a locale id translated through Locale, a face and size
// resolved among the registered fonts, colour, alignment, auto-scale/-size,
// position and one filter.
#include <functional>
#include <memory>
#include <string>

#include <pugixml.hpp>

#include "platform/display/Filter.h"
#include "platform/text/TextField.h"

class TextFieldQB : public platform::TextField {
public:
    // Builds the filter of a "blur", "glow" or "shadow" setting text. The built-in maker
    // makes the renderer's filters; null puts it back.
    using FilterMaker =
        std::function<std::shared_ptr<platform::Filter>(const std::string& kind, const std::string& settings)>;

    // `container`: the placeholder whose bounds in its parent give the default size.
    // `element`: the settings; none gives the default description ("NO TXT", sized to its text).
    // `source`: the document the element comes from, named in the log line of a bad size.
    explicit TextFieldQB(const platform::DisplayObject* container = nullptr, pugi::xml_node element = {},
                         const std::string& source = UI_DOCUMENT);

    static inline const std::string UI_DOCUMENT = "config/ui.xml";

    std::string localeId;

    // "Candara" and 36 give the font registered as "Candara36" when there is one, else
    // "Candara" when that is registered, else the built-in "minifont".
    static std::string getBestRegisteredFont(const std::string& face, double size);
    // The first child of the ui document's root named `section`, then in it the first
    // element at any depth whose id is `id`; empty when either is missing.
    static pugi::xml_node findElement(const pugi::xml_node& document, const std::string& section,
                                      const std::string& id);
    // The one filter an element asks for: blur, else glow, else shadow; null for none.
    static std::shared_ptr<platform::Filter> filterOf(const pugi::xml_node& element);
    static void setFilterMaker(FilterMaker maker);

    // An attribute counts as given when it is present and not empty.
    static bool given(const pugi::xml_node& element, const char* name);
    // A number attribute, or `fallback` when not given or not a number.
    static double number(const pugi::xml_node& element, const char* name, double fallback);
    // The "size" attribute: -1 (the font's own size) or a size above 0 and up to 1000.
    // Anything else that is given (not a number, infinite, 0, negative, huge) is logged
    // with the document and the value, and gives `fallback`.
    static double fontSizeOf(const pugi::xml_node& element, const std::string& source, double fallback);
    // A colour attribute ("0x" hex or decimal integer); white when not given, black when unreadable.
    static std::uint32_t colorOf(const pugi::xml_node& element, const char* name = "color");

    void dispose() override;

private:
    struct Settings;
    TextFieldQB(const Settings& s, pugi::xml_node element);
    static constexpr double LARGEST_FONT_SIZE = 1000;
};
