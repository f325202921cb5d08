#include "platform/assets/ImageDecode.h"

#include <stb_image.h>

#include <climits>

#include "platform/render/Texture.h"

namespace platform {

void premultiplyAlpha(std::vector<std::uint8_t>& rgba) {
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
        unsigned a = rgba[i + 3];
        if (a == 255) continue;
        // Rounded x*a/255.
        for (int c = 0; c < 3; ++c) {
            unsigned v = rgba[i + c] * a + 128;
            rgba[i + c] = std::uint8_t((v + (v >> 8)) >> 8);
        }
    }
}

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
    out.rgba.assign(pixels, pixels + std::size_t(w) * h * 4);
    stbi_image_free(pixels);
    premultiplyAlpha(out.rgba);
    return true;
}

std::shared_ptr<Texture> textureFromImage(DecodedImage image, float scale) {
    return Texture::fromPixels(image.width, image.height, std::move(image.rgba), scale);
}

}  // namespace platform
