#pragma once
// A picture in memory: what screenshots, read-backs and off-screen renders hand out.
#include <cstdint>
#include <vector>

namespace platform {

struct PixelImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // top row first, straight alpha
};

}  // namespace platform
