#pragma once
// A solid rectangle of one colour.
#include <cstdint>

#include "platform/display/DisplayObject.h"

namespace platform {

class Quad : public DisplayObject {
public:
    Quad(float width, float height, std::uint32_t color = 0xffffff) : w_(width), h_(height), color_(color) {}

    std::uint32_t color() const { return color_; }  // 0xRRGGBB
    void setColor(std::uint32_t c) { color_ = c; }
    // The unscaled size of the rectangle.
    float quadWidth() const { return w_; }
    float quadHeight() const { return h_; }
    void setQuadSize(float w, float h) { w_ = w, h_ = h; }

protected:
    Rect localBounds() const override { return {0, 0, w_, h_}; }

private:
    float w_, h_;
    std::uint32_t color_;
};

}  // namespace platform
