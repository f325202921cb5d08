/*
 * Searches a string list with or without regard to case and reads it by index without failing on a
 * bad one.
 */
#include "Core/StringList.h"

#include <cstdint>

#include "platform/text/Utf8.h"

namespace {

// Maps one code point: 0xE9 gives 0xC9 and 0x451 gives 0x401. The division sign 0xF7 lies among
// the Latin-1 letters but has no capital, and 0xFF has its capital outside that block.
char32_t upper(char32_t c) {
    if (c >= 'a' && c <= 'z') return c - 32;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
    if (c == 0xFF) return 0x178;
    if (c >= 0x430 && c <= 0x44F) return c - 32;
    if (c >= 0x450 && c <= 0x45F) return c - 80;
    if (c == 0x491) return 0x490;  // Ukrainian ghe with upturn
    return c;
}

}  // namespace

std::string StringList::toUpper(const std::string& s) {
    // Plain ASCII, the usual case for ids, needs no decoding.
    bool ascii = true;
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) ascii = false;
    if (ascii) {
        std::string out = s;
        for (char& c : out)
            if (c >= 'a' && c <= 'z') c = char(c - 32);
        return out;
    }
    auto codePoints = platform::utf8::decode(s);
    for (char32_t& c : codePoints) c = upper(c);
    return platform::utf8::encode(codePoints);
}

// Gives the zero-based index of the first match, or -1.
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
    // Static, so the returned reference stays valid after the call.
    static const std::string empty;
    if (index < 0 || index >= list_.count()) return empty;
    return list_.items()[std::size_t(index)];
}
