#pragma once
// The filters of the display tree: blur, glow and drop shadow. A filter is drawn
// through off-screen targets that it keeps between frames; dispose() (which the
// display object runs when it is disposed) frees them.
#include <cstdint>

#include "platform/display/Filter.h"
#include "platform/render/FilterEffect.h"

namespace platform {

class RenderFilter : public Filter {
public:
    void dispose() override { effect_.releaseTargets(); }
    gpu::FilterEffect& effect() { return effect_; }
    const gpu::FilterEffect& effect() const { return effect_; }
    // Off-screen targets held right now.
    int targetCount() const { return effect_.targetCount(); }

protected:
    explicit RenderFilter(gpu::FilterParams p) : effect_(p) {}
    gpu::FilterParams& p() { return effect_.params(); }
    const gpu::FilterParams& p() const { return effect_.params(); }

private:
    gpu::FilterEffect effect_;
};

class BlurFilter : public RenderFilter {
public:
    BlurFilter(float blurX = 1, float blurY = 1, float resolution = 1)
        : RenderFilter({gpu::FilterParams::Kind::Blur, blurX, blurY, resolution}) {}
    float blurX() const { return p().blurX; }
    float blurY() const { return p().blurY; }
    float resolution() const { return p().resolution; }
    void setBlurX(float v) { p().blurX = v; }
    void setBlurY(float v) { p().blurY = v; }
    void setResolution(float v) { p().resolution = v; }
};

// A blurred halo of one colour under the object. Alpha above 1 strengthens the
// halo until it saturates at full opacity.
class GlowFilter : public RenderFilter {
public:
    GlowFilter(std::uint32_t color = 0xffff00, float alpha = 1, float blur = 1, float resolution = 0.5f)
        : RenderFilter({gpu::FilterParams::Kind::Glow, blur, blur, resolution, color, alpha}) {}
    std::uint32_t color() const { return p().color; }
    float alpha() const { return p().alpha; }
    float blur() const { return p().blurX; }
    float resolution() const { return p().resolution; }
    void setColor(std::uint32_t v) { p().color = v; }
    void setAlpha(float v) { p().alpha = v; }
    void setBlur(float v) { p().blurX = p().blurY = v; }
    void setResolution(float v) { p().resolution = v; }
};

// The glow's halo moved by `distance` units in direction `angle` (radians; 0 points
// right, growing clockwise on screen).
class DropShadowFilter : public RenderFilter {
public:
    DropShadowFilter(float distance = 4, float angle = 0.785f, std::uint32_t color = 0, float alpha = 0.5f,
                     float blur = 1, float resolution = 0.5f)
        : RenderFilter({gpu::FilterParams::Kind::DropShadow, blur, blur, resolution, color, alpha, distance, angle}) {}
    float distance() const { return p().distance; }
    float angle() const { return p().angle; }
    std::uint32_t color() const { return p().color; }
    float alpha() const { return p().alpha; }
    float blur() const { return p().blurX; }
    float resolution() const { return p().resolution; }
    void setDistance(float v) { p().distance = v; }
    void setAngle(float v) { p().angle = v; }
    void setColor(std::uint32_t v) { p().color = v; }
    void setAlpha(float v) { p().alpha = v; }
    void setBlur(float v) { p().blurX = p().blurY = v; }
    void setResolution(float v) { p().resolution = v; }
};

}  // namespace platform
