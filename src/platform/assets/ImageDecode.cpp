#include "platform/assets/ImageDecode.h"

#include <spng.h>

#include <cstring>

#include "platform/render/Texture.h"

namespace platform {
namespace {

constexpr std::uint8_t PNG_SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// Ancillary chunks are kept in memory (compressed text and colour profiles are inflated there):
// no picture of ours needs more than this for them.
constexpr std::size_t MAX_CHUNK_BYTES = std::size_t(1) << 20;
constexpr std::size_t MAX_CHUNK_CACHE_BYTES = std::size_t(4) << 20;

// Rounded c*a/255.
std::uint8_t premultiplied(unsigned c, unsigned a) {
    unsigned v = c * a + 128;
    return std::uint8_t((v + (v >> 8)) >> 8);
}

// In place, while the row just decoded is still in the cache: a second pass over a
// 2048x2048 atlas is measurable.
void premultiplyRow(std::uint8_t* px, std::size_t bytes) {
    for (std::size_t i = 0; i < bytes; i += 4) {
        unsigned a = px[i + 3];
        if (a == 255) continue;
        for (int c = 0; c < 3; ++c) px[i + c] = premultiplied(px[i + c], a);
    }
}

struct ContextFree {
    void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};

}  // namespace

bool decodeImage(const std::uint8_t* bytes, std::size_t size, DecodedImage& out, std::string& error) {
    // Only PNG is read: whatever else a file holds never reaches a decoder.
    if (size < sizeof PNG_SIGNATURE || std::memcmp(bytes, PNG_SIGNATURE, sizeof PNG_SIGNATURE) != 0) {
        error = "cannot decode picture: not a PNG (no PNG signature)";
        return false;
    }
    std::unique_ptr<spng_ctx, ContextFree> ctx(spng_ctx_new(0));
    if (!ctx) {
        error = "cannot decode picture: out of memory";
        return false;
    }
    auto failed = [&](int code) {
        error = std::string("cannot decode picture: ") + spng_strerror(code);
        return false;
    };
    int rc = spng_set_image_limits(ctx.get(), MAX_IMAGE_SIDE, MAX_IMAGE_SIDE);
    if (!rc) rc = spng_set_chunk_limits(ctx.get(), MAX_CHUNK_BYTES, MAX_CHUNK_CACHE_BYTES);
    if (!rc) rc = spng_set_png_buffer(ctx.get(), bytes, size);
    if (rc) return failed(rc);

    spng_ihdr ihdr;
    rc = spng_get_ihdr(ctx.get(), &ihdr);
    if (rc == SPNG_EWIDTH || rc == SPNG_EHEIGHT || rc == SPNG_EUSER_WIDTH || rc == SPNG_EUSER_HEIGHT) {
        error = "cannot decode picture: too large (its header claims more than " + std::to_string(MAX_IMAGE_SIDE) +
                " pixels a side)";
        return false;
    }
    if (rc) return failed(rc);
    if (std::uint64_t(ihdr.width) * ihdr.height > MAX_IMAGE_PIXELS) {
        error = "cannot decode picture: too large (" + std::to_string(ihdr.width) + "x" + std::to_string(ihdr.height) + ")";
        return false;
    }

    std::size_t n = 0;
    rc = spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &n);
    if (rc) return failed(rc);
    // Transparency chunks become alpha; gamma is left alone, as the pictures are drawn as stored.
    rc = spng_decode_image(ctx.get(), nullptr, 0, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS | SPNG_DECODE_PROGRESSIVE);
    if (rc) return failed(rc);

    std::vector<std::uint8_t> rgba(n);
    const std::size_t stride = std::size_t(ihdr.width) * 4;
    const bool interlaced = ihdr.interlace_method != 0;
    for (;;) {
        spng_row_info row;
        rc = spng_get_row_info(ctx.get(), &row);
        if (rc) break;
        std::uint8_t* dst = rgba.data() + std::size_t(row.row_num) * stride;
        rc = spng_decode_row(ctx.get(), dst, stride);
        // An interlaced row is only whole after the last pass.
        if (!interlaced && (rc == 0 || rc == SPNG_EOI)) premultiplyRow(dst, stride);
        if (rc) break;
    }
    if (rc != SPNG_EOI) return failed(rc);
    if (interlaced) premultiplyRow(rgba.data(), rgba.size());

    out.width = int(ihdr.width);
    out.height = int(ihdr.height);
    out.rgba = std::move(rgba);
    return true;
}

std::shared_ptr<Texture> textureFromImage(DecodedImage image, float scale) {
    return Texture::fromPixels(image.width, image.height, std::move(image.rgba), scale);
}

}  // namespace platform
