#include "platform/render/FilterEffect.h"

#include <algorithm>
#include <cmath>

namespace platform::gpu {
namespace {

constexpr int kMaxTargetSide = 4096;

float finiteOr(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

void ensure(std::unique_ptr<RenderTarget>& t, int w, int h) {
    if (!t || t->width() != w || t->height() != h) {
        t.reset();
        t = std::make_unique<RenderTarget>(w, h);
    }
}

}  // namespace

void FilterEffect::releaseTargets() {
    a_.reset();
    b_.reset();
    c_.reset();
}

void FilterEffect::render(Painter& painter, Rect bounds, Blend blend, const std::function<void()>& drawContent) {
    const bool isBlur = params_.kind == FilterParams::Kind::Blur;
    // Settings are data: nonsense values fall back to no effect rather than failing.
    float blurX = std::max(0.0f, finiteOr(params_.blurX, 0));
    float blurY = isBlur ? std::max(0.0f, finiteOr(params_.blurY, 0)) : blurX;
    float res = std::clamp(finiteOr(params_.resolution, 1), 0.05f, 2.0f);
    float sigmaUx = blurX * kBlurUnitsPerStep, sigmaUy = blurY * kBlurUnitsPerStep;
    float offX = 0, offY = 0;
    if (params_.kind == FilterParams::Kind::DropShadow) {
        float dist = finiteOr(params_.distance, 0), ang = finiteOr(params_.angle, 0);
        offX = dist * std::cos(ang);
        offY = dist * std::sin(ang);
    }
    float padX = std::ceil(3 * sigmaUx) + 1, padY = std::ceil(3 * sigmaUy) + 1;
    Rect r{bounds.x - padX, bounds.y - padY, bounds.width + 2 * padX, bounds.height + 2 * padY};
    // Only what can reach the target is worth drawing.
    Rect view = painter.currentUnits();
    float left = std::max(r.x, view.x - padX - std::fabs(offX));
    float top = std::max(r.y, view.y - padY - std::fabs(offY));
    float right = std::min(r.right(), view.right() + padX + std::fabs(offX));
    float bottom = std::min(r.bottom(), view.bottom() + padY + std::fabs(offY));
    if (right <= left || bottom <= top) return;
    float ppuX = painter.pixelsPerUnitX() * res, ppuY = painter.pixelsPerUnitY() * res;
    int w = std::clamp(int(std::ceil((right - left) * ppuX)), 1, kMaxTargetSide);
    int h = std::clamp(int(std::ceil((bottom - top) * ppuY)), 1, kMaxTargetSide);
    // The box grows to whole pixels so that units map onto pixels exactly.
    r = Rect{left, top, float(w) / ppuX, float(h) / ppuY};

    ensure(a_, w, h);
    painter.pushTarget(*a_, r, true);
    drawContent();
    painter.popTarget();

    float sx = sigmaUx * ppuX, sy = sigmaUy * ppuY;
    if (isBlur) {
        RenderTarget* cur = a_.get();
        if (sx > 0.05f) {
            ensure(b_, w, h);
            painter.blurPass(*cur, *b_, true, sx);
            cur = b_.get();
        }
        if (sy > 0.05f) {
            RenderTarget* dst = cur == a_.get() ? (ensure(b_, w, h), b_.get()) : a_.get();
            painter.blurPass(*cur, *dst, false, sy);
            cur = dst;
        }
        painter.drawTarget(*cur, r, blend, 1.0f);
        return;
    }
    RenderTarget* halo = a_.get();
    if (sx > 0.05f) {
        ensure(b_, w, h);
        ensure(c_, w, h);
        painter.blurPass(*a_, *b_, true, sx);
        painter.blurPass(*b_, *c_, false, sy);
        halo = c_.get();
    }
    float strength = std::max(0.0f, finiteOr(params_.alpha, 1));
    painter.drawTargetTinted(*halo, Rect{r.x + offX, r.y + offY, r.width, r.height}, params_.color, strength, blend);
    painter.drawTarget(*a_, r, blend, 1.0f);
}

}  // namespace platform::gpu
