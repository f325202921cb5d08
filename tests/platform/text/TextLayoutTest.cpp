#include "platform/text/TextLayout.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>

#include "TestFont.h"
#include "support/LogCapture.h"

using namespace platform;

namespace {

// The lines as laid out: glyphs grouped by their row, rebuilt into texts.
std::vector<std::string> linesOf(const TextLayout& l) {
    std::vector<std::string> out(std::size_t(l.lineCount));
    float top = l.textBounds.y;
    float lineH = l.lineCount ? l.textBounds.height / float(l.lineCount) : 0;
    for (const auto& g : l.glyphs) {
        auto row = std::size_t((g.rect.y - top) / lineH);
        out.at(row) += char(g.id);
    }
    return out;
}

}  // namespace

TEST(TextLayout, BreaksLinesAndWrapsWords) {
    struct Case {
        const char* text;
        float width;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"ab cd", 200, {"abcd"}},
        {"ab\ncd", 200, {"ab", "cd"}},
        {"ab \ncd", 200, {"ab", "cd"}},              // a locale line break is a blank and a line feed
        {"ab\n\ncd", 200, {"ab", "", "cd"}},         // an empty line keeps its place
        {"aa bb cc", 50, {"aabb", "cc"}},            // "aa bb" is exactly 50 wide
        {"aa bb cc", 49, {"aa", "bb", "cc"}},
        {"aa   bb", 40, {"aa", "bb"}},               // spaces at the break vanish
        {"abcdefgh", 30, {"abc", "def", "gh"}},      // a word longer than the line breaks where it overflows
        {"ab cdefghij", 40, {"ab", "cdef", "ghij"}},
        {"ab\n cdef", 40, {"ab", "cdef"}},           // blanks before an overflowing first word leave no empty line
        {"ab\n  cdefgh", 40, {"ab", "cdef", "gh"}},
    };
    for (const Case& c : cases) {
        TextFormat f;
        f.hAlign = HAlign::Left;
        f.vAlign = VAlign::Top;
        auto l = layoutText(*qftest::testFont(), c.text, c.width, 500, f);
        EXPECT_EQ(linesOf(l), c.lines) << c.text << " in " << c.width;
        for (const auto& g : l.glyphs) EXPECT_LE(g.rect.right(), c.width > 30 ? c.width : 30) << c.text;
    }
}

TEST(TextLayout, AlignsLinesInsideTheField) {
    struct Case {
        HAlign h;
        VAlign v;
        float firstX;  // left of the first glyph's pen position (glyphs sit 1 unit in)
        float top;
    };
    // "abc" is 30 wide and 16 tall in a 100 x 50 field.
    const Case cases[] = {
        {HAlign::Left, VAlign::Top, 0, 0},      {HAlign::Center, VAlign::Center, 35, 17},
        {HAlign::Right, VAlign::Bottom, 70, 34}, {HAlign::Center, VAlign::Top, 35, 0},
    };
    for (const Case& c : cases) {
        TextFormat f;
        f.hAlign = c.h;
        f.vAlign = c.v;
        auto l = layoutText(*qftest::testFont(), "abc", 100, 50, f);
        ASSERT_EQ(l.glyphs.size(), 3u);
        EXPECT_EQ(l.glyphs[0].rect.x, c.firstX + 1);
        EXPECT_EQ(l.glyphs[0].rect.y, c.top + 2);
        EXPECT_EQ(l.textBounds.x, c.firstX);
        EXPECT_EQ(l.textBounds.y, c.top);
        EXPECT_EQ(l.textBounds.width, 30);
        EXPECT_EQ(l.textBounds.height, 16);
    }
    // Each line is aligned on its own; the bounds span the widest.
    TextFormat f;
    f.hAlign = HAlign::Right;
    f.vAlign = VAlign::Top;
    auto l = layoutText(*qftest::testFont(), "abcd\nab", 100, 50, f);
    EXPECT_EQ(l.glyphs[0].rect.x, 61);
    EXPECT_EQ(l.glyphs[4].rect.x, 81);
    EXPECT_EQ(l.textBounds.x, 60);
    EXPECT_EQ(l.textBounds.width, 40);
    EXPECT_EQ(l.textBounds.height, 32);
}

TEST(TextLayout, KerningMovesPairsTogetherUnlessOff) {
    TextFormat f;
    f.hAlign = HAlign::Left;
    auto kerned = layoutText(*qftest::testFont(), "AVA", 200, 50, f);
    EXPECT_EQ(kerned.glyphs[1].rect.x, 10 - 3 + 1);
    EXPECT_EQ(kerned.textBounds.width, 27);
    f.kerning = false;
    auto plain = layoutText(*qftest::testFont(), "AVA", 200, 50, f);
    EXPECT_EQ(plain.glyphs[1].rect.x, 11);
    EXPECT_EQ(plain.textBounds.width, 30);
}

TEST(TextLayout, SizeScalesFromTheNativeSize) {
    TextFormat f;
    f.hAlign = HAlign::Left;
    f.vAlign = VAlign::Top;
    f.size = 32;
    auto l = layoutText(*qftest::testFont(), "ab", 200, 100, f);
    EXPECT_EQ(l.size, 32);
    EXPECT_EQ(l.glyphs[1].rect.x, 22);
    EXPECT_EQ(l.glyphs[1].rect.width, 16);
    EXPECT_EQ(l.textBounds.height, 32);
    f.size = -1;
    EXPECT_EQ(layoutText(*qftest::testFont(), "ab", 200, 100, f).size, 16);
}

TEST(TextLayout, AutoScaleShrinksUntilTheTextFits) {
    struct Case {
        const char* text;
        float width, height, size;
        float expected;
    };
    const Case cases[] = {
        {"abcdefghij", 200, 40, 16, 16},  // fits already
        {"abcdefghij", 50, 16, 16, 8},    // one line of 10 glyphs into 50: 10*10*s/16 <= 50
        {"ab\ncd\nef", 100, 24, 16, 8},   // three lines into 24
    };
    for (const Case& c : cases) {
        TextFormat f;
        f.size = c.size;
        f.autoScale = true;
        auto l = layoutText(*qftest::testFont(), c.text, c.width, c.height, f);
        EXPECT_EQ(l.size, c.expected) << c.text;
        EXPECT_LE(l.textBounds.width, c.width) << c.text;
        EXPECT_LE(l.textBounds.height, c.height) << c.text;
        EXPECT_EQ(l.width, c.width);
    }
    // Without auto-scale the text keeps its size and overflows.
    TextFormat f;
    f.size = 16;
    auto l = layoutText(*qftest::testFont(), "ab\ncd\nef", 100, 24, f);
    EXPECT_EQ(l.size, 16);
    EXPECT_EQ(l.textBounds.height, 48);
}

TEST(TextLayout, AutoScaleEndsWhateverTheSizeAndTheFont) {
    // One line of 10 glyphs into 50x16 fits at 8 and below.
    constexpr float INF = std::numeric_limits<float>::infinity();
    struct Case {
        float size;
        float expected;  // 0: any size that fits
    } cases[] = {
        {20.5f, 7.5f},        // whole steps down from where it starts
        {1e6f, 8},            // the same answer as one step at a time
        {16777216.0f, 8},     // 2^24, where a float minus 1 stops changing
        {1e30f, 0},
        {std::numeric_limits<float>::max(), 0},
        {INF, 8},             // not a size: the font's own
        {std::nanf(""), 8},
    };
    for (const Case& c : cases) {
        TextFormat f;
        f.size = c.size;
        f.autoScale = true;
        auto t0 = std::chrono::steady_clock::now();
        auto l = layoutText(*qftest::testFont(), "abcdefghij", 50, 16, f);
        EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(1)) << c.size;
        if (c.expected) {
            EXPECT_EQ(l.size, c.expected) << c.size;
        }
        EXPECT_LE(l.textBounds.width, 50) << c.size;
        EXPECT_LE(l.textBounds.height, 16) << c.size;
    }
    // A font whose line height no field holds shrinks to the smallest size and stops.
    auto d = *BitmapFontDescriptor::parse(qftest::testFontXml());
    d.lineHeight = 1e30f;
    BitmapFont tall(d, {});
    TextFormat f;
    f.autoScale = true;
    auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(layoutText(tall, "ab", 100, 50, f).size, 1);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(1));
}

TEST(TextLayout, UsableTextSizesAndTheFallbackForTheRest) {
    qftest::LogCapture log;
    for (float good : {0.5f, 16.0f, MAX_TEXT_SIZE}) {
        EXPECT_TRUE(isUsableTextSize(good)) << good;
        EXPECT_EQ(usableTextSize(good, 36, "ui.xml style \"title\" size"), good);
    }
    EXPECT_TRUE(log.lines.empty());
    for (float bad : {0.0f, -1.0f, 1e30f, MAX_TEXT_SIZE * 2, std::numeric_limits<float>::infinity(), std::nanf("")}) {
        EXPECT_FALSE(isUsableTextSize(bad)) << bad;
        log.lines.clear();
        EXPECT_EQ(usableTextSize(bad, 36, "ui.xml style \"title\" size"), 36) << bad;
        ASSERT_EQ(log.lines.size(), 1u) << bad;
        EXPECT_NE(log.lines[0].find("ui.xml style \"title\" size"), std::string::npos) << log.lines[0];
        EXPECT_NE(log.lines[0].find("36 is used instead"), std::string::npos) << log.lines[0];
    }
    log.lines.clear();
    usableTextSize(1e30f, 36, "ui.xml");
    EXPECT_NE(log.lines.at(0).find("1e+30"), std::string::npos) << log.lines[0];
}

TEST(TextLayout, AutoSizeGrowsTheFieldToItsText) {
    struct Case {
        AutoSize mode;
        float width, height;
        int lines;
    };
    const char* text = "aa bb cc";
    const Case cases[] = {
        {AutoSize::None, 40, 100, 3},
        {AutoSize::Horizontal, 80, 100, 1},  // no wrapping: width of the whole line
        {AutoSize::Vertical, 40, 48, 3},     // wraps in the width, height of three lines
        {AutoSize::BothDirections, 80, 16, 1},
    };
    for (const Case& c : cases) {
        TextFormat f;
        f.autoSize = c.mode;
        auto l = layoutText(*qftest::testFont(), text, 40, 100, f);
        EXPECT_EQ(l.width, c.width) << int(c.mode);
        EXPECT_EQ(l.height, c.height) << int(c.mode);
        EXPECT_EQ(l.lineCount, c.lines) << int(c.mode);
    }
    // Grown in both directions, the text fills the field exactly.
    TextFormat f;
    f.autoSize = AutoSize::BothDirections;
    auto l = layoutText(*qftest::testFont(), "NO TXT", 200, 40, f);
    EXPECT_EQ(l.textBounds.x, 0);
    EXPECT_EQ(l.textBounds.y, 0);
    EXPECT_EQ(l.textBounds.width, l.width);
    EXPECT_EQ(l.textBounds.height, l.height);
}

TEST(TextLayout, EmptyTextHasNoHeightAndMissingGlyphsAreSkipped) {
    auto l = layoutText(*qftest::testFont(), "", 100, 30, TextFormat{});
    EXPECT_EQ(l.textBounds.height, 0);
    EXPECT_EQ(l.textBounds.width, 0);
    EXPECT_TRUE(l.glyphs.empty());
    EXPECT_EQ(l.width, 100);

    TextFormat f;
    f.hAlign = HAlign::Left;
    auto m = layoutText(*qftest::testFont(), "a#\xC3\xA9" "b\xFF", 100, 30, f);  // '#', 'é' and a bad byte
    ASSERT_EQ(m.glyphs.size(), 2u);
    EXPECT_EQ(m.glyphs[1].rect.x, 11);
}
