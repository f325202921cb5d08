/*
 * Creates root textures and regions of them, and keeps pixels, GPU object and content serial on
 * the root, where calls made on a region are forwarded. A region owns its parent, so the root
 * lives as long as any region of it.
 */
#include "platform/render/Texture.h"

#include <atomic>

namespace platform {
namespace {
std::atomic<long> g_liveRoots{0};
// Incremented before use, so serials start at 1.
std::atomic<std::uint64_t> g_contentSerials{0};
}

std::shared_ptr<Texture> Texture::fromPixels(int pixelWidth, int pixelHeight, std::vector<std::uint8_t> rgba,
                                             float scale) {
    std::shared_ptr<Texture> t(new Texture());
    t->pixelWidth_ = pixelWidth;
    t->pixelHeight_ = pixelHeight;
    t->scale_ = scale > 0 ? scale : 1.0f;
    t->pixels_ = std::move(rgba);
    // 200 pixels at scale 2 make 100 points.
    t->region_ = Rect{0, 0, pixelWidth / t->scale_, pixelHeight / t->scale_};
    t->markContentChanged();
    ++g_liveRoots;
    return t;
}

std::shared_ptr<Texture> Texture::fromRegion(std::shared_ptr<Texture> parent, Rect region, std::optional<Rect> frame) {
    std::shared_ptr<Texture> t(new Texture());
    Rect base = parent->region_;
    // A region at (10, 5) of a parent at (100, 50) is stored as (110, 55).
    t->region_ = Rect{base.x + region.x, base.y + region.y, region.width, region.height};
    t->frame_ = frame;
    t->parent_ = std::move(parent);
    return t;
}

Texture::~Texture() {
    if (!parent_) {
        if (gpuId_ && gpuRelease_) gpuRelease_(gpuId_, gpuOwner_);
        --g_liveRoots;
    }
}

float Texture::width() const { return frame_ ? frame_->width : region_.width; }
float Texture::height() const { return frame_ ? frame_->height : region_.height; }
float Texture::scale() const { return root()->scale_; }

void Texture::setGpu(std::uint32_t id, void (*release)(std::uint32_t, void*), void* owner) {
    Texture* r = root();
    // The old object is freed with its own release function and owner, before both are replaced.
    if (r->gpuId_ && r->gpuRelease_ && r->gpuId_ != id) r->gpuRelease_(r->gpuId_, r->gpuOwner_);
    // A first GPU copy shows the picture the texture had; another one or none may not.
    if (r->gpuId_ && r->gpuId_ != id) r->markContentChanged();
    r->gpuId_ = id;
    r->gpuRelease_ = release;
    r->gpuOwner_ = owner;
}

void Texture::markContentChanged() { root()->contentSerial_ = ++g_contentSerials; }

void Texture::replacePixels(std::vector<std::uint8_t> rgba) {
    Texture* r = root();
    // A wrong size changes nothing. The check uses the dimensions because the CPU copy may already
    // be dropped.
    if (rgba.size() != std::size_t(r->pixelWidth_) * std::size_t(r->pixelHeight_) * 4) return;
    r->pixels_ = std::move(rgba);
    r->pixelsChanged_ = true;
    r->markContentChanged();
}

long Texture::liveCount() { return g_liveRoots.load(); }

}  // namespace platform
