/*
 * Turns name and data pairs into the bytes of a zip without touching the disk, and makes
 * one-colour pictures to fill it: either PNG bytes, ready to be an entry's data, or raw pixels in
 * a writer image.
 */
#pragma once
// Small archives built in memory for the loader tests.
#include <zip.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/anim/LibraryWriter.h"

namespace qftest {

using Entries = std::vector<std::pair<std::string, std::string>>;

inline std::vector<std::uint8_t> makeZip(const Entries& entries) {
    zip_error_t err;
    zip_error_init(&err);
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &err);
    // zip_close drops the archive's own reference to the buffer; this extra one keeps it readable
    // afterwards, until zip_source_free below.
    zip_source_keep(target);
    zip_t* za = zip_open_from_source(target, ZIP_TRUNCATE, &err);
    // The final 0 leaves each entry's bytes owned by `entries`; libzip reads them only in
    // zip_close, so they must live until then.
    for (const auto& [name, data] : entries)
        zip_file_add(za, name.c_str(), zip_source_buffer(za, data.data(), data.size(), 0), 0);
    zip_close(za);
    zip_stat_t st;
    zip_source_stat(target, &st);
    std::vector<std::uint8_t> out(st.size);
    zip_source_open(target);
    zip_source_read(target, out.data(), st.size);
    zip_source_close(target);
    zip_source_free(target);
    return out;
}

// The colour is packed as 0xRRGGBBAA: 0xFF000080 gives the bytes FF 00 00 80, a half-transparent
// red.
inline std::string pngOf(int w, int h, std::uint32_t rgba) {
    std::vector<std::uint8_t> px(std::size_t(w) * h * 4);
    for (std::size_t i = 0; i < px.size(); i += 4) {
        px[i] = std::uint8_t(rgba >> 24);
        px[i + 1] = std::uint8_t(rgba >> 16);
        px[i + 2] = std::uint8_t(rgba >> 8);
        px[i + 3] = std::uint8_t(rgba);
    }
    auto png = platform::anim::LibraryWriter::encodePng(w, h, px);
    // Built from the range, so zero bytes inside the PNG do not cut the string short.
    return std::string(png.begin(), png.end());
}

inline platform::anim::WriterImage solidImage(const std::string& symbol, int w, int h, std::uint32_t rgba,
                                              float ox = 0, float oy = 0) {
    platform::anim::WriterImage img;
    img.symbol = symbol;
    img.width = w;
    img.height = h;
    img.originX = ox;
    img.originY = oy;
    img.rgba.resize(std::size_t(w) * h * 4);
    for (std::size_t i = 0; i < img.rgba.size(); i += 4) {
        img.rgba[i] = std::uint8_t(rgba >> 24);
        img.rgba[i + 1] = std::uint8_t(rgba >> 16);
        img.rgba[i + 2] = std::uint8_t(rgba >> 8);
        img.rgba[i + 3] = std::uint8_t(rgba);
    }
    return img;
}

}  // namespace qftest
