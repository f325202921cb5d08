#pragma once
// A text field drawn in a bitmap font: one image per glyph, grouped by page so a
// page draws in one batch. The field's bounds are its width and height, whatever
// the text covers; textBounds() gives what the text covers.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/display/DisplayObjectContainer.h"
#include "platform/text/BitmapFont.h"
#include "platform/text/TextLayout.h"

namespace platform {

class TextField : public DisplayObjectContainer {
public:
    // `fontName` is a key of the FontRegistry; an unknown key draws in the built-in font.
    TextField(float width, float height, std::string text = "", std::string fontName = FontRegistry::MINI,
              float fontSize = -1, std::uint32_t color = 0xffffff, bool bold = false);

    const std::string& text() const { return text_; }
    void setText(std::string t);
    const std::string& fontName() const { return fontName_; }
    void setFontName(std::string name);
    // -1: the font's own size.
    float fontSize() const { return format_.size; }
    void setFontSize(float size);
    // Multiplied with the glyphs' own colours; white leaves them as drawn.
    std::uint32_t color() const { return color_; }
    void setColor(std::uint32_t c);
    HAlign hAlign() const { return format_.hAlign; }
    void setHAlign(HAlign a);
    VAlign vAlign() const { return format_.vAlign; }
    void setVAlign(VAlign a);
    bool autoScale() const { return format_.autoScale; }
    void setAutoScale(bool on);
    AutoSize autoSize() const { return format_.autoSize; }
    void setAutoSize(AutoSize mode);
    bool kerning() const { return format_.kerning; }
    void setKerning(bool on);
    float leading() const { return format_.leading; }
    void setLeading(float v);
    // Bitmap fonts carry their own weight; the flag is kept for callers that ask.
    bool bold() const { return bold_; }
    void setBold(bool b) { bold_ = b; }

    // The field's size, grown to the text where auto-size says so.
    float fieldWidth() const { return width_; }
    float fieldHeight() const { return height_; }
    void setFieldSize(float width, float height);

    // What the text covers in the field's space; height 0 for the empty text.
    Rect textBounds() const { return layout_.textBounds; }
    // The size the text is drawn at after auto-scale.
    float drawnSize() const { return layout_.size; }
    const std::shared_ptr<BitmapFont>& font() const { return font_; }

    Rect boundsIn(const Matrix& toTarget) const override;
    DisplayObject* hitTest(Point local) override;

    // Parses "left"/"center"/"right" etc.; nullopt for anything else.
    static std::optional<HAlign> hAlignFrom(std::string_view text);
    static std::optional<VAlign> vAlignFrom(std::string_view text);
    static std::optional<AutoSize> autoSizeFrom(std::string_view text);

private:
    void redraw();

    std::string text_;
    std::string fontName_;
    std::shared_ptr<BitmapFont> font_;
    std::uint32_t color_;
    bool bold_;
    float requestedWidth_, requestedHeight_;
    float width_, height_;
    TextFormat format_;
    TextLayout layout_;
};

}  // namespace platform
