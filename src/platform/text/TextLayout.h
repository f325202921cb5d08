#pragma once
// Lays a text out in a bitmap font inside a field: explicit line breaks, word wrap
// within the width, kerning, alignment, shrink-to-fit and growing the field to
// its text. Pure: no display objects, so it can be measured and tested alone.
#include <string_view>
#include <vector>

#include "platform/geom/Rect.h"
#include "platform/text/BitmapFont.h"

namespace platform {

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Center, Bottom };
enum class AutoSize { None, Horizontal, Vertical, BothDirections };

struct TextFormat {
    float size = -1;  // -1: the font's own size
    HAlign hAlign = HAlign::Center;
    VAlign vAlign = VAlign::Center;
    bool kerning = true;
    bool autoScale = false;  // shrink the size until the text fits the field
    AutoSize autoSize = AutoSize::None;
    float leading = 0;  // extra space between lines, in field units
};

struct PlacedGlyph {
    char32_t id = 0;
    int page = 0;
    Rect rect;  // in field coordinates
};

struct TextLayout {
    std::vector<PlacedGlyph> glyphs;
    Rect textBounds;  // the drawn lines; height 0 for an empty text
    float width = 0;  // the field's size after auto-size
    float height = 0;
    float size = 0;  // the size used, after auto-scale
    int lineCount = 0;
};

// Sizes read from content (a font's size and line height, a style's text size) must be
// finite, above zero and at most this: far beyond any text a screen can show, and small
// enough that the arithmetic of a layout stays exact.
constexpr float MAX_TEXT_SIZE = 4096;

bool isUsableTextSize(float size);
// `size` when it is usable; otherwise `fallback`, with a log line naming `source` (the
// file and what in it gave the size) and the value refused.
float usableTextSize(float size, float fallback, std::string_view source);

TextLayout layoutText(const BitmapFont& font, std::string_view text, float width, float height,
                      const TextFormat& format);

}  // namespace platform
