/*
 * Turns a library archive, held in memory or read from a file, into parsed data, atlas textures
 * and image symbols. The entries are first collected by name, because their order in the archive
 * is free, then the description is parsed and one texture group is chosen for the display's scale.
 * That group's atlases are decoded in parallel but handed on in order, and their regions are cut
 * into symbols. The result is built in a local object and moved to the caller at the very end, so
 * a failed load leaves the output as it was.
 */
#include "platform/anim/LibraryContent.h"

#include <zip.h>

#include <future>
#include <iterator>

#include "platform/assets/AssetStore.h"
#include "platform/assets/ImageDecode.h"

namespace platform::anim {
namespace {

// Far above any atlas picture (a 4096 by 4096 RGBA picture stored raw is 64 MiB).
constexpr zip_uint64_t MAX_ENTRY_BYTES = zip_uint64_t(512) << 20;

// Discards instead of closing, since nothing is ever written back. The open archive owns its
// source, so this frees both on each early return.
struct ZipCloser {
    void operator()(zip_t* z) const { zip_discard(z); }
};

// On failure `out` is untouched, yet `onAtlas` may already have received the atlases that came
// before the failing one.
bool readLibraryContent(const std::uint8_t* archive, std::size_t size, float contentScale, LibraryContent& out,
                        std::string& error, const AtlasReady& onAtlas) {
    zip_error_t zerr;
    zip_error_init(&zerr);
    zip_source_t* src = zip_source_buffer_create(archive, size, 0, &zerr);
    if (!src) {
        error = "unreadable archive";
        return false;
    }
    std::unique_ptr<zip_t, ZipCloser> za(zip_open_from_source(src, ZIP_RDONLY, &zerr));
    if (!za) {
        // Opening takes over the source only when it succeeds, so on this path it must be freed by
        // hand.
        zip_source_free(src);
        error = std::string("unreadable archive: ") + zip_error_strerror(&zerr);
        zip_error_fini(&zerr);
        return false;
    }

    std::string jsonText;
    bool haveJson = false, haveVersion = false;
    std::map<std::string, std::vector<std::uint8_t>> pictures;
    zip_int64_t count = zip_get_num_entries(za.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* rawName = zip_get_name(za.get(), zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        if (!rawName) continue;
        std::string name = rawName;
        bool wanted = name == "library.json" || name == "version" || name.ends_with(".png") || name.ends_with(".atf");
        if (!wanted) continue;
        zip_stat_t st;
        // The size field means something only when its valid bit is set, and both the limit check
        // and the allocation below rely on it.
        if (zip_stat_index(za.get(), zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) {
            error = "unreadable archive entry \"" + name + "\"";
            return false;
        }
        // The size is the archive's own claim: check it before taking that much memory.
        if (st.size > MAX_ENTRY_BYTES) {
            error = "archive entry \"" + name + "\" is too large (" + std::to_string(st.size) + " bytes)";
            return false;
        }
        std::vector<std::uint8_t> bytes(st.size);
        zip_file_t* f = zip_fopen_index(za.get(), zip_uint64_t(i), 0);
        zip_int64_t got = f ? zip_fread(f, bytes.data(), st.size) : -1;
        if (f) zip_fclose(f);
        // A short read counts as failure too. An empty entry passes here, with 0 bytes read of 0.
        if (got < 0 || zip_uint64_t(got) != st.size) {
            error = "unreadable archive entry \"" + name + "\"";
            return false;
        }
        if (name == "library.json") {
            jsonText.assign(bytes.begin(), bytes.end());
            haveJson = true;
        } else if (name == "version") {
            haveVersion = true;
            std::string v(bytes.begin(), bytes.end());
            // The match is exact: "2" followed by a line break is refused.
            if (v != "2") {
                error = "unsupported library version \"" + v + "\" (only \"2\" is read)";
                return false;
            }
        } else {
            pictures[name] = std::move(bytes);
        }
    }
    if (!haveJson) {
        error = "the archive has no \"library.json\"";
        return false;
    }
    if (!haveVersion) {
        error = "the archive has no \"version\"";
        return false;
    }

    LibraryContent content;
    if (!parseLibraryData(jsonText, content.data, error)) return false;

    // Points into `content.data`, which must therefore stay unchanged until the loops below are
    // done. Without a group the load still succeeds, with no atlases and no images.
    const TextureGroupData* group = chooseTextureGroup(content.data.textureGroups, contentScale);
    if (group) {
        // Check every atlas first, so that no decode starts for a library that fails anyway.
        for (const AtlasData& atlas : group->atlases) {
            if (!pictures.count(atlas.file)) {
                error = "atlas \"" + atlas.file + "\" is missing from the archive";
                return false;
            }
            if (content.data.usesAtf()) {
                error = "atlas \"" + atlas.file + "\" is a GPU-compressed (atf) texture, which is not supported";
                return false;
            }
        }
        // Decoding is the cost of a load: atlases after the first decode on threads of their own.
        struct Decoded {
            DecodedImage image;
            std::string error;
            bool ok = false;
        };
        // Runs on several threads at once, so it looks the picture up with find, which cannot
        // insert into the shared map. Errors travel in the returned value, not through the shared
        // `error`.
        auto decode = [&pictures](const std::string& file) {
            Decoded d;
            auto& bytes = pictures.find(file)->second;
            d.ok = decodeImage(bytes.data(), bytes.size(), d.image, d.error);
            std::vector<std::uint8_t>().swap(bytes);  // not needed once decoded
            return d;
        };
        const auto& atlases = group->atlases;
        // A future from std::async waits for its thread when destroyed. An early return below thus
        // blocks until the running decodes end, and `pictures`, declared earlier, outlives them.
        std::vector<std::future<Decoded>> later;
        for (std::size_t i = 1; i < atlases.size(); ++i)
            later.push_back(std::async(std::launch::async, decode, atlases[i].file));
        for (std::size_t i = 0; i < atlases.size(); ++i) {
            const AtlasData& atlas = atlases[i];
            // With three atlases, 1 and 2 are already running on threads while 0 decodes here;
            // then later[0] and later[1] are awaited. An exception thrown in a decode comes out of
            // get().
            Decoded decoded = i == 0 ? decode(atlas.file) : later[i - 1].get();
            if (!decoded.ok) {
                error = "atlas \"" + atlas.file + "\": " + decoded.error;
                return false;
            }
            float scale = float(atlasScaleOf(atlas.file));
            auto texture = textureFromImage(std::move(decoded.image), scale);
            content.atlases.push_back(texture);
            // While the atlases after it are still decoding.
            if (onAtlas) onAtlas(texture);
            for (const TextureData& t : atlas.textures) {
                Rect r{t.rect.x / scale, t.rect.y / scale, t.rect.width / scale, t.rect.height / scale};
                ImageSymbolData sym;
                sym.texture = Texture::fromRegion(texture, r);
                sym.origin = Point{t.origin.x / scale, t.origin.y / scale};
                // A symbol that appears twice keeps its last image.
                content.images[t.symbol] = std::move(sym);
            }
        }
    }
    out = std::move(content);
    return true;
}

}  // namespace

bool loadLibraryContent(const std::uint8_t* archive, std::size_t size, float contentScale, LibraryContent& out,
                        std::string& error, const AtlasReady& onAtlas) {
    // Loads run on a worker thread, where an escaping exception would end the program.
    try {
        return readLibraryContent(archive, size, contentScale, out, error, onAtlas);
    } catch (const std::exception& e) {
        error = std::string("cannot read the library: ") + e.what();
        return false;
    }
}

bool loadLibraryContentFromFile(const std::string& path, float contentScale, LibraryContent& out, std::string& error,
                                const AtlasReady& onAtlas) {
    AssetStore::Bytes bytes;
    if (!AssetStore::readFile(path, bytes, error)) {
        error = "cannot open \"" + path + "\": " + error;
        return false;
    }
    if (!loadLibraryContent(bytes.data(), bytes.size(), contentScale, out, error, onAtlas)) {
        error = "\"" + path + "\": " + error;
        return false;
    }
    return true;
}

}  // namespace platform::anim
