#pragma once
// An off-screen target: an RGBA8 colour texture with a depth-stencil buffer.
// Rows are kept top row first, the way uploaded pictures are, so a target's
// colour texture can be drawn like any other texture.
#include <cstdint>
#include <memory>

#include "platform/app/PixelImage.h"
#include "platform/render/Gl.h"
#include "platform/render/Texture.h"

namespace platform::gpu {

class RenderTarget {
public:
    RenderTarget(int pixelWidth, int pixelHeight);
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    bool valid() const { return fbo_ != 0; }
    int width() const { return width_; }
    int height() const { return height_; }
    GLuint framebuffer() const { return fbo_; }
    GLuint colorTexture() const { return color_; }
    // Hands the colour texture to a new texture root, which frees it from then on;
    // the target keeps drawing into it while both live. `scale` = pixels per point.
    std::shared_ptr<Texture> adoptAsTexture(float scale);
    // The same for an existing root texture of this target's pixel size.
    void handTo(Texture& root);
    // Pixels top row first: straight alpha, or with `opaque` the stored colours as a
    // window would show them (alpha ignored, set to 255).
    PixelImage read(bool opaque = false) const;

private:
    int width_ = 0;
    int height_ = 0;
    GLuint fbo_ = 0;
    GLuint color_ = 0;
    GLuint depthStencil_ = 0;
    bool ownsColor_ = true;
};

}  // namespace platform::gpu
