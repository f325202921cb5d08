#pragma once
// Picture decoding for the asset store and the library loader (any thread).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class Texture;

struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // premultiplied, top row first
};

// The largest atlas the tools write is 4096 a side; nothing the game shows is larger.
constexpr std::uint32_t MAX_IMAGE_SIDE = 4096;
constexpr std::uint64_t MAX_IMAGE_PIXELS = std::uint64_t(MAX_IMAGE_SIDE) * MAX_IMAGE_SIDE;

// PNG to premultiplied RGBA; false with a reason. Anything else is refused unread, and
// pictures beyond the limits above are refused from their header, before any memory is taken.
bool decodeImage(const std::uint8_t* bytes, std::size_t size, DecodedImage& out, std::string& error);
// A root texture of the decoded picture at `scale` pixels per point.
std::shared_ptr<Texture> textureFromImage(DecodedImage image, float scale = 1.0f);

}  // namespace platform
