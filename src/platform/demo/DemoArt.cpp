/*
 * Computes each picture pixel by pixel into a row-major RGBA byte buffer and moves that buffer
 * into a Texture. Atlas shapes come from signed distances, so one number per pixel decides the
 * fill, the dark rim and the soft edge. The pixel writer multiplies colour by alpha before storing
 * it. Painter and cell cutter both assume 4 by 4 cells of 64 pixels, so they must change together.
 */
#include "platform/demo/DemoArt.h"

#include <algorithm>
#include <cmath>

namespace platform::demo {
namespace {

const std::uint32_t kPalettes[2][4] = {
    {0xE4572E, 0x29335C, 0xF3A712, 0x669BBC},
    {0x8CB369, 0xBC4B51, 0x5B8E7D, 0xF4E285},
};

// Stores premultiplied colour: 0xFF8000 at alpha 0.5 becomes the bytes 128, 64, 0, 128. x and y
// must lie inside the buffer.
void put(std::vector<std::uint8_t>& px, int w, int x, int y, std::uint32_t rgb, float alpha) {
    alpha = std::clamp(alpha, 0.0f, 1.0f);
    auto* p = &px[(std::size_t(y) * w + x) * 4];
    p[0] = std::uint8_t(std::lround(((rgb >> 16) & 255) * alpha));
    p[1] = std::uint8_t(std::lround(((rgb >> 8) & 255) * alpha));
    p[2] = std::uint8_t(std::lround((rgb & 255) * alpha));
    p[3] = std::uint8_t(std::lround(255 * alpha));
}

// Signed distance (negative inside) of the shape `kind` at a point relative to the cell centre.
float shapeDistance(int kind, float x, float y) {
    switch (kind % 4) {
        case 0: return std::sqrt(x * x + y * y) - 26;
        case 1: return std::fabs(std::sqrt(x * x + y * y) - 20) - 7;
        // The factor is 1/sqrt(2): it turns the excess of |x| + |y| into the distance at right
        // angles to the slanted side.
        case 2: return (std::fabs(x) + std::fabs(y) - 28) * 0.7071f;
        default: {
            // A box of half size 18 grown by a radius of 8, so its flat sides lie 26 from the
            // centre, like the disc's edge.
            float qx = std::fabs(x) - 18, qy = std::fabs(y) - 18;
            float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
            return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - 8;
        }
    }
}

}  // namespace

std::shared_ptr<Texture> spriteAtlas(int variant) {
    const int w = 256, h = 256;
    std::vector<std::uint8_t> px(std::size_t(w) * h * 4, 0);
    const auto& pal = kPalettes[variant & 1];
    for (int cell = 0; cell < 16; ++cell) {
        int cx = (cell % 4) * 64, cy = (cell / 4) * 64;
        // Adding the row number shifts the palette: cell 0 takes colour 0, but cell 4 right below
        // it takes colour 1.
        std::uint32_t rgb = pal[(cell + cell / 4) % 4];
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                float d = shapeDistance(cell + variant, x - 31.5f, y - 31.5f);
                // A darker rim one unit inside the edge keeps shapes readable on any ground.
                float cover = 0.5f - d;
                // Skipped pixels keep the buffer's zero fill and stay transparent.
                if (cover <= 0) continue;
                // The mask drops the bit that the shift carries over from the neighbouring
                // channel.
                std::uint32_t c = d > -3 ? ((rgb >> 1) & 0x7F7F7F) : rgb;
                put(px, w, cx + x, cy + y, c, cover);
            }
    }
    return Texture::fromPixels(w, h, std::move(px));
}

std::vector<std::shared_ptr<Texture>> atlasCells(const std::shared_ptr<Texture>& atlas) {
    std::vector<std::shared_ptr<Texture>> cells;
    for (int cell = 0; cell < 16; ++cell)
        cells.push_back(Texture::fromRegion(atlas, Rect{float(cell % 4) * 64, float(cell / 4) * 64, 64, 64}));
    return cells;
}

std::shared_ptr<Texture> gradient(int width, int height, std::uint32_t top, std::uint32_t bottom) {
    std::vector<std::uint8_t> px(std::size_t(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        // A single row would divide by zero; it takes the top colour.
        float t = height > 1 ? float(y) / float(height - 1) : 0;
        std::uint32_t rgb = 0;
        for (int shift : {16, 8, 0}) {
            float a = float((top >> shift) & 255), b = float((bottom >> shift) & 255);
            rgb |= std::uint32_t(std::lround(a + (b - a) * t)) << shift;
        }
        for (int x = 0; x < width; ++x) put(px, width, x, y, rgb, 1);
    }
    return Texture::fromPixels(width, height, std::move(px));
}

std::shared_ptr<Texture> checker(int width, int height, int cell, std::uint32_t a, std::uint32_t b) {
    std::vector<std::uint8_t> px(std::size_t(width) * height * 4);
    // Keeps the divisions below from dividing by zero.
    cell = std::max(1, cell);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) put(px, width, x, y, ((x / cell + y / cell) & 1) ? b : a, 1);
    return Texture::fromPixels(width, height, std::move(px));
}

}  // namespace platform::demo
