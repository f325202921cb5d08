#include "platform/render/FilterEffect.h"

#include <algorithm>
#include <cmath>

namespace platform::gpu {
namespace {

constexpr int kMaxTargetSide = 4096;
constexpr float kMaxBlur = 64;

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
    result_ = nullptr;
    signature_ = 0;
}

void FilterEffect::render(Painter& painter, Rect bounds, Blend blend, const std::function<void(Blend)>& drawContent) {
    draw(painter, bounds, blend, drawContent, true);
}

void FilterEffect::renderHalo(Painter& painter, Rect bounds, Blend blend,
                              const std::function<void(Blend)>& drawContent) {
    draw(painter, bounds, blend, drawContent, false);
}

void FilterEffect::draw(Painter& painter, Rect bounds, Blend blend, const std::function<void(Blend)>& drawContent,
                        bool withSubject) {
    if (!std::isfinite(bounds.x) || !std::isfinite(bounds.y) || !std::isfinite(bounds.width) ||
        !std::isfinite(bounds.height))
        return;
    if (painter.signing()) {
        // Inside a subject being signed: this filter's own settings and subject say it all.
        const float own[] = {bounds.x, bounds.y, bounds.width, bounds.height, params_.blurX, params_.blurY,
                             params_.resolution, params_.alpha, params_.distance, params_.angle, float(params_.color),
                             float(int(params_.kind)), float(int(blend))};
        painter.addToSignature(own, sizeof own);
        drawContent(Blend::Normal);
        return;
    }
    const bool isBlur = params_.kind == FilterParams::Kind::Blur;
    // Settings are data: nonsense values fall back to no effect rather than failing.
    float blurX = std::clamp(finiteOr(params_.blurX, 0), 0.0f, kMaxBlur);
    float blurY = isBlur ? std::clamp(finiteOr(params_.blurY, 0), 0.0f, kMaxBlur) : blurX;
    float res = std::clamp(finiteOr(params_.resolution, 1), 0.05f, 2.0f);
    float sigmaUx = blurX * kBlurUnitsPerStep, sigmaUy = blurY * kBlurUnitsPerStep;
    float offX = 0, offY = 0;
    if (params_.kind == FilterParams::Kind::DropShadow) {
        float dist = std::clamp(finiteOr(params_.distance, 0), -1e4f, 1e4f), ang = finiteOr(params_.angle, 0);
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
    int w = int(std::clamp(std::ceil((right - left) * ppuX), 1.0f, float(kMaxTargetSide)));
    int h = int(std::clamp(std::ceil((bottom - top) * ppuY), 1.0f, float(kMaxTargetSide)));
    // The box grows to whole pixels so that units map onto pixels exactly.
    r = Rect{left, top, float(w) / ppuX, float(h) / ppuY};

    // A subject that would come out as last time keeps last time's off-screen result:
    // a still screen of glowing labels costs a composite per label, not three passes.
    painter.beginSignature();
    drawContent(Blend::Normal);
    std::uint64_t signature = painter.endSignature();
    if (signature) {
        const float own[] = {r.x, r.y, r.width, r.height, float(w), float(h), blurX, blurY, res};
        painter.beginSignature();
        painter.addToSignature(&signature, sizeof signature);
        painter.addToSignature(own, sizeof own);
        signature = painter.endSignature();
    }
    float sx = sigmaUx * ppuX, sy = sigmaUy * ppuY;
    const bool reuse = signature && signature == signature_ && result_ && result_->width() == w &&
                       result_->height() == h;
    if (!reuse) {
        signature_ = 0;
        result_ = nullptr;
        ensure(a_, w, h);
        painter.pushTarget(*a_, r, true);
        drawContent(Blend::Normal);
        painter.popTarget();
        RenderTarget* cur = a_.get();
        if (isBlur) {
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
        } else if (sx > 0.05f) {
            // The subject's picture is only needed for its alpha: the blur goes back into it.
            ensure(b_, w, h);
            painter.blurPass(*a_, *b_, true, sx);
            painter.blurPass(*b_, *a_, false, sy);
        }
        result_ = cur;
        signature_ = signature;
    }
    if (isBlur) {
        painter.drawTarget(*result_, r, blend, 1.0f);
        return;
    }
    float strength = std::max(0.0f, finiteOr(params_.alpha, 1));
    painter.drawTargetTinted(*result_, Rect{r.x + offX, r.y + offY, r.width, r.height}, params_.color, strength, blend);
    if (withSubject) drawContent(blend);
}

}  // namespace platform::gpu
