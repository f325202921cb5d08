#pragma once
// Plain value types of the GPU layer.
#include <cmath>
#include <cstdint>

#include "platform/geom/Rect.h"

namespace platform::gpu {

// x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    Point apply(float x, float y) const { return {a * x + c * y + tx, b * x + d * y + ty}; }
    // this after other: first other, then this.
    Affine operator*(const Affine& o) const {
        return {a * o.a + c * o.b,        b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d,        a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    static Affine translation(float x, float y) { return {1, 0, 0, 1, x, y}; }
    static Affine scaling(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
    // Maps only along the axes (with any scale or mirror), so a rectangle stays one.
    bool isAxisAligned() const { return std::fabs(b) < 1e-6f && std::fabs(c) < 1e-6f; }
};

enum class Blend { Normal, Add, Multiply, Screen, None };

// Premultiplied colour multiplier of a quad: tint times alpha.
struct Rgba {
    float r = 1, g = 1, b = 1, a = 1;
    static Rgba fromTint(std::uint32_t rgb, float alpha) {
        return {float((rgb >> 16) & 255) / 255.f * alpha, float((rgb >> 8) & 255) / 255.f * alpha,
                float(rgb & 255) / 255.f * alpha, alpha};
    }
};

// Texture coordinates of a quad's corners (top-left, top-right, bottom-left, bottom-right).
struct UvRect {
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
};

}  // namespace platform::gpu
