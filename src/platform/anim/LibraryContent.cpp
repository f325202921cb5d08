#include "platform/anim/LibraryContent.h"

#include <zip.h>

#include <fstream>
#include <iterator>

#include "platform/assets/ImageDecode.h"

namespace platform::anim {
namespace {

bool endsWith(const std::string& s, std::string_view tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

struct ZipCloser {
    void operator()(zip_t* z) const { zip_discard(z); }
};

}  // namespace

bool loadLibraryContent(const std::uint8_t* archive, std::size_t size, float contentScale, LibraryContent& out,
                        std::string& error) {
    zip_error_t zerr;
    zip_error_init(&zerr);
    zip_source_t* src = zip_source_buffer_create(archive, size, 0, &zerr);
    if (!src) {
        error = "unreadable archive";
        return false;
    }
    std::unique_ptr<zip_t, ZipCloser> za(zip_open_from_source(src, ZIP_RDONLY, &zerr));
    if (!za) {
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
        bool wanted = name == "library.json" || name == "version" || endsWith(name, ".png") || endsWith(name, ".atf");
        if (!wanted) continue;
        zip_stat_t st;
        if (zip_stat_index(za.get(), zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) {
            error = "unreadable archive entry \"" + name + "\"";
            return false;
        }
        std::vector<std::uint8_t> bytes(st.size);
        zip_file_t* f = zip_fopen_index(za.get(), zip_uint64_t(i), 0);
        zip_int64_t got = f ? zip_fread(f, bytes.data(), st.size) : -1;
        if (f) zip_fclose(f);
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

    const TextureGroupData* group = chooseTextureGroup(content.data.textureGroups, contentScale);
    if (group) {
        for (const AtlasData& atlas : group->atlases) {
            auto it = pictures.find(atlas.file);
            if (it == pictures.end()) {
                error = "atlas \"" + atlas.file + "\" is missing from the archive";
                return false;
            }
            if (content.data.usesAtf() || endsWith(atlas.file, ".atf")) {
                error = "atlas \"" + atlas.file + "\" is a GPU-compressed (atf) texture, which is not supported";
                return false;
            }
            DecodedImage image;
            std::string why;
            if (!decodeImage(it->second.data(), it->second.size(), image, why)) {
                error = "atlas \"" + atlas.file + "\": " + why;
                return false;
            }
            // The picture is no longer needed once decoded; free it early on large libraries.
            std::vector<std::uint8_t>().swap(it->second);
            float scale = float(atlasScaleOf(atlas.file));
            auto texture = textureFromImage(std::move(image), scale);
            content.atlases.push_back(texture);
            for (const TextureData& t : atlas.textures) {
                Rect r{t.rect.x / scale, t.rect.y / scale, t.rect.width / scale, t.rect.height / scale};
                ImageSymbolData sym;
                sym.texture = Texture::fromRegion(texture, r);
                sym.origin = Point{t.origin.x / scale, t.origin.y / scale};
                content.images[t.symbol] = std::move(sym);
            }
        }
    }
    out = std::move(content);
    return true;
}

bool loadLibraryContentFromFile(const std::string& path, float contentScale, LibraryContent& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open \"" + path + "\"";
        return false;
    }
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!loadLibraryContent(bytes.data(), bytes.size(), contentScale, out, error)) {
        error = "\"" + path + "\": " + error;
        return false;
    }
    return true;
}

}  // namespace platform::anim
