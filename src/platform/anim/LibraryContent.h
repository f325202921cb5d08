#pragma once
// Everything a library load produces before any display exists: the description,
// the atlas textures of the chosen group and the image symbols cut from them.
// Building it is thread-safe, so loads run on a worker thread.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/LibraryData.h"
#include "platform/render/Texture.h"

namespace platform::anim {

struct ImageSymbolData {
    std::shared_ptr<Texture> texture;  // region of its atlas, in points
    Point origin;                      // in points
};

struct LibraryContent {
    LibraryData data;
    std::vector<std::shared_ptr<Texture>> atlases;
    std::map<std::string, ImageSymbolData> images;
};

// Each atlas as soon as it is decoded, in order, while the later ones may still be decoding.
using AtlasReady = std::function<void(const std::shared_ptr<Texture>& atlas)>;

// Reads an archive held in memory; false with a reason.
bool loadLibraryContent(const std::uint8_t* archive, std::size_t size, float contentScale, LibraryContent& out,
                        std::string& error, const AtlasReady& onAtlas = {});
bool loadLibraryContentFromFile(const std::string& path, float contentScale, LibraryContent& out, std::string& error,
                                const AtlasReady& onAtlas = {});

}  // namespace platform::anim
