#pragma once
// A textured quad showing a texture (or a region of an atlas). Its own space spans the
// texture's frame: a trimmed region is drawn at its offset inside the frame.
#include <cstdint>
#include <memory>

#include "platform/display/DisplayObject.h"
#include "platform/render/Texture.h"

namespace platform {

enum class TextureSmoothing { Bilinear, Trilinear };

class Image : public DisplayObject {
public:
    // An image that owns its texture (a render-texture snapshot) lets it go on dispose().
    explicit Image(std::shared_ptr<Texture> texture, bool ownsTexture = false)
        : texture_(std::move(texture)), ownsTexture_(ownsTexture) {}

    void dispose() override;
    bool ownsTexture() const { return ownsTexture_; }
    void setOwnsTexture(bool v) { ownsTexture_ = v; }

    const std::shared_ptr<Texture>& texture() const { return texture_; }
    void setTexture(std::shared_ptr<Texture> t) { texture_ = std::move(t); }
    // Tint multiplied with the texture, 0xRRGGBB.
    std::uint32_t color() const { return color_; }
    void setColor(std::uint32_t c) { color_ = c; }
    // Where the texture's pixels are drawn in the image's space (the trimmed region).
    Rect drawRect() const;
    // How the texture is sampled when drawn smaller than its pixels: trilinear blends two
    // mipmap levels; an atlas without mipmaps is sampled bilinearly either way.
    TextureSmoothing smoothing() const { return smoothing_; }
    void setSmoothing(TextureSmoothing s) { smoothing_ = s; }

protected:
    Rect localBounds() const override;

private:
    std::shared_ptr<Texture> texture_;
    std::uint32_t color_ = 0xffffff;
    bool ownsTexture_ = false;
    TextureSmoothing smoothing_ = TextureSmoothing::Bilinear;
};

}  // namespace platform
