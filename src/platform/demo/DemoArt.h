#pragma once
// Pictures drawn in code for the demo scene, the renderer's tests and its
// benchmark: no files needed, the same bytes on every run.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/render/Texture.h"

namespace platform::demo {

// A 256x256 atlas of 16 shapes in 64x64 cells (discs, rings, diamonds, rounded
// squares), tinted from a palette chosen by `variant`, with soft edges.
std::shared_ptr<Texture> spriteAtlas(int variant);
// The 16 cells of an atlas as sub-textures, row by row.
std::vector<std::shared_ptr<Texture>> atlasCells(const std::shared_ptr<Texture>& atlas);
// A vertical gradient from `top` to `bottom` (0xRRGGBB), opaque.
std::shared_ptr<Texture> gradient(int width, int height, std::uint32_t top, std::uint32_t bottom);
// A checkerboard of two colours in `cell`-pixel squares, opaque.
std::shared_ptr<Texture> checker(int width, int height, int cell, std::uint32_t a, std::uint32_t b);

}  // namespace platform::demo
