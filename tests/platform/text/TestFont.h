/*
 * Builds a small font in memory, first as descriptor XML and then as a font with a blank page, so
 * tests need no files. Many expected numbers in the layout and text field tests follow from these
 * metrics, so changing one means working those out again.
 */
#pragma once
// A synthetic font with round metrics so layouts can be checked by hand: every
// glyph advances 10, is drawn 8 wide and 12 tall one unit in; lines are 16 apart.
#include <memory>
#include <string>

#include "platform/text/BitmapFont.h"

namespace qftest {

inline std::string testFontXml(const std::string& face = "Test16") {
    std::string xml = "<?xml version=\"1.0\"?>\n<font>\n<info face=\"" + face +
                      "\" size=\"16\"/>\n<common lineHeight=\"16\" base=\"12\" scaleW=\"256\" scaleH=\"256\" "
                      "pages=\"1\"/>\n<pages><page id=\"0\" file=\"test.png\"/></pages>\n<chars>\n";
    // A width of 0 also makes the height 0, which gives the space an advance but no ink.
    auto add = [&](unsigned id, int x, int y, int w) {
        xml += "<char id=\"" + std::to_string(id) + "\" x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) +
               "\" width=\"" + std::to_string(w) + "\" height=\"" + (w ? "12" : "0") +
               "\" xoffset=\"1\" yoffset=\"2\" xadvance=\"10\" page=\"0\" chnl=\"15\"/>\n";
    };
    add(32, 0, 0, 0);
    int i = 0;
    // Letters fill rows of 16 cells, each 10 by 14. The counter runs on into the small letters, so
    // 'a' is number 26 and lands at x = 100, y = 14.
    for (unsigned c = 'A'; c <= 'Z'; ++c, ++i) add(c, (i % 16) * 10, (i / 16) * 14, 8);
    for (unsigned c = 'a'; c <= 'z'; ++c, ++i) add(c, (i % 16) * 10, (i / 16) * 14, 8);
    xml += "</chars>\n<kernings><kerning first=\"65\" second=\"86\" amount=\"-3\"/></kernings>\n</font>\n";
    return xml;
}

inline std::shared_ptr<platform::BitmapFont> testFont(const std::string& face = "Test16") {
    auto d = platform::BitmapFontDescriptor::parse(testFontXml(face));
    // The page is solid white, so a glyph takes on exactly the colour it is tinted with.
    auto page = platform::Texture::fromPixels(256, 256, std::vector<std::uint8_t>(256 * 256 * 4, 255));
    return std::make_shared<platform::BitmapFont>(std::move(*d), std::vector<std::shared_ptr<platform::Texture>>{page});
}

}  // namespace qftest
