#include "platform/render/FilterEffect.h"

#include <algorithm>
#include <cmath>

namespace platform::gpu {
namespace {

constexpr int kMaxTargetSide = 4096;
constexpr float kMaxBlur = 64;

float finiteOr(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

// A target at least w x h. A subject that turns or scales changes its box every frame:
// the target grows and is kept, and only a much smaller subject makes it anew.
void ensure(std::unique_ptr<RenderTarget>& t, int w, int h) {
    if (t && t->width() >= w && t->height() >= h && (t->width() < 2 * w || t->height() < 2 * h)) return;
    const bool grow = t && (t->width() < w || t->height() < h) && t->width() < 2 * w && t->height() < 2 * h;
    const int nw = grow ? std::max(w, t->width()) : w, nh = grow ? std::max(h, t->height()) : h;
    t.reset();
    t = std::make_unique<RenderTarget>(nw, nh);
}

}  // namespace

void FilterEffect::releaseTargets() {
    a_.reset();
    b_.reset();
    result_ = nullptr;
    signature_ = 0;
}

void FilterEffect::render(Painter& painter, Rect bounds, Blend blend, const std::function<void(Blend)>& drawContent) {
    draw(painter, bounds, blend, 1.0f, [&](Blend b, float) { drawContent(b); }, true);
}

void FilterEffect::render(Painter& painter, Rect bounds, Blend blend, float alpha,
                          const std::function<void(Blend, float)>& drawSubject) {
    draw(painter, bounds, blend, alpha, drawSubject, true);
}

void FilterEffect::renderHalo(Painter& painter, Rect bounds, Blend blend,
                              const std::function<void(Blend)>& drawContent) {
    draw(painter, bounds, blend, 1.0f, [&](Blend b, float) { drawContent(b); }, false);
}

void FilterEffect::draw(Painter& painter, Rect bounds, Blend blend, float alpha,
                        const std::function<void(Blend, float)>& drawSubject, bool withSubject) {
    if (!std::isfinite(bounds.x) || !std::isfinite(bounds.y) || !std::isfinite(bounds.width) ||
        !std::isfinite(bounds.height))
        return;
    auto drawContent = [&](Blend b) { drawSubject(b, alpha); };
    if (painter.signing()) {
        painter.markSignatureNonlinear();
        // Inside a subject being signed: this filter's own settings and subject say it all.
        const float own[] = {bounds.width, bounds.height, params_.blurX, params_.blurY,
                             params_.resolution, params_.alpha, params_.distance, params_.angle, float(params_.color),
                             float(int(params_.kind)), float(int(blend))};
        painter.addToSignature(own, sizeof own);
        painter.addPositionToSignature(bounds.x, bounds.y);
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
    // The subject is signed from the box's corner, so one that only moved (and its box
    // with it) keeps its picture too: the off-screen picture is the same, drawn elsewhere.
    // A faded subject is drawn off-screen at full alpha and its halo faded in the composite,
    // where that gives the same picture: its parts do not overlap, the halo cannot saturate.
    const float strength = std::max(0.0f, finiteOr(params_.alpha, 1));
    // A blur keeps its colours through two rounded passes: faded afterwards it can differ
    // by more than a step, so it is always drawn faded.
    const bool fadeable = alpha > 0 && alpha < 1 && !isBlur && strength <= 1;
    float offAlpha = alpha;
    std::uint64_t signature = 0;
    if (fadeable) {
        painter.beginSignature(Point{r.x, r.y});
        drawSubject(Blend::Normal, 1.0f);
        signature = painter.endSignature();
        if (signature && painter.signedLinearInAlpha()) offAlpha = 1;
    }
    if (!fadeable || offAlpha != 1) {
        painter.beginSignature(Point{r.x, r.y});
        drawContent(Blend::Normal);
        signature = painter.endSignature();
    }
    if (signature) {
        const float own[] = {r.width, r.height, float(w), float(h), blurX, blurY, res, offAlpha};
        painter.beginSignature();
        painter.addToSignature(&signature, sizeof signature);
        painter.addToSignature(own, sizeof own);
        signature = painter.endSignature();
    }
    float sx = sigmaUx * ppuX, sy = sigmaUy * ppuY;
    const bool reuse = signature && signature == signature_ && result_ && resultW_ == w && resultH_ == h;
    if (!reuse) {
        signature_ = 0;
        result_ = nullptr;
        ensure(a_, w, h);
        // Both targets are one size, so that a pass reads and writes the same region.
        if (b_ && (b_->width() != a_->width() || b_->height() != a_->height())) b_.reset();
        auto other = [&] {
            if (!b_) b_ = std::make_unique<RenderTarget>(a_->width(), a_->height());
            return b_.get();
        };
        painter.pushTargetRegion(*a_, w, h, r, true);
        drawSubject(Blend::Normal, offAlpha);
        painter.popTarget();
        RenderTarget* cur = a_.get();
        if (isBlur) {
            if (sx > 0.05f) {
                painter.blurPass(*cur, *other(), true, sx, w, h);
                cur = b_.get();
            }
            if (sy > 0.05f) {
                RenderTarget* dst = cur == a_.get() ? other() : a_.get();
                painter.blurPass(*cur, *dst, false, sy, w, h);
                cur = dst;
            }
        } else if (sx > 0.05f) {
            // The subject's picture is only needed for its alpha: the blur goes back into it.
            painter.blurPass(*a_, *other(), true, sx, w, h);
            painter.blurPass(*b_, *a_, false, sy, w, h);
        }
        result_ = cur;
        resultW_ = w;
        resultH_ = h;
        signature_ = signature;
    }
    const UvRect uv = Painter::regionUv(*result_, w, h);
    const float fade = offAlpha == 1 ? alpha : 1.0f;
    if (isBlur) {
        painter.drawTarget(*result_, r, blend, std::min(fade, 1.0f), uv);
        return;
    }
    painter.drawTargetTinted(*result_, Rect{r.x + offX, r.y + offY, r.width, r.height}, params_.color, strength, blend,
                             uv, std::min(fade, 1.0f));
    if (withSubject) drawContent(blend);
}

}  // namespace platform::gpu
