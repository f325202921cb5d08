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

// PNG (or another format the decoder knows) to premultiplied RGBA; false with a reason.
bool decodeImage(const std::uint8_t* bytes, std::size_t size, DecodedImage& out, std::string& error);
// A root texture of the decoded picture at `scale` pixels per point.
std::shared_ptr<Texture> textureFromImage(DecodedImage image, float scale = 1.0f);

}  // namespace platform
