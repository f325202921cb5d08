#pragma once
// UTF-8 to code points and back. Malformed bytes decode as U+FFFD so that a bad
// text still lays out instead of stopping at the first broken byte.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::utf8 {

std::vector<char32_t> decode(std::string_view text);
std::string encode(char32_t codePoint);
std::string encode(const std::vector<char32_t>& codePoints);

}  // namespace platform::utf8
