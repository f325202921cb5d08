#pragma once
// CPU drawing of the simple primitives library pictures are made of. Shapes are
// described by a signed distance (negative inside) and sampled 4x4 per pixel, so
// fills and outlines come out anti-aliased and identical on every run.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace qflibgen {

struct Color {
    float r = 0, g = 0, b = 0, a = 1;  // straight alpha, 0..1
};

// A colour or a linear gradient between two points.
struct Paint {
    Color from;
    Color to;
    bool gradient = false;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    Color at(float x, float y) const;
};

class Canvas {
public:
    using Distance = std::function<float(float x, float y)>;

    Canvas(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }

    // Source-over of a coverage-weighted paint where the distance is <= 0 (fill)
    // or within half the line width of 0 (stroke).
    void fill(const Distance& d, const Paint& paint, float minX, float minY, float maxX, float maxY);
    void stroke(const Distance& d, float lineWidth, const Paint& paint, float minX, float minY, float maxX, float maxY);
    // Coverage 0..1 from a glyph bitmap, placed with its top-left at (x, y).
    void blendCoverage(int x, int y, int w, int h, const std::uint8_t* coverage, int pitch, const Paint& paint);

    // Straight-alpha RGBA bytes.
    std::vector<std::uint8_t> toRgba() const;

private:
    void blendPixel(int x, int y, float coverage, const Color& c);
    void sample(const std::function<bool(float, float)>& inside, const Paint& paint, float minX, float minY, float maxX,
                float maxY);
    int width_;
    int height_;
    std::vector<float> premul_;  // premultiplied RGBA floats
};

float rectDistance(float x, float y, float rx, float ry, float rw, float rh, float radius);
float ellipseDistance(float x, float y, float cx, float cy, float rx, float ry);
float polygonDistance(float x, float y, const std::vector<float>& points);

// Draws UTF-8 text with its baseline starting at (x, y); false with a reason.
bool drawText(Canvas& canvas, const std::string& fontPath, float pixelSize, float x, float y, const std::string& text,
              const Paint& paint, std::string& error);

}  // namespace qflibgen
