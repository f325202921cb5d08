#pragma once
// Writes animation-library archives: named RGBA images packed into atlases per
// resolution group, movie records in the library's own JSON vocabulary, and the
// "version" entry. Output is byte-for-byte deterministic (fixed entry order and
// timestamps), and atlas pictures are stored without zip compression so that
// loading costs only the PNG decode.
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace platform::anim {

struct WriterImage {
    std::string symbol;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // straight alpha, top row first, width*height*4 bytes
    float originX = 0;               // registration point in the image's own pixels
    float originY = 0;
};

// Where an image ended up (known after build()).
struct WriterPlacement {
    int scaleFactor = 1;
    std::string symbol;
    std::string atlasFile;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

class LibraryWriter {
public:
    void setFrameRate(double framesPerSecond) { frameRate_ = framesPerSecond; }
    // Largest atlas side in pixels (default 2048); images are spread over as many atlases as needed.
    void setAtlasMaxSize(int pixels) { atlasMaxSize_ = pixels; }
    // Transparent pixels kept between packed images (default 2).
    void setAtlasPadding(int pixels) { padding_ = pixels > 0 ? pixels : 0; }

    // An image of the resolution group `scaleFactor`; its size and origin are in that
    // group's pixels. Group 1 atlases are named "atlasN.png", group S "atlasN@Sx.png".
    void addImage(int scaleFactor, WriterImage image);
    // A movie object as the library stores it: {"id": ..., "layers": [...]}.
    void addMovie(nlohmann::json movie);

    // Builds the archive; false with a reason when an image is malformed or does not fit.
    bool build(std::vector<std::uint8_t>& archive, std::string& error);
    bool writeFile(const std::string& path, std::string& error);

    // The description that build() stored as "library.json".
    const nlohmann::json& description() const { return description_; }
    const std::vector<WriterPlacement>& placements() const { return placements_; }

    // Encodes straight-alpha RGBA as PNG bytes (deterministic).
    static std::vector<std::uint8_t> encodePng(int width, int height, const std::vector<std::uint8_t>& rgba);

private:
    struct Group {
        int scaleFactor = 1;
        std::vector<WriterImage> images;
    };
    double frameRate_ = 30;
    int atlasMaxSize_ = 2048;
    int padding_ = 2;
    std::vector<Group> groups_;
    std::vector<nlohmann::json> movies_;
    nlohmann::json description_;
    std::vector<WriterPlacement> placements_;
};

}  // namespace platform::anim
