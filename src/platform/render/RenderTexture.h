#pragma once
// A texture that display objects are drawn into. Its texture can be shown by any
// number of images while the render texture draws into it again, is cleared or
// goes away; dispose() frees the GPU picture itself (images of it then show
// nothing). Drawing needs a renderer (Renderer::current()).
#include <memory>
#include <optional>

#include "platform/display/DisplayObject.h"
#include "platform/geom/Matrix.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/Texture.h"

namespace platform {

class RenderTexture {
public:
    // `width` x `height` points at `scale` pixels per point.
    RenderTexture(float width, float height, float scale = 1);
    ~RenderTexture();
    RenderTexture(const RenderTexture&) = delete;
    RenderTexture& operator=(const RenderTexture&) = delete;

    float width() const { return width_; }
    float height() const { return height_; }
    const std::shared_ptr<Texture>& texture() const { return texture_; }

    // Draws `object` over the current content; `matrix` defaults to the object's own
    // transformation (its position, scale... inside its parent), with no offset.
    void draw(const DisplayObject& object, std::optional<Matrix> matrix = std::nullopt, float alpha = 1);
    void clear();
    void dispose();
    bool isDisposed() const { return disposed_; }

private:
    bool prepare();
    float width_, height_, scale_;
    std::shared_ptr<Texture> texture_;
    std::unique_ptr<gpu::RenderTarget> target_;
    bool disposed_ = false;
};

}  // namespace platform
