#include "platform/text/TextLayout.h"

#include <gtest/gtest.h>

#include "TestFont.h"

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
