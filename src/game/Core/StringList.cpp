#include "Core/StringList.h"

#include <cstdint>

namespace {

void appendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

std::uint32_t upper(std::uint32_t c) {
    if (c >= 'a' && c <= 'z') return c - 32;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
    if (c == 0xFF) return 0x178;
    if (c >= 0x430 && c <= 0x44F) return c - 32;
    if (c >= 0x450 && c <= 0x45F) return c - 80;
    return c;
}

}  // namespace

std::string StringList::toUpper(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        unsigned char b = static_cast<unsigned char>(s[i]);
        std::uint32_t cp;
        std::size_t len;
        if (b < 0x80) cp = b, len = 1;
        else if ((b >> 5) == 6 && i + 1 < s.size()) cp = ((b & 0x1Fu) << 6) | (s[i + 1] & 0x3Fu), len = 2;
        else if ((b >> 4) == 14 && i + 2 < s.size())
            cp = ((b & 0x0Fu) << 12) | ((s[i + 1] & 0x3Fu) << 6) | (s[i + 2] & 0x3Fu), len = 3;
        else {
            // Anything else passes through byte by byte.
            out += s[i++];
            continue;
        }
        appendUtf8(out, upper(cp));
        i += len;
    }
    return out;
}

int StringList::indexOf(const std::string& s, bool ignoreCase) const {
    const std::string wanted = ignoreCase ? toUpper(s) : s;
    int i = 0;
    for (const auto& e : list_) {
        if ((ignoreCase ? toUpper(e) : e) == wanted) return i;
        ++i;
    }
    return -1;
}

const std::string& StringList::itemAt(int index) const {
    static const std::string empty;
    if (index < 0 || index >= list_.count()) return empty;
    return list_.items()[std::size_t(index)];
}
