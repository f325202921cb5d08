// The built-in small font: the printable ASCII range, drawn from a compact
// segment font at two pixels per unit, so it needs no asset to exist.
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/text/BitmapFont.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_easy_font.h>
#pragma GCC diagnostic pop

namespace platform {

// Draws each character with stb_easy_font into its own cell of one RGBA page, and fills a
// descriptor to match. Cells run 16 to a row in character order: A is 65, so index 33, which lands
// in column 1 of row 2. Characters outside 32 to 126 get no glyph.
std::shared_ptr<BitmapFont> BitmapFont::createMiniFont() {
    constexpr int UNIT = 2;        // pixels per segment unit
    constexpr int CELL_UNITS = 12; // tall enough for descenders
    constexpr int PAD = 1;
    constexpr int COLUMNS = 16;
    // Must match the 16-byte vertex that stb_easy_font writes: three floats, then four colour
    // bytes.
    struct Vertex {
        float x, y, z;
        unsigned char c[4];
    };

    // The widest advance sets the width of all cells, so it has to be known before the page is
    // sized.
    int maxAdvance = 0;
    for (int c = 32; c < 127; ++c) {
        char s[2] = {char(c), 0};
        maxAdvance = std::max(maxAdvance, stb_easy_font_width(s));
    }
    const int cellW = maxAdvance * UNIT + 2 * PAD;
    const int cellH = CELL_UNITS * UNIT + 2 * PAD;
    const int count = 127 - 32;
    // Rounds up so that a partly filled last row counts: 95 characters need (95 + 15) / 16 = 6
    // rows.
    const int rows = (count + COLUMNS - 1) / COLUMNS;
    const int pageW = COLUMNS * cellW;
    const int pageH = rows * cellH;
    // Starts fully transparent; only the strokes drawn below become visible.
    std::vector<std::uint8_t> rgba(std::size_t(pageW) * std::size_t(pageH) * 4, 0);

    BitmapFontDescriptor d;
    d.face = FontRegistry::MINI;
    d.size = float(CELL_UNITS * UNIT);
    d.lineHeight = float(CELL_UNITS * UNIT);
    d.base = float(8 * UNIT);
    d.scaleW = pageW;
    d.scaleH = pageH;
    d.pageFiles = {"minifont"};

    // Four vertices make a quad, so this holds 250 quads, and it is reused for each character.
    std::vector<Vertex> quads(1000);
    unsigned char white[4] = {255, 255, 255, 255};
    for (int i = 0; i < count; ++i) {
        int c = 32 + i;
        char s[2] = {char(c), 0};
        int cellX = (i % COLUMNS) * cellW;
        int cellY = (i / COLUMNS) * cellH;
        int n = stb_easy_font_print(0, 0, s, white, quads.data(), int(quads.size() * sizeof(Vertex)));
        for (int q = 0; q < n; ++q) {
            const Vertex* v = &quads[std::size_t(q) * 4];
            // Taking the extremes of the four corners gives the rectangle whatever order the
            // vertices come in.
            float x0 = std::min({v[0].x, v[1].x, v[2].x, v[3].x}), x1 = std::max({v[0].x, v[1].x, v[2].x, v[3].x});
            float y0 = std::min({v[0].y, v[1].y, v[2].y, v[3].y}), y1 = std::max({v[0].y, v[1].y, v[2].y, v[3].y});
            int px0 = cellX + PAD + int(std::lround(x0 * UNIT)), px1 = cellX + PAD + int(std::lround(x1 * UNIT));
            int py0 = cellY + PAD + int(std::lround(y0 * UNIT)), py1 = cellY + PAD + int(std::lround(y1 * UNIT));
            // Clipped to the cell, so a stroke can neither mark a neighbouring glyph nor write
            // outside the page. All four bytes become 255, opaque white, which an image colour can
            // then tint.
            for (int y = std::max(py0, cellY); y < std::min(py1, cellY + cellH); ++y)
                for (int x = std::max(px0, cellX); x < std::min(px1, cellX + cellW); ++x)
                    std::fill_n(&rgba[(std::size_t(y) * std::size_t(pageW) + std::size_t(x)) * 4], 4, 255);
        }
        BitmapGlyph g;
        g.id = char32_t(c);
        g.source = Rect{float(cellX), float(cellY), float(cellW), float(cellH)};
        // Cancels the padding inside the cell: strokes start one pixel in, and the offset of -1
        // puts them back at the pen position.
        g.xOffset = -PAD;
        g.yOffset = -PAD;
        g.xAdvance = float(stb_easy_font_width(s) * UNIT);
        d.glyphs[g.id] = g;
    }
    auto page = Texture::fromPixels(pageW, pageH, std::move(rgba));
    return std::make_shared<BitmapFont>(std::move(d), std::vector<std::shared_ptr<Texture>>{page});
}

}  // namespace platform
