#include "platform/assets/ImageDecode.h"

#include <stb_image.h>

#include <climits>

#include "platform/render/Texture.h"

namespace platform {
namespace {

// Rounded c*a/255.
std::uint8_t premultiplied(unsigned c, unsigned a) {
    unsigned v = c * a + 128;
    return std::uint8_t((v + (v >> 8)) >> 8);
}

}  // namespace

bool decodeImage(const std::uint8_t* bytes, std::size_t size, DecodedImage& out, std::string& error) {
    if (size > std::size_t(INT_MAX)) {
        error = "picture too large";
        return false;
    }
    int w = 0, h = 0, channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(bytes, int(size), &w, &h, &channels, 4);
    if (!pixels) {
        const char* why = stbi_failure_reason();
        error = std::string("cannot decode picture: ") + (why ? why : "unknown reason");
        return false;
    }
    out.width = w;
    out.height = h;
    // Copy and premultiply in one pass: on 2048x2048 atlases a second pass is measurable.
    const std::size_t n = std::size_t(w) * h * 4;
    out.rgba.resize(n);
    std::uint8_t* dst = out.rgba.data();
    for (std::size_t i = 0; i < n; i += 4) {
        unsigned a = pixels[i + 3];
        if (a == 255) {
            dst[i] = pixels[i], dst[i + 1] = pixels[i + 1], dst[i + 2] = pixels[i + 2], dst[i + 3] = 255;
            continue;
        }
        for (int c = 0; c < 3; ++c) dst[i + c] = premultiplied(pixels[i + c], a);
        dst[i + 3] = std::uint8_t(a);
    }
    stbi_image_free(pixels);
    return true;
}

std::shared_ptr<Texture> textureFromImage(DecodedImage image, float scale) {
    return Texture::fromPixels(image.width, image.height, std::move(image.rgba), scale);
}

}  // namespace platform
