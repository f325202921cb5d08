/*
 * Checks how font descriptors are read, written and refused, how the registry hands out fonts by
 * name, and how glyph textures are cut from a page. Most cases start from the synthetic font in
 * TestFont.h, whose round numbers let the expected values be worked out by hand. The registry is
 * shared static state, so the tests that use it clear it at both ends; the first clear also covers
 * an earlier test that stopped at a failed ASSERT.
 */
#include "platform/text/BitmapFont.h"

#include <gtest/gtest.h>

#include "platform/text/TextLayout.h"
#include "TestFont.h"
#include "support/LogCapture.h"

using namespace platform;

TEST(BitmapFontDescriptor, ReadsInfoCommonCharsAndKernings) {
    std::string error;
    auto d = BitmapFontDescriptor::parse(qftest::testFontXml("Candara36"), &error);
    ASSERT_TRUE(d) << error;
    EXPECT_EQ(d->face, "Candara36");
    EXPECT_EQ(d->size, 16);
    EXPECT_EQ(d->lineHeight, 16);
    EXPECT_EQ(d->base, 12);
    EXPECT_EQ(d->scaleW, 256);
    ASSERT_EQ(d->pageFiles.size(), 1u);
    EXPECT_EQ(d->pageFiles[0], "test.png");
    // The space plus 26 capitals and 26 small letters.
    EXPECT_EQ(d->glyphs.size(), 53u);
    const BitmapGlyph& b = d->glyphs.at(U'B');
    // B is the second letter on the page, so it sits one 10-unit cell in from the left.
    EXPECT_EQ(b.source.x, 10);
    EXPECT_EQ(b.source.width, 8);
    EXPECT_EQ(b.xOffset, 1);
    EXPECT_EQ(b.yOffset, 2);
    EXPECT_EQ(b.xAdvance, 10);
    // The key is the pair in reading order, left character first; the XML gives it as codes 65 and
    // 86.
    EXPECT_EQ(d->kernings.at({U'A', U'V'}), -3);
}

TEST(BitmapFontDescriptor, WrittenFormReadsBackTheSame) {
    auto d = BitmapFontDescriptor::parse(qftest::testFontXml());
    ASSERT_TRUE(d);
    // The quote, the ampersand and the angle brackets would break the XML if the writer did not
    // escape them, and the second parse would fail.
    d->face = "Fa\"ce & <co>";
    auto again = BitmapFontDescriptor::parse(d->toXml());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->face, d->face);
    EXPECT_EQ(again->lineHeight, d->lineHeight);
    EXPECT_EQ(again->glyphs.size(), d->glyphs.size());
    // z is the last letter, number 51 from zero, so it lies in row 51 / 16 = 3 at y = 42. A row
    // other than the first shows that y survives the trip.
    EXPECT_EQ(again->glyphs.at(U'z').source.y, d->glyphs.at(U'z').source.y);
    EXPECT_EQ(again->kernings, d->kernings);
}

TEST(BitmapFontDescriptor, RejectsWhatIsNoDescriptor) {
    // The cases run from no XML at all, through a wrong root and a missing or zero line height, to
    // wild numbers with no usable size to stand in. The last two have a good line height and fail
    // on the page id alone.
    for (const char* bad : {"", "<font", "<data/>", "<font><info face=\"x\"/></font>",
                            "<font><common lineHeight=\"0\"/></font>",
                            "<font><common lineHeight=\"1e30\"/></font>",
                            "<font><info size=\"inf\"/><common lineHeight=\"nan\"/></font>",
                            "<font><common lineHeight=\"10\"/><pages><page id=\"2000000000\" file=\"a.png\"/></pages></font>",
                            "<font><common lineHeight=\"10\"/><pages><page id=\"-1\" file=\"a.png\"/></pages></font>"}) {
        std::string error;
        EXPECT_FALSE(BitmapFontDescriptor::parse(bad, &error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}

// Size and line height stand in for each other: when one is out of range the other is used for
// both, and the log names the attribute that was dropped. A size of 0 counts as not given, so it
// is replaced without a log line.
TEST(BitmapFontDescriptor, AWildSizeOrLineHeightGivesWayToTheOtherWithALogLine) {
    struct Case {
        const char* size;
        const char* lineHeight;
        float expectedSize, expectedLineHeight;
        const char* logged;  // null: no log line
    } cases[] = {
        {"36", "40", 36, 40, nullptr},
        {"-36", "40", 36, 40, nullptr},  // a negative size is the size
        {"0", "40", 40, 40, nullptr},    // none: the line height
        {"1e30", "40", 40, 40, "size: text size 1e+30"},
        {"inf", "40", 40, 40, "size: text size inf"},
        {"nan", "40", 40, 40, "size: text size nan"},
        {"36", "1e30", 36, 36, "lineHeight: text size 1e+30"},
        {"36", "5000", 36, 36, "lineHeight: text size 5000"},
    };
    for (const Case& c : cases) {
        std::string xml = std::string("<font><info size=\"") + c.size + "\"/><common lineHeight=\"" + c.lineHeight +
                          "\" base=\"30\"/></font>";
        // A new capture for each case keeps the line counts below apart.
        qftest::LogCapture log;
        std::string error;
        auto d = BitmapFontDescriptor::parse(xml, &error, "fonts/Candara36");
        ASSERT_TRUE(d) << xml << ": " << error;
        EXPECT_EQ(d->size, c.expectedSize) << xml;
        EXPECT_EQ(d->lineHeight, c.expectedLineHeight) << xml;
        if (!c.logged) {
            EXPECT_TRUE(log.lines.empty()) << xml;
            continue;
        }
        ASSERT_EQ(log.lines.size(), 1u) << xml;
        EXPECT_NE(log.lines[0].find("Font descriptor \"fonts/Candara36\""), std::string::npos) << log.lines[0];
        EXPECT_NE(log.lines[0].find(c.logged), std::string::npos) << log.lines[0];
    }
    std::string error;
    // Here no size is given, so nothing can replace the bad line height and the whole descriptor
    // is refused. The error quotes the attribute as written, "1e30", while the log lines print the
    // parsed number, 1e+30.
    EXPECT_FALSE(BitmapFontDescriptor::parse("<font><common lineHeight=\"1e30\"/></font>", &error));
    EXPECT_NE(error.find("\"1e30\""), std::string::npos) << error;
}

TEST(FontRegistry, RegisteringNamesTheFontAfterItsKeyAndUnregisteringKeepsIt) {
    FontRegistry::clear();
    auto font = qftest::testFont("SomeFace");
    EXPECT_EQ(font->name(), "SomeFace");
    // The key wins over the face: the font was called SomeFace until now and takes the name it is
    // registered under.
    FontRegistry::registerFont(font, "Candara36");
    EXPECT_EQ(FontRegistry::get("Candara36"), font);
    EXPECT_EQ(font->name(), "Candara36");

    auto second = qftest::testFont();
    // A second font under the same key replaces the first without an error.
    FontRegistry::registerFont(second, "Candara36");
    EXPECT_EQ(FontRegistry::get("Candara36"), second);

    auto taken = FontRegistry::unregisterFont("Candara36");
    EXPECT_EQ(taken, second);
    EXPECT_FALSE(FontRegistry::has("Candara36"));
    EXPECT_NE(taken->glyphTexture(U'A'), nullptr);  // still usable: not disposed
    // Taking out a name that is no longer there gives null and does not fail.
    EXPECT_EQ(FontRegistry::unregisterFont("Candara36"), nullptr);
    FontRegistry::clear();
}

TEST(FontRegistry, BuiltInMiniFontCoversPrintableAscii) {
    FontRegistry::clear();
    FontRegistry::registerMiniFont();
    auto mini = FontRegistry::get("minifont");
    ASSERT_TRUE(mini);
    EXPECT_EQ(mini->name(), "minifont");
    for (char32_t c = 32; c < 127; ++c) ASSERT_TRUE(mini->glyph(c)) << unsigned(c);
    EXPECT_GT(mini->glyph(U'W')->xAdvance, 0);
    // Letters leave ink on the page; the space does not.
    auto page = mini->pageTexture(0);
    // Counts the pixels of a glyph's rectangle that are not fully transparent. Pixels are four
    // bytes, row after row, with alpha last: on a page 128 wide, pixel (2, 1) has its alpha at (1
    // * 128 + 2) * 4 + 3 = 523.
    auto ink = [&](char32_t c) {
        const Rect r = mini->glyph(c)->source;
        int n = 0;
        for (int y = int(r.y); y < int(r.bottom()); ++y)
            for (int x = int(r.x); x < int(r.right()); ++x)
                n += page->pixels()[(std::size_t(y) * std::size_t(page->pixelWidth()) + std::size_t(x)) * 4 + 3] > 0;
        return n;
    };
    EXPECT_GT(ink(U'Q'), 10);
    EXPECT_EQ(ink(U' '), 0);
    auto layout = layoutText(*mini, "Hello", 200, 40, TextFormat{});
    EXPECT_EQ(layout.glyphs.size(), 5u);
    FontRegistry::clear();
}

TEST(BitmapFont, GlyphTexturesAreRegionsOfThePage) {
    auto atlas = Texture::fromPixels(512, 512, std::vector<std::uint8_t>(512 * 512 * 4, 0));
    // The page is itself a region of a larger atlas, as in a baked library, so offsets have to add
    // up: B at (10, 0) on the page lies at (110, 50) in the atlas.
    auto page = Texture::fromRegion(atlas, Rect{100, 50, 256, 256});
    auto d = BitmapFontDescriptor::parse(qftest::testFontXml());
    BitmapFont font(std::move(*d), {page});
    auto b = font.glyphTexture(U'B');
    ASSERT_TRUE(b);
    EXPECT_EQ(b->regionInRoot().x, 110);
    EXPECT_EQ(b->regionInRoot().y, 50);
    EXPECT_EQ(b->width(), 8);
    // Null has two causes here: the space is in the font but has no area, and '#' is not in the
    // font at all.
    EXPECT_EQ(font.glyphTexture(U' '), nullptr);
    EXPECT_EQ(font.glyphTexture(U'#'), nullptr);
}
