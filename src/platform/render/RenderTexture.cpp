/*
 * Lets display objects be drawn into a texture that can itself be shown. The texture exists from
 * construction, but its GPU target is made by prepare() on the first draw or clear, which needs a
 * current renderer. Each drawing is bracketed by pushTarget and popTarget, then the texture is
 * marked as changed.
 */
#include "platform/render/RenderTexture.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Painter.h"
#include "platform/render/Renderer.h"
#include "platform/util/Log.h"

namespace platform {

// A size or scale that is zero, negative or NaN becomes 1.
RenderTexture::RenderTexture(float width, float height, float scale)
    : width_(width > 0 ? width : 1), height_(height > 0 ? height : 1), scale_(scale > 0 ? scale : 1) {
    // Sizes come from data (an object's bounds): keep them to what a GPU can hold.
    auto pixels = [](float v) { return int(std::clamp(std::ceil(v), 1.0f, 8192.0f)); };
    texture_ = Texture::fromPixels(pixels(width_ * scale_), pixels(height_ * scale_), {}, scale_);
}

RenderTexture::~RenderTexture() = default;

bool RenderTexture::prepare() {
    if (disposed_) return false;
    if (target_) return true;
    if (!Renderer::current()) {
        Log::write("A render texture was drawn without a renderer");
        return false;
    }
    target_ = std::make_unique<gpu::RenderTarget>(texture_->pixelWidth(), texture_->pixelHeight());
    if (!target_->valid()) {
        // Dropping the failed target makes the next call try again.
        target_.reset();
        return false;
    }
    target_->handTo(*texture_);
    return true;
}

void RenderTexture::draw(const DisplayObject& object, std::optional<Matrix> matrix, float alpha) {
    if (!prepare()) return;
    Renderer& r = *Renderer::current();
    // Units come from the rounded pixel size, so one unit stays exactly scale_ pixels: width 10.2
    // at scale 2 gets 21 pixels and shows 10.5 units, where 10.2 would stretch the drawing
    // slightly.
    float pxW = float(target_->width()) / scale_, pxH = float(target_->height()) / scale_;
    r.painter().pushTarget(*target_, Rect{0, 0, pxW, pxH}, false);
    r.draw(object, matrix ? *matrix : object.transformationMatrix(), alpha);
    r.painter().popTarget();
    texture_->markContentChanged();
}

void RenderTexture::clear() {
    if (!prepare()) return;
    Renderer& r = *Renderer::current();
    r.painter().pushTarget(*target_, Rect{0, 0, width_, height_}, true);
    r.painter().popTarget();
    texture_->markContentChanged();
}

void RenderTexture::dispose() {
    if (disposed_) return;
    // Final: prepare() refuses from here on, so later draws and clears do nothing.
    disposed_ = true;
    target_.reset();
    // Images still showing the texture show nothing from now on.
    texture_->setGpu(0, nullptr);
}

}  // namespace platform
