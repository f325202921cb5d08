/*
 * Packs images into atlases and writes them, with the movies, as a zip archive of the kind
 * loadLibraryContent reads. Images are gathered per scale factor and movies in the order added;
 * nothing is checked or packed until build. It sorts the groups, lays the images out on shelves,
 * encodes each atlas as PNG, describes the result in JSON and assembles the archive in memory,
 * keeping the placements and the description as members. writeFile runs build and stores the bytes
 * on disk. Sorted input and fixed entry times keep the output repeatable.
 */
#include "platform/anim/LibraryWriter.h"

#include <stb_image_write.h>
#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <numeric>

namespace platform::anim {
namespace {

// DOS date of 2000-01-01, 00:00:00: every entry carries it so output never depends on the clock.
constexpr zip_uint16_t kDosDate = (20u << 9) | (1u << 5) | 1u;
constexpr zip_uint16_t kDosTime = 0;

std::string atlasName(int index, int scaleFactor) {
    std::string name = "atlas" + std::to_string(index);
    if (scaleFactor != 1) name += "@" + std::to_string(scaleFactor) + "x";
    return name + ".png";
}

// `members` and `positions` run in parallel: image members[k] has its top left corner at
// positions[k]. Width and height grow to the area in use, not to the maximum size.
struct Atlas {
    int width = 0;
    int height = 0;
    std::vector<std::size_t> members;
    std::vector<std::pair<int, int>> positions;
};

// Appends, so the encoder may deliver its output in one piece or several.
void pngSink(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    auto* bytes = static_cast<std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

// The image is stored unchecked; a wrong pixel count or size shows up as an error from build.
void LibraryWriter::addImage(int scaleFactor, WriterImage image) {
    for (Group& g : groups_) {
        if (g.scaleFactor == scaleFactor) {
            g.images.push_back(std::move(image));
            return;
        }
    }
    groups_.push_back(Group{scaleFactor, {}});
    groups_.back().images.push_back(std::move(image));
}

void LibraryWriter::addMovie(nlohmann::json movie) { movies_.push_back(std::move(movie)); }

// Expects four bytes per pixel in rows without gaps, hence the stride of width * 4.
std::vector<std::uint8_t> LibraryWriter::encodePng(int width, int height, const std::vector<std::uint8_t>& rgba) {
    std::vector<std::uint8_t> out;
    stbi_write_png_to_func(pngSink, &out, width, height, 4, rgba.data(), width * 4);
    return out;
}

// Starts by resetting the placements and the description, so it can be called again after more
// images or movies are added. `archive` is not touched until the zip has been closed successfully.
bool LibraryWriter::build(std::vector<std::uint8_t>& archive, std::string& error) {
    placements_.clear();
    description_ = nlohmann::json::object();
    description_["frameRate"] = frameRate_;
    // Left empty, but it must be there: parseLibraryData refuses a description without this
    // member.
    description_["md5"] = "";
    description_["movies"] = nlohmann::json::array();
    for (const auto& m : movies_) description_["movies"].push_back(m);
    description_["textureGroups"] = nlohmann::json::array();

    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> atlasEntries;
    std::vector<const Group*> groups;
    for (const Group& g : groups_) groups.push_back(&g);
    // Makes the group order independent of the order in which the factors were first added.
    std::sort(groups.begin(), groups.end(), [](const Group* a, const Group* b) { return a->scaleFactor < b->scaleFactor; });

    for (const Group* group : groups) {
        const auto& images = group->images;
        for (const auto& img : images) {
            // The sign tests come first, because a negative width converted to std::size_t would
            // become a huge number.
            if (img.width <= 0 || img.height <= 0 || img.rgba.size() != std::size_t(img.width) * img.height * 4) {
                error = "image '" + img.symbol + "' has no pixels or a wrong pixel count";
                return false;
            }
            // An image that passes fits into an empty atlas at 0, 0, which the packing below
            // relies on when it opens a new one.
            if (img.width > atlasMaxSize_ || img.height > atlasMaxSize_) {
                error = "image '" + img.symbol + "' is larger than the atlas size " + std::to_string(atlasMaxSize_);
                return false;
            }
        }
        // Shelf packing, tallest first; ties by name keep the layout stable.
        std::vector<std::size_t> order(images.size());
        // Indexes are sorted instead of the images, which stay where they are in the group.
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            if (images[a].height != images[b].height) return images[a].height > images[b].height;
            if (images[a].width != images[b].width) return images[a].width > images[b].width;
            return images[a].symbol < images[b].symbol;
        });
        std::vector<Atlas> atlases;
        // The next free place: `x` and `y` are its corner and `shelf` is the height of the current
        // row. With a maximum of 100 and padding 2, images of 60x40, 38x30 and 30x20 land at 0,0,
        // at 62,0 and, on a new shelf, at 0,42, giving an atlas of 100x62.
        int x = 0, y = 0, shelf = 0;
        for (std::size_t idx : order) {
            const WriterImage& img = images[idx];
            if (atlases.empty()) atlases.emplace_back();
            // Padding lies between images and is not needed at the right edge: 62 + 38 = 100 still
            // fits.
            if (x > 0 && x + img.width > atlasMaxSize_) {
                y += shelf + padding_;
                x = 0;
                shelf = 0;
            }
            // Happens only at the start of a shelf, since tallest first means that later images on
            // it are no higher than its first. Earlier atlases are not revisited for leftover
            // space.
            if (y + img.height > atlasMaxSize_) {
                atlases.emplace_back();
                x = y = shelf = 0;
            }
            Atlas& a = atlases.back();
            a.members.push_back(idx);
            a.positions.emplace_back(x, y);
            a.width = std::max(a.width, x + img.width);
            a.height = std::max(a.height, y + img.height);
            shelf = std::max(shelf, img.height);
            x += img.width + padding_;
        }

        nlohmann::json groupJson = {{"scaleFactor", group->scaleFactor}, {"atlases", nlohmann::json::array()}};
        for (std::size_t ai = 0; ai < atlases.size(); ++ai) {
            const Atlas& a = atlases[ai];
            std::string file = atlasName(int(ai), group->scaleFactor);
            // Starts as zeros, so padding and unused corners stay fully transparent.
            std::vector<std::uint8_t> pixels(std::size_t(a.width) * a.height * 4, 0);
            nlohmann::json textures = nlohmann::json::array();
            for (std::size_t k = 0; k < a.members.size(); ++k) {
                const WriterImage& img = images[a.members[k]];
                auto [px, py] = a.positions[k];
                // Copied row by row because the two strides differ. In an atlas 100 wide, row 1 of
                // an image at 62,0 starts at byte (100 + 62) * 4 = 648.
                for (int row = 0; row < img.height; ++row)
                    std::copy_n(img.rgba.begin() + std::size_t(row) * img.width * 4, std::size_t(img.width) * 4,
                                pixels.begin() + (std::size_t(py + row) * a.width + px) * 4);
                // A braced list whose elements are all pairs starting with a text becomes a JSON
                // object; the lists of plain numbers become arrays, as rectOf and pair expect.
                textures.push_back({{"symbol", img.symbol},
                                    {"rect", {px, py, img.width, img.height}},
                                    {"origin", {img.originX, img.originY}}});
                placements_.push_back({group->scaleFactor, img.symbol, file, px, py, img.width, img.height});
            }
            groupJson["atlases"].push_back({{"file", file}, {"textures", textures}});
            atlasEntries.emplace_back(file, encodePng(a.width, a.height, pixels));
        }
        description_["textureGroups"].push_back(groupJson);
    }

    std::string jsonText = description_.dump(1);
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> entries(2 + atlasEntries.size());
    entries[0].first = "version";
    // The single character with no line break, because the loader compares the whole entry with
    // "2".
    entries[0].second.push_back('2');
    entries[1].first = "library.json";
    entries[1].second.assign(jsonText.begin(), jsonText.end());
    for (std::size_t i = 0; i < atlasEntries.size(); ++i) entries[2 + i] = std::move(atlasEntries[i]);

    zip_error_t zerr;
    zip_error_init(&zerr);
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &zerr);
    if (!target) {
        error = "cannot create an archive buffer";
        return false;
    }
    // Takes a second reference, since closing or discarding the archive releases the one it holds
    // and the finished bytes are read from this source afterwards.
    zip_source_keep(target);
    zip_t* za = zip_open_from_source(target, ZIP_TRUNCATE, &zerr);
    if (!za) {
        zip_source_free(target);
        error = "cannot open an archive buffer";
        return false;
    }
    bool ok = true;
    for (const auto& [name, bytes] : entries) {
        zip_source_t* src = zip_source_buffer(za, bytes.data(), bytes.size(), 0);
        zip_int64_t idx = src ? zip_file_add(za, name.c_str(), src, ZIP_FL_ENC_UTF_8) : -1;
        if (idx < 0) {
            // A source belongs to the archive only once it has been added; after a failed add it
            // must be freed here.
            if (src) zip_source_free(src);
            ok = false;
            break;
        }
        // PNG data is already compressed, so it is stored as it is; the version and the JSON are
        // deflated at the highest level.
        zip_set_file_compression(za, zip_uint64_t(idx), name.ends_with(".png") ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 9);
        zip_file_set_dostime(za, zip_uint64_t(idx), kDosTime, kDosDate, 0);
    }
    if (!ok) {
        zip_discard(za);
        zip_source_free(target);
        error = "cannot add an entry to the archive";
        return false;
    }
    // The entry buffers must live until the archive is closed.
    if (zip_close(za) < 0) {
        // A failed close leaves the archive open. Its message must be copied before the discard,
        // which frees the archive that holds it.
        error = std::string("cannot write the archive: ") + zip_strerror(za);
        zip_discard(za);
        zip_source_free(target);
        return false;
    }
    archive.clear();
    zip_stat_t st;
    // The size must be known before the buffer is made, and the source must be open before it is
    // read. A short read counts as failure.
    if (zip_source_stat(target, &st) == 0 && zip_source_open(target) == 0) {
        archive.resize(st.size);
        zip_int64_t got = zip_source_read(target, archive.data(), st.size);
        zip_source_close(target);
        if (got < 0 || zip_uint64_t(got) != st.size) ok = false;
    } else {
        ok = false;
    }
    zip_source_free(target);
    if (!ok) error = "cannot read back the archive";
    return ok;
}

bool LibraryWriter::writeFile(const std::string& path, std::string& error) {
    std::vector<std::uint8_t> bytes;
    // The archive is complete in memory before the file is opened, so a failed build does not
    // truncate an existing file.
    if (!build(bytes, error)) return false;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        error = "cannot open '" + path + "' for writing";
        return false;
    }
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) {
        error = "cannot write '" + path + "'";
        return false;
    }
    return true;
}

}  // namespace platform::anim
