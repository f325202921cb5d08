/*
 * Checks the text field as a display object: which children it makes for its glyphs, how its
 * setters lay the text out again, which font it falls back to and where it can be hit. The
 * expected numbers come from the synthetic font, where a glyph advances 10 and a line is 16 high
 * at the native size of 16.
 */
#include "platform/text/TextField.h"

#include <gtest/gtest.h>

#include "TestFont.h"
#include "platform/display/Image.h"

using namespace platform;

namespace {
// Keeps the registry filled for the length of one test. Declared before the field, it is destroyed
// after it, so the font stays registered for as long as the field lives.
struct Fonts {
    Fonts() {
        FontRegistry::clear();
        FontRegistry::registerFont(qftest::testFont(), "Test16");
    }
    ~Fonts() { FontRegistry::clear(); }
};
}  // namespace

TEST(TextField, DrawsOneTintedImagePerInkedGlyphInsideItsBounds) {
    Fonts fonts;
    TextField tf(200, 40, "ab c", "Test16", -1, 0xff0000);
    EXPECT_EQ(tf.font()->name(), "Test16");
    ASSERT_EQ(tf.numChildren(), 3);  // the space has no ink
    for (const auto& child : tf.children()) EXPECT_EQ(static_cast<Image*>(child.get())->color(), 0xff0000u);
    // Bounds are the field, not the ink.
    EXPECT_EQ(tf.width(), 200);
    EXPECT_EQ(tf.height(), 40);
    // Four characters of 10 each; the space adds to the width although it has no image.
    EXPECT_EQ(tf.textBounds().width, 40);
    tf.setColor(0x00ff00);
    EXPECT_EQ(static_cast<Image*>(tf.getChildAt(0).get())->color(), 0x00ff00u);

    tf.setText("");
    EXPECT_EQ(tf.numChildren(), 0);
    EXPECT_EQ(tf.textBounds().height, 0);
    EXPECT_EQ(tf.width(), 200);
}

TEST(TextField, SettingsReLayTheText) {
    Fonts fonts;
    TextField tf(100, 50, "abc", "Test16");
    tf.setHAlign(HAlign::Left);
    tf.setVAlign(VAlign::Top);
    EXPECT_EQ(tf.getChildAt(0)->x(), 1);
    EXPECT_EQ(tf.getChildAt(0)->y(), 2);
    tf.setHAlign(HAlign::Right);
    // The text is 30 wide, so it starts at 100 - 30 = 70, and the glyph sits one unit further in.
    EXPECT_EQ(tf.getChildAt(0)->x(), 71);
    tf.setFontSize(32);
    EXPECT_EQ(tf.getChildAt(0)->scaleX(), 2);
    EXPECT_EQ(tf.textBounds().height, 32);
    tf.setAutoSize(AutoSize::BothDirections);
    // At size 32 the scale is 2, so three glyphs take 3 * 20 = 60 and one line takes 32. The field
    // now follows its text, and six characters make it 120.
    EXPECT_EQ(tf.width(), 60);
    EXPECT_EQ(tf.height(), 32);
    tf.setText("NO TXT");
    EXPECT_EQ(tf.width(), 120);
    tf.setAutoSize(AutoSize::None);
    tf.setAutoScale(true);
    tf.setText("abcdefghijklmnop");  // 16 glyphs of 20 into 100
    EXPECT_LT(tf.drawnSize(), 32);
    EXPECT_LE(tf.textBounds().width, 100);
}

// The fixture registers no built-in font, so the field has to bring it in by itself.
TEST(TextField, UnknownFontDrawsInTheBuiltInFont) {
    Fonts fonts;
    TextField tf(100, 30, "Hi", "NoSuchFont");
    ASSERT_TRUE(tf.font());
    EXPECT_EQ(tf.font()->name(), "minifont");
    EXPECT_EQ(tf.numChildren(), 2);
}

TEST(TextField, HitsAnywhereInTheFieldWhenTouchable) {
    Fonts fonts;
    TextField tf(100, 30, "a", "Test16");
    // The one glyph covers only 8 by 12, so a hit this close to the corner shows that the whole
    // field counts.
    EXPECT_EQ(tf.hitTest({90, 25}), &tf);
    EXPECT_EQ(tf.hitTest({101, 5}), nullptr);
    tf.setTouchable(false);
    EXPECT_EQ(tf.hitTest({50, 15}), nullptr);
}

// Names have to match exactly, including case. Anything else gives no value instead of a default,
// so the caller decides what to do with it.
TEST(TextField, ReadsAlignmentAndAutoSizeNames) {
    EXPECT_EQ(TextField::hAlignFrom("center"), HAlign::Center);
    EXPECT_EQ(TextField::hAlignFrom("middle"), std::nullopt);
    EXPECT_EQ(TextField::vAlignFrom("bottom"), VAlign::Bottom);
    EXPECT_EQ(TextField::vAlignFrom("Top"), std::nullopt);
    EXPECT_EQ(TextField::autoSizeFrom("bothDirections"), AutoSize::BothDirections);
    EXPECT_EQ(TextField::autoSizeFrom("both"), std::nullopt);
}
