/*
 * Turns one element of the ui document into a text field with translated text. The public
 * constructor first works the attributes into a Settings value, because the base class needs size,
 * font, colour and text at once; a second constructor then applies alignment, scaling, position
 * and filter from the same element. The number, size and colour readers treat an empty attribute
 * like an absent one and return a fallback. findElement finds such an element by section and id.
 */
#include "TextFieldQB.h"

#include <cmath>

#include "Constants.h"
#include "Core/Locale.h"
#include "Tracer.h"
#include "platform/render/Filters.h"
#include "qx/NumberText.h"
#include "qx/QXUtils.h"
#include "qx/debug/Trace.h"
#include "utils/LibraryParser.h"

namespace {

// The filters of the settings texts, read field by field as the ui document writes them.
std::shared_ptr<platform::Filter> makeFilter(const std::string& kind, const std::string& settings) {
    // Any other kind is read as a shadow; filterOf passes blur, glow or shadow.
    if (kind == "blur") return qx::QXUtils::getFilterBlur(settings);
    if (kind == "glow") return qx::QXUtils::getFilterGlow(settings);
    return qx::QXUtils::getFilterShadow(settings);
}

TextFieldQB::FilterMaker g_filterMaker = makeFilter;

}  // namespace

struct TextFieldQB::Settings {
    float width = 100, height = 30;
    std::string font;
    float size = 36;
    std::uint32_t color = 0xffffff;
    std::string localeId;
    std::string text;
};

bool TextFieldQB::given(const pugi::xml_node& element, const char* name) {
    pugi::xml_attribute a = element.attribute(name);
    return a && *a.value();
}

double TextFieldQB::number(const pugi::xml_node& element, const char* name, double fallback) {
    if (!given(element, name)) return fallback;
    double v = qx::NumberText::parse(element.attribute(name).value());
    // Text that does not parse as a number falls back just like a missing attribute.
    return std::isnan(v) ? fallback : v;
}

double TextFieldQB::fontSizeOf(const pugi::xml_node& element, const std::string& source, double fallback) {
    if (!given(element, "size")) return fallback;
    const char* text = element.attribute("size").value();
    double v = qx::NumberText::parse(text);
    // -1 is let through as it stands; 0, other negatives and sizes above LARGEST_FONT_SIZE are
    // traced and replaced.
    if (v == -1 || (v > 0 && v <= LARGEST_FONT_SIZE)) return v;
    // NaN and infinities fail the test above as well.
    Tracer::show(source + ": font size \"" + text + "\" of \"" + element.attribute("id").value() +
                         "\" is not usable; " + qx::NumberText::format(fallback) + " is kept");
    return fallback;
}

std::uint32_t TextFieldQB::colorOf(const pugi::xml_node& element, const char* name) {
    if (!given(element, name)) return 0xffffff;
    double v = qx::NumberText::parseLeadingInteger(element.attribute(name).value());
    // A missing colour is white, but an unreadable one becomes 0, black. The mask keeps the low 24
    // bits: 16777217 (0x1000001) becomes 1.
    return std::isnan(v) ? 0u : qx::NumberText::toUInt32(v) & 0xffffffu;
}

// Prefers a font registered under the face name followed by the size, then the plain face, then a
// fixed fallback.
std::string TextFieldQB::getBestRegisteredFont(const std::string& face, double size) {
    if (auto sized = platform::FontRegistry::get(face + qx::NumberText::format(size))) return sized->name();
    if (platform::FontRegistry::has(face)) return face;
    return Constants::FONT_ANTICRIZ;
}

// Accepts a whole document or its root element. The section must be a direct child of the root,
// while the id may sit at any depth inside it; with duplicate ids the first in document order
// wins. Without a match the node is empty, and the constructor answers that with the default
// element.
pugi::xml_node TextFieldQB::findElement(const pugi::xml_node& document, const std::string& section,
                                        const std::string& id) {
    pugi::xml_node root = document;
    if (document.type() == pugi::node_document)
        root = document.find_child([](const pugi::xml_node& n) { return n.type() == pugi::node_element; });
    pugi::xml_node sectionNode = root.child(section.c_str());
    if (!sectionNode) return {};
    return sectionNode.find_node([&](const pugi::xml_node& n) {
        pugi::xml_attribute a = n.attribute("id");
        return n.type() == pugi::node_element && a && id == a.value();
    });
}

std::shared_ptr<platform::Filter> TextFieldQB::filterOf(const pugi::xml_node& element) {
    // At most one filter is applied: blur goes before glow, and glow before shadow.
    const char* kind = given(element, "blur") ? "blur" : given(element, "glow") ? "glow"
                                                       : given(element, "shadow") ? "shadow" : nullptr;
    if (!kind) return nullptr;
    return (g_filterMaker ? g_filterMaker : makeFilter)(kind, element.attribute(kind).value());
}

void TextFieldQB::setFilterMaker(FilterMaker maker) { g_filterMaker = std::move(maker); }

namespace {

pugi::xml_node defaultElement() {
    // Nodes are handles into their document, so it is static to keep the returned one valid
    // between calls.
    static pugi::xml_document doc;
    if (!doc.first_child()) doc.append_copy(Constants::TEXT_DEFAULT_XML());
    return doc.first_child();
}

}  // namespace

TextFieldQB::TextFieldQB(const platform::DisplayObject* container, pugi::xml_node element, const std::string& source)
    : TextFieldQB(
          [&] {
              // Changes the constructor's own parameter through the reference capture. The order
              // in which the two arguments are evaluated is not fixed, so the second one tests the
              // element again.
              if (!element) element = defaultElement();
              if (LibraryParser::FOR_DEBUG) qx::debug::_trace("TextFieldQB created", element.attribute("id").value());
              Settings s;
              platform::Rect box{0, 0, 100, 30};
              if (container) {
                  // Measured in the parent's coordinates, so the container's own scale counts.
                  // Just the size is used; the position comes from the x and y attributes.
                  box = container->parent() ? container->getBounds(container->parent())
                                            : container->boundsIn(container->transformationMatrix());
              }
              s.width = float(number(element, "width", box.width));
              s.height = float(number(element, "height", box.height));
              s.size = float(fontSizeOf(element, source, Constants::FONT_DEFAULT_SIZE));
              std::string face = given(element, "font") ? element.attribute("font").value()
                                                        : Constants::FONT_DEFAULT_FACE;
              // Needs s.size to be read already, because the lookup tries the face name with the
              // size.
              s.font = getBestRegisteredFont(face, s.size);
              s.color = colorOf(element);
              s.localeId = element.attribute("text").value();
              s.text = Locale::instance().getTranslation(s.localeId);
              return s;
          }(),
          element ? element : defaultElement()) {}

TextFieldQB::TextFieldQB(const Settings& s, pugi::xml_node element)
    : platform::TextField(s.width, s.height, s.text, s.font, s.size, s.color, false), localeId(s.localeId) {
    using platform::HAlign;
    using platform::VAlign;
    setHAlign(TextField::hAlignFrom(element.attribute("hAlign").value()).value_or(HAlign::Left));
    // Absent means centred; present but unknown means top.
    setVAlign(given(element, "vAlign") ? TextField::vAlignFrom(element.attribute("vAlign").value()).value_or(VAlign::Top)
                                       : VAlign::Center);
    setAlpha(float(number(element, "alpha", 1)));
    // Exactly "true" switches it on; "True" or "1" do not.
    setAutoScale(std::string_view(element.attribute("autoScale").value()) == "true");
    if (given(element, "autoSize"))
        setAutoSize(TextField::autoSizeFrom(element.attribute("autoSize").value()).value_or(platform::AutoSize::None));
    setPosition(float(number(element, "x", 0)), float(number(element, "y", 0)));
    setFilter(filterOf(element));
}

void TextFieldQB::dispose() {
    if (filter()) {
        filter()->dispose();
        // Cleared so that a second dispose finds no filter to release.
        setFilter(nullptr);
    }
    platform::TextField::dispose();
}
