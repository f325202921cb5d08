/*
 * Draws shapes and text into a float canvas and converts it to 8-bit RGBA. A shape is a distance
 * function, negative inside and positive outside, which fill and stroke turn into a yes-or-no test
 * for sampling. Text comes from FreeType as ready coverage. Both ways end in blendPixel, which
 * lays each colour over what is there, so the order of calls decides what lies on top.
 */
#include "Canvas.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>

#include "platform/text/Utf8.h"

namespace qflibgen {

Color Paint::at(float x, float y) const {
    if (!gradient) return from;
    float dx = x1 - x0, dy = y1 - y0;
    float len2 = dx * dx + dy * dy;
    // Projects the point onto the line from start to end: with x from 0 to 10, x = 2.5 gives 0.25.
    // Points beyond the ends take the end colours, and a line without length gives `from`.
    float t = len2 > 0 ? ((x - x0) * dx + (y - y0) * dy) / len2 : 0;
    t = std::clamp(t, 0.0f, 1.0f);
    return Color{from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
                 from.a + (to.a - from.a) * t};
}

Canvas::Canvas(int width, int height) : width_(width), height_(height), premul_(std::size_t(width) * height * 4, 0.0f) {}

void Canvas::blendPixel(int x, int y, float coverage, const Color& c) {
    // The only clipping for text, so callers may pass pixels off the canvas.
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || coverage <= 0) return;
    float a = c.a * std::min(coverage, 1.0f);
    float* p = &premul_[(std::size_t(y) * width_ + x) * 4];
    // Stored colours are already multiplied by alpha. Half-covered opaque white on an empty pixel
    // gives 0.5 in all four values; a second layer gives 0.75.
    p[0] = c.r * a + p[0] * (1 - a);
    p[1] = c.g * a + p[1] * (1 - a);
    p[2] = c.b * a + p[2] * (1 - a);
    p[3] = a + p[3] * (1 - a);
}

// Tests 16 points per pixel, in a 4 by 4 grid; 8 hits give a coverage of 0.5. The box must enclose
// the shape, as nothing is drawn more than about a pixel beyond it.
void Canvas::sample(const std::function<bool(float, float)>& inside, const Paint& paint, float minX, float minY,
                    float maxX, float maxY) {
    int x0 = std::max(0, int(std::floor(minX)) - 1), y0 = std::max(0, int(std::floor(minY)) - 1);
    int x1 = std::min(width_, int(std::ceil(maxX)) + 1), y1 = std::min(height_, int(std::ceil(maxY)) + 1);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            int hits = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx)
                    if (inside(x + (sx + 0.5f) / 4, y + (sy + 0.5f) / 4)) ++hits;
            if (hits) blendPixel(x, y, hits / 16.0f, paint.at(x + 0.5f, y + 0.5f));
        }
}

void Canvas::fill(const Distance& d, const Paint& paint, float minX, float minY, float maxX, float maxY) {
    sample([&](float x, float y) { return d(x, y) <= 0; }, paint, minX, minY, maxX, maxY);
}

// The line lies half on each side of the outline, so the box grows by that half.
void Canvas::stroke(const Distance& d, float lineWidth, const Paint& paint, float minX, float minY, float maxX,
                    float maxY) {
    float h = lineWidth / 2;
    sample([&](float x, float y) { return std::fabs(d(x, y)) <= h; }, paint, minX - h, minY - h, maxX + h, maxY + h);
}

void Canvas::blendCoverage(int x, int y, int w, int h, const std::uint8_t* coverage, int pitch, const Paint& paint) {
    for (int row = 0; row < h; ++row)
        for (int col = 0; col < w; ++col) {
            // `pitch` is the step between rows and may exceed `w`.
            std::uint8_t c = coverage[row * pitch + col];
            if (c) blendPixel(x + col, y + row, c / 255.0f, paint.at(x + col + 0.5f, y + row + 0.5f));
        }
}

std::vector<std::uint8_t> Canvas::toRgba() const {
    std::vector<std::uint8_t> out(premul_.size());
    for (std::size_t i = 0; i < premul_.size(); i += 4) {
        float a = premul_[i + 3];
        for (int c = 0; c < 3; ++c) {
            // Divides the alpha back out; an empty pixel becomes transparent black.
            float v = a > 0 ? premul_[i + c] / a : 0;
            out[i + c] = std::uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
        }
        out[i + 3] = std::uint8_t(std::lround(std::clamp(a, 0.0f, 1.0f) * 255));
    }
    return out;
}

// Measures from a core shrunk by the radius, then takes the radius off. For a 10 by 10 square with
// radius 2, the centre gives -5 and the corner point 0.83, so the corner is cut round.
float rectDistance(float x, float y, float rx, float ry, float rw, float rh, float radius) {
    float hw = rw / 2, hh = rh / 2;
    radius = std::clamp(radius, 0.0f, std::min(hw, hh));
    float qx = std::fabs(x - (rx + hw)) - (hw - radius);
    float qy = std::fabs(y - (ry + hh)) - (hh - radius);
    float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - radius;
}

float ellipseDistance(float x, float y, float cx, float cy, float rx, float ry) {
    // So far away that the shape is not filled.
    if (rx <= 0 || ry <= 0) return 1e9f;
    float nx = (x - cx) / rx, ny = (y - cy) / ry;
    // Distance in the unit circle scaled back by the smaller radius: close enough for outlines.
    return (std::sqrt(nx * nx + ny * ny) - 1) * std::min(rx, ry);
}

// `pts` holds x, y pairs, and the last point joins the first. Crossings decide the side by the
// even-odd rule; the nearest edge gives the distance.
float polygonDistance(float x, float y, const std::vector<float>& pts) {
    std::size_t n = pts.size() / 2;
    if (n < 2) return 1e9f;
    bool inside = false;
    float best = 1e9f;
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        float xi = pts[2 * i], yi = pts[2 * i + 1], xj = pts[2 * j], yj = pts[2 * j + 1];
        // The first test passes only edges with ends on different sides of `y`, so the division is
        // never by zero and a shared corner is not counted twice.
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
        float ex = xj - xi, ey = yj - yi;
        float len2 = ex * ex + ey * ey;
        float t = len2 > 0 ? std::clamp(((x - xi) * ex + (y - yi) * ey) / len2, 0.0f, 1.0f) : 0;
        float dx = x - (xi + t * ex), dy = y - (yi + t * ey);
        best = std::min(best, std::sqrt(dx * dx + dy * dy));
    }
    return inside ? -best : best;
}

// `x` is where the pen starts and `y` is the baseline. Each call opens and closes its own FreeType
// library and face.
bool drawText(Canvas& canvas, const std::string& fontPath, float pixelSize, float x, float y, const std::string& text,
              const Paint& paint, std::string& error) {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib)) {
        error = "cannot start the font engine";
        return false;
    }
    FT_Face face = nullptr;
    if (FT_New_Face(lib, fontPath.c_str(), 0, &face)) {
        FT_Done_FreeType(lib);
        error = "cannot open font \"" + fontPath + "\"";
        return false;
    }
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(std::max(1.0f, std::round(pixelSize))));
    float pen = x;
    FT_UInt previous = 0;
    for (char32_t cp : platform::utf8::decode(text)) {
        FT_UInt glyph = FT_Get_Char_Index(face, cp);
        if (previous && glyph && FT_HAS_KERNING(face)) {
            // The pen keeps its fractions and is rounded only for drawing, so rounding errors do
            // not add up along the text.
            FT_Vector k;
            if (!FT_Get_Kerning(face, previous, glyph, FT_KERNING_DEFAULT, &k)) pen += k.x / 64.0f;
        }
        // A glyph that fails to load is passed over without moving the pen.
        if (FT_Load_Glyph(face, glyph, FT_LOAD_RENDER)) continue;
        FT_GlyphSlot g = face->glyph;
        // `bitmap_top` counts upwards from the baseline while canvas rows run down, hence the
        // minus.
        canvas.blendCoverage(int(std::lround(pen)) + g->bitmap_left, int(std::lround(y)) - g->bitmap_top,
                             int(g->bitmap.width), int(g->bitmap.rows), g->bitmap.buffer, g->bitmap.pitch, paint);
        pen += g->advance.x / 64.0f;
        previous = glyph;
    }
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
    return true;
}

}  // namespace qflibgen
