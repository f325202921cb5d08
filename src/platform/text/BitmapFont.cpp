/*
 * Turns a font descriptor in XML into tables of glyphs, kernings and page names, writes such
 * tables back as XML, and answers lookups in them while text is laid out and drawn. The text form
 * of parse loads the document and hands it to the other form, which checks sizes and page ids; a
 * BitmapFont then joins the result to its page textures. Glyph textures are cut from the pages on
 * first request and cached in the font. Fonts are shared by key through one map for the whole
 * process, and a holder of a font keeps it alive after the map drops it.
 */
#include "platform/text/BitmapFont.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "platform/text/TextLayout.h"
#include "platform/text/Utf8.h"
#include "platform/util/Log.h"

namespace platform {

namespace {

std::string fmt(float v) {
    std::ostringstream o;
    o << v;
    return o.str();
}

// One pass over the input, so the ampersand of an entity just written is not escaped again. The
// bytes of multi-byte UTF-8 characters match no case and pass through unchanged.
std::string escapeAttr(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

}  // namespace

std::optional<BitmapFontDescriptor> BitmapFontDescriptor::parse(std::string_view xml, std::string* error,
                                                                std::string_view source) {
    auto fail = [&](const std::string& why) -> std::optional<BitmapFontDescriptor> {
        if (error) *error = why;
        return std::nullopt;
    };
    pugi::xml_document doc;
    auto res = doc.load_buffer(xml.data(), xml.size());
    if (!res) return fail(std::string("not XML: ") + res.description());
    return parse(doc, error, source);
}

std::optional<BitmapFontDescriptor> BitmapFontDescriptor::parse(const pugi::xml_document& doc, std::string* error,
                                                                std::string_view source) {
    auto fail = [&](const std::string& why) -> std::optional<BitmapFontDescriptor> {
        if (error) *error = why;
        return std::nullopt;
    };
    pugi::xml_node font = doc.child("font");
    if (!font) return fail("no <font> root");
    pugi::xml_node common = font.child("common");
    if (!common) return fail("no <common> element");

    BitmapFontDescriptor d;
    pugi::xml_node info = font.child("info");
    d.face = info.attribute("face").as_string();
    // An absent size reads as 0 and takes the line height further down; a size of -32 becomes 32.
    d.size = std::fabs(info.attribute("size").as_float());
    d.lineHeight = common.attribute("lineHeight").as_float();
    d.base = common.attribute("base").as_float();
    d.scaleW = common.attribute("scaleW").as_int();
    d.scaleH = common.attribute("scaleH").as_int();
    // Stands before the usable-size check, so a line height of zero or below is refused even when
    // the size could replace it. Only one that is too large or not finite gets a replacement.
    if (d.lineHeight <= 0) return fail("lineHeight missing or not positive");
    // A wild size would make every text of the font unreadable, and layouts at it endless:
    // one of the two stands in for the other, and a font with neither usable is refused.
    const std::string where = source.empty() ? "Font descriptor" : "Font descriptor \"" + std::string(source) + "\"";
    if (!isUsableTextSize(d.lineHeight)) {
        if (!isUsableTextSize(d.size))
            return fail(std::string("lineHeight \"") + common.attribute("lineHeight").as_string() +
                        "\" is not a usable size and no size stands in for it");
        d.lineHeight = usableTextSize(d.lineHeight, d.size, where + " lineHeight");
    }
    // An absent size takes the line height without a log line. The line height is usable by this
    // point, which matters because usableTextSize returns its fallback unchecked.
    if (d.size == 0) d.size = d.lineHeight;
    else d.size = usableTextSize(d.size, d.lineHeight, where + " size");

    for (pugi::xml_node p : font.child("pages").children("page")) {
        // A font has a handful of pages; a wild id must not size the page list.
        constexpr int MAX_PAGES = 256;
        int pageId = p.attribute("id").as_int();
        if (pageId < 0 || pageId >= MAX_PAGES) return fail("page id " + std::to_string(pageId) + " out of range");
        auto id = std::size_t(pageId);
        // Ids may come in any order and with gaps: ids 0 and 2 give three entries, with an empty
        // name at 1. A repeated id keeps the last file.
        if (d.pageFiles.size() <= id) d.pageFiles.resize(id + 1);
        d.pageFiles[id] = p.attribute("file").as_string();
    }
    for (pugi::xml_node c : font.child("chars").children("char")) {
        BitmapGlyph g;
        g.id = char32_t(c.attribute("id").as_uint());
        g.source = Rect{c.attribute("x").as_float(), c.attribute("y").as_float(), c.attribute("width").as_float(),
                        c.attribute("height").as_float()};
        g.xOffset = c.attribute("xoffset").as_float();
        g.yOffset = c.attribute("yoffset").as_float();
        g.xAdvance = c.attribute("xadvance").as_float();
        g.page = c.attribute("page").as_int();
        // A repeated id replaces the earlier glyph. The page number is not compared with the page
        // list here; pageTexture answers null for one out of range.
        d.glyphs[g.id] = g;
    }
    for (pugi::xml_node k : font.child("kernings").children("kerning")) {
        // The pair is ordered: an amount for A before V does not apply to V before A.
        d.kernings[{char32_t(k.attribute("first").as_uint()), char32_t(k.attribute("second").as_uint())}] =
            k.attribute("amount").as_float();
    }
    return d;
}

std::string BitmapFontDescriptor::toXml() const {
    std::ostringstream o;
    o << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<font>\n";
    o << "  <info face=\"" << escapeAttr(face) << "\" size=\"" << fmt(size)
      << "\" bold=\"0\" italic=\"0\" charset=\"\" unicode=\"1\" stretchH=\"100\" smooth=\"1\" aa=\"1\""
         " padding=\"0,0,0,0\" spacing=\"1,1\"/>\n";
    o << "  <common lineHeight=\"" << fmt(lineHeight) << "\" base=\"" << fmt(base) << "\" scaleW=\"" << scaleW
      << "\" scaleH=\"" << scaleH << "\" pages=\"" << pageFiles.size() << "\" packed=\"0\"/>\n";
    o << "  <pages>\n";
    for (std::size_t i = 0; i < pageFiles.size(); ++i)
        o << "    <page id=\"" << i << "\" file=\"" << escapeAttr(pageFiles[i]) << "\"/>\n";
    o << "  </pages>\n";
    std::vector<const BitmapGlyph*> sorted;
    for (const auto& [id, g] : glyphs) sorted.push_back(&g);
    // The glyph map has no order of its own, so sorting by id is what keeps the written list in a
    // predictable order. The kernings come from an ordered map and need no sorting.
    std::sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->id < b->id; });
    o << "  <chars count=\"" << sorted.size() << "\">\n";
    for (const BitmapGlyph* g : sorted) {
        o << "    <char id=\"" << std::uint32_t(g->id) << "\" x=\"" << fmt(g->source.x) << "\" y=\"" << fmt(g->source.y)
          << "\" width=\"" << fmt(g->source.width) << "\" height=\"" << fmt(g->source.height) << "\" xoffset=\""
          << fmt(g->xOffset) << "\" yoffset=\"" << fmt(g->yOffset) << "\" xadvance=\"" << fmt(g->xAdvance)
          << "\" page=\"" << g->page << "\" chnl=\"15\"/>\n";
    }
    o << "  </chars>\n";
    o << "  <kernings count=\"" << kernings.size() << "\">\n";
    for (const auto& [pair, amount] : kernings)
        o << "    <kerning first=\"" << std::uint32_t(pair.first) << "\" second=\"" << std::uint32_t(pair.second)
          << "\" amount=\"" << fmt(amount) << "\"/>\n";
    o << "  </kernings>\n</font>\n";
    return o.str();
}

// d_ must stay declared before name_ in the class: members are initialised in declaration order,
// and name_ copies the face out of the descriptor just moved in.
BitmapFont::BitmapFont(BitmapFontDescriptor descriptor, std::vector<std::shared_ptr<Texture>> pages)
    : d_(std::move(descriptor)), name_(d_.face), pages_(std::move(pages)) {}

// The result points into the font's own table, so it must not outlive the font.
const BitmapGlyph* BitmapFont::glyph(char32_t id) const {
    auto it = d_.glyphs.find(id);
    return it == d_.glyphs.end() ? nullptr : &it->second;
}

float BitmapFont::kerning(char32_t first, char32_t second) const {
    if (d_.kernings.empty()) return 0;
    auto it = d_.kernings.find({first, second});
    return it == d_.kernings.end() ? 0 : it->second;
}

std::shared_ptr<Texture> BitmapFont::pageTexture(int page) const {
    return page >= 0 && std::size_t(page) < pages_.size() ? pages_[std::size_t(page)] : nullptr;
}

// Null results are cached as well, so a character without a glyph, page or pixels is worked out
// once. The method is const yet writes the cache without a lock, so threads must not share a font
// here unguarded.
std::shared_ptr<Texture> BitmapFont::glyphTexture(char32_t id) const {
    auto cached = glyphTextures_.find(id);
    if (cached != glyphTextures_.end()) return cached->second;
    std::shared_ptr<Texture> tex;
    const BitmapGlyph* g = glyph(id);
    auto page = g ? pageTexture(g->page) : nullptr;
    if (g && page && g->source.width > 0 && g->source.height > 0) {
        // Glyph rectangles are in pixels, while the region is given in the page's scaled units: at
        // scale 2 a glyph at x 40, 20 wide, becomes a region at 20, 10 wide.
        float s = page->scale();
        tex = Texture::fromRegion(page, Rect{g->source.x / s, g->source.y / s, g->source.width / s,
                                             g->source.height / s});
    }
    glyphTextures_[id] = tex;
    return tex;
}

void BitmapFont::reportMissing(char32_t id) const {
    // emplace reports true only for the first insertion of an id, which limits the log to one line
    // per character and font.
    if (missingReported_.emplace(id, true).second) {
        Log::write("Font " + name_ + " has no glyph for U+" + [&] {
            char buf[16];
            // Pads to four digits and lets longer values grow: 0x41 prints as 0041, 0x1F600 as
            // 1F600.
            std::snprintf(buf, sizeof buf, "%04X", unsigned(id));
            return std::string(buf);
        }() + " (" + utf8::encode(id) + ")");
    }
}

namespace {
// Built on first call, so it exists even for code that registers a font during static
// initialisation.
std::map<std::string, std::shared_ptr<BitmapFont>>& registry() {
    static std::map<std::string, std::shared_ptr<BitmapFont>> fonts;
    return fonts;
}
}  // namespace

void FontRegistry::registerFont(std::shared_ptr<BitmapFont> font, const std::string& key) {
    if (!font) return;
    // Must come before the move below empties the pointer. A font registered under two keys bears
    // the later one as its name.
    font->setName(key);
    registry()[key] = std::move(font);
}

std::shared_ptr<BitmapFont> FontRegistry::unregisterFont(const std::string& key) {
    auto& r = registry();
    auto it = r.find(key);
    if (it == r.end()) return nullptr;
    // This copy keeps the font alive when its entry is erased.
    auto font = it->second;
    r.erase(it);
    return font;
}

std::shared_ptr<BitmapFont> FontRegistry::get(const std::string& key) {
    auto& r = registry();
    auto it = r.find(key);
    return it == r.end() ? nullptr : it->second;
}

// Draws a new font on each call and replaces the entry; a text field holding the former one keeps
// it until its next redraw.
void FontRegistry::registerMiniFont() { registerFont(BitmapFont::createMiniFont(), MINI); }

void FontRegistry::clear() { registry().clear(); }

}  // namespace platform
