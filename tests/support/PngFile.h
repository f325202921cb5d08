#pragma once
// Reads a PNG the game or a tool wrote (screenshots, goldens) as it is stored:
// straight RGBA, top row first, nothing premultiplied.
#include <cstdint>
#include <string>
#include <vector>

namespace qftest {

bool readPngFile(const std::string& path, int& width, int& height, std::vector<std::uint8_t>& rgba);

}  // namespace qftest
