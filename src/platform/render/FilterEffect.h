#pragma once
// The GPU side of the blur, glow and drop-shadow filters: the subject is drawn
// into an off-screen target around its bounds, blurred in two separable passes
// and composited back. Blur amounts are in units of the target drawn into (stage
// units on screen): a blur of b is a Gaussian of standard deviation
// kBlurUnitsPerStep * b. Resolution scales the off-screen pictures (0.5 = half
// as many pixels each way), trading sharpness for speed.
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/geom/Rect.h"
#include "platform/render/GpuTypes.h"
#include "platform/render/Painter.h"
#include "platform/render/RenderTarget.h"

namespace platform::gpu {

inline constexpr float kBlurUnitsPerStep = 4.0f;

struct FilterParams {
    enum class Kind { Blur, Glow, DropShadow };
    Kind kind = Kind::Blur;
    float blurX = 0, blurY = 0;  // glow and shadow use blurX for both directions
    float resolution = 1;
    std::uint32_t color = 0;     // 0xRRGGBB
    float alpha = 1;             // above 1 saturates the glow or shadow
    float distance = 0;          // drop shadow, units
    float angle = 0;             // drop shadow, radians
};

class FilterEffect {
public:
    explicit FilterEffect(FilterParams params = {}) : params_(params) {}
    FilterParams& params() { return params_; }
    const FilterParams& params() const { return params_; }

    // Draws the filtered subject; `bounds` is the subject's box in the units of the
    // current target, `drawContent(blend)` draws it there unfiltered. Glow and shadow
    // draw the subject itself straight onto the target, over the halo, so a low
    // resolution softens only the halo.
    void render(Painter& painter, Rect bounds, Blend blend, const std::function<void(Blend)>& drawContent);
    // The same for a subject faded to `alpha`: `drawContent(blend, a)` draws it at alpha a.
    // Where the result is provably the faded result of the subject at full alpha (see
    // Painter::signedLinearInAlpha; a glow or shadow that cannot saturate), a fade keeps
    // the off-screen picture and only the composite is faded.
    void render(Painter& painter, Rect bounds, Blend blend, float alpha,
                const std::function<void(Blend, float)>& drawContent);
    // Like the first render without the subject's own picture over the result: a glow's or a drop
    // shadow's halo alone (a blur's result is all it draws anyway), for callers that
    // keep the halo as a picture of its own.
    void renderHalo(Painter& painter, Rect bounds, Blend blend, const std::function<void(Blend)>& drawContent);
    // Frees the off-screen targets (they are made again on the next render).
    void releaseTargets();
    int targetCount() const { return (a_ ? 1 : 0) + (b_ ? 1 : 0); }

private:
    void draw(Painter& painter, Rect bounds, Blend blend, float alpha, const std::function<void(Blend, float)>& drawSubject,
              bool withSubject);

    FilterParams params_;
    std::unique_ptr<RenderTarget> a_, b_;
    // The finished off-screen picture (a_ or b_) and the signature of what it shows.
    RenderTarget* result_ = nullptr;
    int resultW_ = 0, resultH_ = 0;  // the part of result_ it fills
    std::uint64_t signature_ = 0;
};

}  // namespace platform::gpu
