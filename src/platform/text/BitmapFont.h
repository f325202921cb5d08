#pragma once
// Bitmap fonts: the XML form of the common bitmap-font descriptor (info, common,
// pages, chars, kernings) plus the page textures, and the registry text fields
// look fonts up in by key.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/geom/Rect.h"

namespace pugi {
class xml_document;
}

#include "platform/render/Texture.h"

namespace platform {

struct BitmapGlyph {
    char32_t id = 0;
    Rect source;  // rectangle on the page, in pixels of the page
    float xOffset = 0;
    float yOffset = 0;
    float xAdvance = 0;
    int page = 0;
};

// What a descriptor says, before any texture is attached.
struct BitmapFontDescriptor {
    std::string face;
    float size = 0;  // native size (the descriptor may write it negative)
    float lineHeight = 0;
    float base = 0;
    int scaleW = 0;
    int scaleH = 0;
    std::vector<std::string> pageFiles;
    std::unordered_map<char32_t, BitmapGlyph> glyphs;
    std::map<std::pair<char32_t, char32_t>, float> kernings;

    // Nullopt (and a reason in `error`) when the text is not such a descriptor. A size or
    // line height no text can use is replaced by the other, with a log line naming `source`.
    static std::optional<BitmapFontDescriptor> parse(std::string_view xml, std::string* error = nullptr,
                                                     std::string_view source = {});
    // The same from a parsed document (its <font> root).
    static std::optional<BitmapFontDescriptor> parse(const pugi::xml_document& doc, std::string* error = nullptr,
                                                     std::string_view source = {});
    // The descriptor as XML, in the same form parse reads.
    std::string toXml() const;
};

class BitmapFont {
public:
    // `pages[i]` is the texture of page i: a root texture or a region of an atlas; glyph
    // rectangles are taken relative to it.
    BitmapFont(BitmapFontDescriptor descriptor, std::vector<std::shared_ptr<Texture>> pages);

    // The name a text field resolves: the descriptor's face until the font is
    // registered, then the key it is registered under.
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }

    float size() const { return d_.size; }
    float lineHeight() const { return d_.lineHeight; }
    void setLineHeight(float height) { d_.lineHeight = height; }
    float baseline() const { return d_.base; }
    const BitmapFontDescriptor& descriptor() const { return d_; }

    const BitmapGlyph* glyph(char32_t id) const;
    float kerning(char32_t first, char32_t second) const;
    // Texture of one glyph (a region of its page); null for a glyph without pixels.
    std::shared_ptr<Texture> glyphTexture(char32_t id) const;
    std::shared_ptr<Texture> pageTexture(int page) const;
    int pageCount() const { return int(pages_.size()); }

    // Logs once per missing character, so a content author sees what the font lacks.
    void reportMissing(char32_t id) const;

    // The built-in small font (ASCII), made once.
    static std::shared_ptr<BitmapFont> createMiniFont();

private:
    BitmapFontDescriptor d_;
    std::string name_;
    std::vector<std::shared_ptr<Texture>> pages_;
    mutable std::unordered_map<char32_t, std::shared_ptr<Texture>> glyphTextures_;
    mutable std::unordered_map<char32_t, bool> missingReported_;
};

// Fonts by key. Registering names the font after its key.
class FontRegistry {
public:
    static constexpr const char* MINI = "minifont";

    static void registerFont(std::shared_ptr<BitmapFont> font, const std::string& key);
    // Takes the font out without disposing it; returns it (null when none was there).
    static std::shared_ptr<BitmapFont> unregisterFont(const std::string& key);
    static std::shared_ptr<BitmapFont> get(const std::string& key);
    static bool has(const std::string& key) { return get(key) != nullptr; }
    // Registers the built-in font under "minifont" (again, when asked twice).
    static void registerMiniFont();
    static void clear();

    FontRegistry() = delete;
};

}  // namespace platform
