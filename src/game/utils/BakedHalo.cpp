/*
 * Renders a subject's glow or drop-shadow halo once into a texture, then draws that texture as a
 * single quad below the subject. The bake measures the subject, draws it through a glow effect,
 * removes the filter and inserts the halo as a sibling; the tree version collects filtered objects
 * first and bakes them one by one. Drawing reads the subject through a weak pointer, so a halo
 * never keeps its subject alive.
 */
#include "utils/BakedHalo.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Stage.h"
#include "platform/render/FilterEffect.h"
#include "platform/render/Filters.h"
#include "platform/render/Painter.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"

using platform::gpu::FilterParams;

namespace {
constexpr float kMaxSide = 4096;
}

BakedHalo::~BakedHalo() = default;

std::shared_ptr<BakedHalo> BakedHalo::replaceFilterOf(const std::shared_ptr<platform::DisplayObject>& subject) {
    if (!subject || !subject->parent()) return nullptr;
    const auto filter = std::dynamic_pointer_cast<platform::RenderFilter>(subject->filter());
    platform::Renderer* renderer = platform::Renderer::current();
    if (!filter || !renderer) return nullptr;
    const FilterParams p = filter->effect().params();
    if (p.kind == FilterParams::Kind::Blur) return nullptr;

    // The halo is baked in the subject's own space at the density it is shown at now.
    const platform::Matrix toStage = subject->getTransformationMatrix(subject->stage());
    // The square root of the determinant is the mean scale: 2 by 8 gives 4. The absolute value
    // covers mirrored subjects, and a near-zero scale becomes 1 because the blur is divided by it.
    float scale = std::sqrt(std::fabs(toStage.a * toStage.d - toStage.b * toStage.c));
    if (!std::isfinite(scale) || scale < 1e-3f) scale = 1;
    const platform::Rect bounds = subject->boundsIn(platform::Matrix{});
    if (!std::isfinite(bounds.width) || !std::isfinite(bounds.height) || bounds.width <= 0 || bounds.height <= 0)
        return nullptr;
    const float blur = std::isfinite(p.blurX) ? std::max(0.0f, p.blurX) / scale : 0;
    // Room for the blur to spread, plus 2 units: with no blur, a 100 by 50 box becomes 104 by 54.
    const float pad = std::ceil(3 * blur * platform::gpu::kBlurUnitsPerStep) + 2;
    platform::Rect rect{bounds.x - pad, bounds.y - pad, bounds.width + 2 * pad, bounds.height + 2 * pad};
    // At the filter's own resolution, as its live halo would be drawn.
    const float res = std::isfinite(p.resolution) ? std::clamp(p.resolution, 0.05f, 2.0f) : 1.0f;
    // An oversized halo loses density, not area: 3000 units at scale 2 and resolution 1 would need
    // 6000 pixels and gets 4096, still covering the whole rect.
    const int w = int(std::clamp(std::ceil(rect.width * scale * res), 1.0f, kMaxSide));
    const int h = int(std::clamp(std::ceil(rect.height * scale * res), 1.0f, kMaxSide));

    platform::gpu::RenderTarget target(w, h);
    if (!target.valid()) return nullptr;
    auto halo = std::shared_ptr<BakedHalo>(new BakedHalo());
    halo->texture_ = platform::Texture::fromPixels(w, h, {}, float(w) / rect.width);
    target.handTo(*halo->texture_);
    halo->rect_ = rect;
    if (p.kind == FilterParams::Kind::DropShadow && std::isfinite(p.distance) && std::isfinite(p.angle))
        halo->offset_ = {p.distance * std::cos(p.angle), p.distance * std::sin(p.angle)};

    // The filter's own effect, as a glow in place, draws the halo alone.
    FilterParams glow = p;
    // Distance goes to zero because draw applies the offset, and resolution to 1 because the
    // target size already includes it.
    glow.kind = FilterParams::Kind::Glow;
    glow.blurX = glow.blurY = blur;
    glow.distance = glow.angle = 0;
    glow.resolution = 1;
    platform::gpu::FilterEffect effect(glow);
    // The filter must be off before the subject is drawn into the target. The early returns are
    // behind us, so a null result always leaves the filter in place.
    subject->setFilter(nullptr);
    const bool wasVisible = subject->visible();
    const float alpha = subject->alpha();
    subject->setVisible(true);
    // Baked at full alpha because draw multiplies by the subject's alpha: baking at 0.5 would show
    // 0.25.
    subject->setAlpha(1);
    auto& painter = renderer->painter();
    painter.pushTarget(target, rect, true);
    effect.renderHalo(painter, bounds, platform::gpu::Blend::Normal,
                      [&](platform::gpu::Blend) { renderer->draw(*subject, platform::Matrix{}, 1); });
    painter.popTarget();
    subject->setVisible(wasVisible);
    subject->setAlpha(alpha);
    filter->dispose();

    halo->subject_ = subject;
    halo->setTouchable(false);
    auto* parent = subject->parent();
    // Taking the subject's index pushes the subject up by one, so the halo lies directly beneath
    // it.
    parent->addChildAt(halo, parent->getChildIndex(subject.get()));
    return halo;
}

int BakedHalo::replaceFiltersIn(const std::shared_ptr<platform::DisplayObject>& root) {
    // Gathered before any replacement, since each one inserts a halo into a child list this walk
    // reads.
    std::vector<std::shared_ptr<platform::DisplayObject>> subjects;
    std::vector<platform::DisplayObject*> open{root.get()};
    if (root && root->filter()) subjects.push_back(root);
    while (!open.empty()) {
        auto* box = open.back() ? open.back()->asContainer() : nullptr;
        open.pop_back();
        if (!box) continue;
        for (const auto& child : box->children()) {
            if (!child) continue;
            if (child->filter()) subjects.push_back(child);
            open.push_back(child.get());
        }
    }
    int n = 0;
    for (const auto& subject : subjects)
        if (replaceFilterOf(subject)) ++n;
    return n;
}

void BakedHalo::draw(platform::gpu::Painter& painter, const platform::Matrix& toTarget, float alpha,
                     platform::gpu::Blend blend) const {
    auto subject = subject_.lock();
    // The halo belongs beside its subject: once the subject is elsewhere it shows nothing.
    if (!subject || !texture_ || !subject->visible() || subject->parent() != parent()) return;
    // The halo itself stays at its parent's origin: `toTarget` is the parent's placement.
    platform::Matrix m = subject->transformationMatrix().concat(toTarget);
    // Added after the matrices are joined, so neither the subject's rotation nor its scale changes
    // the shadow's offset.
    m.tx += offset_.x;
    m.ty += offset_.y;
    const float shown = alpha * subject->alpha();
    if (shown <= 0) return;
    painter.quad({m.a, m.b, m.c, m.d, m.tx, m.ty}, rect_, platform::gpu::Painter::uvOf(*texture_), texture_.get(),
                 platform::gpu::Rgba::fromTint(0xffffff, shown), blend);
}

void BakedHalo::dispose() {
    texture_.reset();
    platform::DisplayObject::dispose();
}
