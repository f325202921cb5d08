/*
 * Reads the whole file into memory, has libspng decode it to 8-bit RGBA, and writes the three
 * outputs only after every step has succeeded.
 */
#include "support/PngFile.h"

#include <spng.h>

#include <fstream>
#include <iterator>
#include <memory>

namespace qftest {

bool readPngFile(const std::string& path, int& width, int& height, std::vector<std::uint8_t>& rgba) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::unique_ptr<spng_ctx, void (*)(spng_ctx*)> ctx(spng_ctx_new(0), spng_ctx_free);
    spng_ihdr ihdr;
    std::size_t n = 0;
    // The spng calls return 0 on success, so the first nonzero result ends the chain.
    if (!ctx || spng_set_png_buffer(ctx.get(), bytes.data(), bytes.size()) || spng_get_ihdr(ctx.get(), &ihdr) ||
        spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &n))
        return false;
    std::vector<std::uint8_t> px(n);
    // SPNG_DECODE_TRNS applies the tRNS chunk, so its transparency reaches the alpha bytes.
    if (spng_decode_image(ctx.get(), px.data(), px.size(), SPNG_FMT_RGBA8, SPNG_DECODE_TRNS)) return false;
    width = int(ihdr.width);
    height = int(ihdr.height);
    rgba = std::move(px);
    return true;
}

}  // namespace qftest
