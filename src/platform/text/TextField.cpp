/*
 * Keeps a text and its format, and shows them as one child image per drawable glyph. Most setters
 * store a value and call redraw, which looks the font up by name, runs layoutText and replaces the
 * children; setColor instead tints the images already there. Layout starts from the requested
 * size, while bounds and hit tests use the size it returned.
 */
#include "platform/text/TextField.h"

#include <algorithm>
#include <set>

#include "platform/display/Image.h"
#include "platform/util/Log.h"

namespace platform {

TextField::TextField(float width, float height, std::string text, std::string fontName, float fontSize,
                     std::uint32_t color, bool bold)
    : text_(std::move(text)), fontName_(std::move(fontName)), color_(color), bold_(bold),
      requestedWidth_(width), requestedHeight_(height), width_(width), height_(height) {
    format_.size = fontSize;
    setTouchGroup(true);
    // Lays out at once, so that font, size and children are valid as soon as the constructor
    // returns.
    redraw();
}

void TextField::setText(std::string t) {
    if (t == text_) return;
    text_ = std::move(t);
    redraw();
}
// Redraws even for an unchanged name, which lets a field pick up a font registered under that name
// since its last redraw.
void TextField::setFontName(std::string name) {
    fontName_ = std::move(name);
    redraw();
}
void TextField::setFontSize(float size) {
    format_.size = size;
    redraw();
}
// Colour does not affect layout, so the present images are enough; color_ is kept for those the
// next redraw makes.
void TextField::setColor(std::uint32_t c) {
    color_ = c;
    for (const auto& child : children())
        if (auto* img = dynamic_cast<Image*>(child.get())) img->setColor(c);
}
void TextField::setHAlign(HAlign a) {
    format_.hAlign = a;
    redraw();
}
void TextField::setVAlign(VAlign a) {
    format_.vAlign = a;
    redraw();
}
void TextField::setAutoScale(bool on) {
    format_.autoScale = on;
    redraw();
}
void TextField::setAutoSize(AutoSize mode) {
    format_.autoSize = mode;
    redraw();
}
void TextField::setKerning(bool on) {
    format_.kerning = on;
    redraw();
}
void TextField::setLeading(float v) {
    format_.leading = v;
    redraw();
}
void TextField::setFieldSize(float width, float height) {
    // Kept apart from width_ and height_, so growth by auto-size does not feed into the next
    // layout: a field asked for at 100 and grown to 140 is still laid out from 100.
    requestedWidth_ = width;
    requestedHeight_ = height;
    redraw();
}

void TextField::redraw() {
    font_ = FontRegistry::get(fontName_);
    if (!font_) {
        // Shared by all text fields, so an unknown name is logged once however many fields use it.
        // fontName_ is left as it is, and a later redraw can still find the real font.
        static std::set<std::string> reported;
        if (reported.insert(fontName_).second)
            Log::write("TextField: no font registered as \"" + fontName_ + "\"; drawing in the built-in font");
        if (!FontRegistry::has(FontRegistry::MINI)) FontRegistry::registerMiniFont();
        font_ = FontRegistry::get(FontRegistry::MINI);
    }
    layout_ = layoutText(*font_, text_, requestedWidth_, requestedHeight_, format_);
    width_ = layout_.width;
    height_ = layout_.height;

    // The former images have to go first, or the old text would show along with the new.
    removeChildren(0, -1, true);
    std::vector<const PlacedGlyph*> order;
    order.reserve(layout_.glyphs.size());
    // Sorting pointers leaves layout_.glyphs in text order. They are good only while layout_ is
    // not replaced.
    for (const auto& g : layout_.glyphs) order.push_back(&g);
    // One run per page, so each page draws as one batch.
    std::stable_sort(order.begin(), order.end(), [](auto* a, auto* b) { return a->page < b->page; });
    for (const PlacedGlyph* g : order) {
        auto tex = font_->glyphTexture(g->id);
        // Glyphs without pixels need no image, and the size check protects the divisions below.
        if (!tex || tex->width() <= 0 || tex->height() <= 0) continue;
        auto img = std::make_shared<Image>(tex);
        img->setPosition(g->rect.x, g->rect.y);
        // Stretches the texture to the placed rectangle: 10 wide in a rectangle of 15 gives 1.5.
        img->setScaleX(g->rect.width / tex->width());
        img->setScaleY(g->rect.height / tex->height());
        img->setColor(color_);
        img->setTouchable(false);
        addChild(img);
    }
}

Rect TextField::boundsIn(const Matrix& toTarget) const { return toTarget.transformRect(Rect{0, 0, width_, height_}); }

// Answers with the field itself, so the gaps between letters count as hits as well.
DisplayObject* TextField::hitTest(Point local) {
    if (!visible() || !touchable()) return nullptr;
    return Rect{0, 0, width_, height_}.contains(local.x, local.y) ? this : nullptr;
}

// Exact match in lower case: "Left" gives nullopt, as it would in the two parsers below.
std::optional<HAlign> TextField::hAlignFrom(std::string_view t) {
    if (t == "left") return HAlign::Left;
    if (t == "center") return HAlign::Center;
    if (t == "right") return HAlign::Right;
    return std::nullopt;
}

std::optional<VAlign> TextField::vAlignFrom(std::string_view t) {
    if (t == "top") return VAlign::Top;
    if (t == "center") return VAlign::Center;
    if (t == "bottom") return VAlign::Bottom;
    return std::nullopt;
}

std::optional<AutoSize> TextField::autoSizeFrom(std::string_view t) {
    if (t == "none") return AutoSize::None;
    if (t == "horizontal") return AutoSize::Horizontal;
    if (t == "vertical") return AutoSize::Vertical;
    if (t == "bothDirections") return AutoSize::BothDirections;
    return std::nullopt;
}

}  // namespace platform
