#pragma once
// A texture: either a root holding premultiplied RGBA pixels (uploaded to the GPU
// by the renderer on first use) or a region of another texture, with an optional
// frame (the untrimmed size and the offset of the region inside it).
// Sizes are in points: pixels divided by the texture's scale.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/geom/Rect.h"

namespace platform {

class Texture : public std::enable_shared_from_this<Texture> {
public:
    // `rgba` must be premultiplied, width*height*4 bytes, top row first.
    static std::shared_ptr<Texture> fromPixels(int pixelWidth, int pixelHeight, std::vector<std::uint8_t> rgba,
                                               float scale = 1.0f);
    // `region` in points of the parent; `frame` places the region inside a larger logical
    // rectangle (frame.x/y are negative offsets, as atlases trim transparent borders).
    static std::shared_ptr<Texture> fromRegion(std::shared_ptr<Texture> parent, Rect region,
                                               std::optional<Rect> frame = std::nullopt);
    ~Texture();

    float width() const;   // frame width when framed, else region width
    float height() const;
    float scale() const;
    const std::optional<Rect>& frame() const { return frame_; }
    // The region in points of the root texture.
    Rect regionInRoot() const { return region_; }
    const Texture* root() const { return parent_ ? parent_->root() : this; }
    Texture* root() { return parent_ ? parent_->root() : this; }
    bool isRoot() const { return !parent_; }

    // Root data.
    int pixelWidth() const { return root()->pixelWidth_; }
    int pixelHeight() const { return root()->pixelHeight_; }
    const std::vector<std::uint8_t>& pixels() const { return root()->pixels_; }
    // Drops the CPU copy after upload (the renderer decides).
    void releasePixels() { root()->pixels_.clear(); root()->pixels_.shrink_to_fit(); }
    // New pixels of the same size for a root (a video's next picture); the renderer
    // uploads them over the GPU copy at its next use.
    void replacePixels(std::vector<std::uint8_t> rgba);
    bool pixelsChanged() const { return root()->pixelsChanged_; }
    void markUploaded() { root()->pixelsChanged_ = false; }

    // GPU object of the root, managed by the renderer: an id, the function that frees it
    // and what that function is told besides the id (the context it belongs to).
    std::uint32_t gpuId() const { return root()->gpuId_; }
    void setGpu(std::uint32_t id, void (*release)(std::uint32_t, void*), void* owner = nullptr);
    // Tells the root's pictures apart: a new value, never given to any other texture,
    // whenever its picture may have changed (new pixels, a GPU object, drawn into).
    std::uint64_t contentSerial() const { return root()->contentSerial_; }
    void markContentChanged();
    bool mipMapped = false;
    bool repeat = false;

    // Root textures alive (for leak tests).
    static long liveCount();

private:
    Texture() = default;
    std::shared_ptr<Texture> parent_;
    Rect region_;
    std::optional<Rect> frame_;
    int pixelWidth_ = 0;
    int pixelHeight_ = 0;
    float scale_ = 1.0f;
    std::vector<std::uint8_t> pixels_;
    bool pixelsChanged_ = false;
    std::uint64_t contentSerial_ = 0;
    std::uint32_t gpuId_ = 0;
    void (*gpuRelease_)(std::uint32_t, void*) = nullptr;
    void* gpuOwner_ = nullptr;
};

}  // namespace platform
