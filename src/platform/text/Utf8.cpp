/*
 * Converts between UTF-8 bytes and code points. Decoding reads a lead byte, gathers its
 * continuation bytes and accepts the result only if every check passes; otherwise it consumes a
 * single byte.
 */
#include "platform/text/Utf8.h"

namespace platform::utf8 {

std::vector<char32_t> decode(std::string_view s) {
    // Strict: a byte that starts no well-formed sequence (bad lead, cut-off tail,
    // overlong form, surrogate, beyond U+10FFFF) becomes one U+FFFD and decoding
    // goes on with the next byte.
    std::vector<char32_t> out;
    // A code point takes at least one byte, so this is always room enough.
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(s[i]);
        char32_t cp = 0xFFFD;
        std::size_t len = 1;
        if (c < 0x80) {
            cp = c;
        } else {
            // Lead bytes 0xC0 and 0xC1 could only start overlong two-byte forms and those from
            // 0xF5 lie beyond U+10FFFF, so they get 0, as does a stray continuation byte. That is
            // why the overlong test below covers only three and four bytes.
            std::size_t need = c >= 0xF0 && c < 0xF5 ? 4 : c >= 0xE0 && c < 0xF0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
            if (need && i + need <= s.size()) {
                // Keeps the lead's payload bits; each continuation byte then adds six. E2 82 AC
                // runs 0x2, 0x82, 0x20AC.
                char32_t v = c & (need == 2 ? 0x1F : need == 3 ? 0x0F : 0x07);
                bool ok = true;
                for (std::size_t k = 1; k < need && ok; ++k) {
                    auto cc = static_cast<unsigned char>(s[i + k]);
                    ok = (cc & 0xC0) == 0x80;
                    v = (v << 6) | (cc & 0x3F);
                }
                bool overlong = (need == 3 && v < 0x800) || (need == 4 && v < 0x10000);
                if (ok && !overlong && v <= 0x10FFFF && !(v >= 0xD800 && v <= 0xDFFF)) {
                    cp = v;
                    len = need;
                }
            }
        }
        out.push_back(cp);
        // Still 1 after a malformed sequence, so a text ending in E2 82 yields two U+FFFD.
        i += len;
    }
    return out;
}

// The lead byte's high bits give the sequence length and the rest is split into groups of six
// bits: U+00E9 becomes C3 A9.
std::string encode(char32_t cp) {
    std::string out;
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
    return out;
}

std::string encode(const std::vector<char32_t>& cps) {
    std::string out;
    for (char32_t c : cps) out += encode(c);
    return out;
}

}  // namespace platform::utf8
