#pragma once
// A textured quad showing a texture (or a region of an atlas). Its own space spans the
// texture's frame: a trimmed region is drawn at its offset inside the frame.
#include <cstdint>
#include <memory>

#include "platform/display/DisplayObject.h"
#include "platform/render/Texture.h"

namespace platform {

class Image : public DisplayObject {
public:
    explicit Image(std::shared_ptr<Texture> texture) : texture_(std::move(texture)) {}

    const std::shared_ptr<Texture>& texture() const { return texture_; }
    void setTexture(std::shared_ptr<Texture> t) { texture_ = std::move(t); }
    // Tint multiplied with the texture, 0xRRGGBB.
    std::uint32_t color() const { return color_; }
    void setColor(std::uint32_t c) { color_ = c; }
    // Where the texture's pixels are drawn in the image's space (the trimmed region).
    Rect drawRect() const;

protected:
    Rect localBounds() const override;

private:
    std::shared_ptr<Texture> texture_;
    std::uint32_t color_ = 0xffffff;
};

}  // namespace platform
