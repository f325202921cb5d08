#include "platform/render/Renderer.h"

#include <typeinfo>

#include "platform/app/Application.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Image.h"
#include "platform/display/PixelMaskContainer.h"
#include "platform/display/Quad.h"
#include "platform/render/CustomDrawable.h"
#include "platform/render/Filters.h"
#include "platform/render/Painter.h"
#include "platform/render/RenderTarget.h"
#include "platform/util/Log.h"

namespace platform {
namespace {

Renderer* g_current = nullptr;

gpu::Affine affineOf(const Matrix& m) { return {m.a, m.b, m.c, m.d, m.tx, m.ty}; }

gpu::Blend blendOf(BlendMode mode, gpu::Blend inherited) {
    switch (mode) {
        case BlendMode::Normal: return gpu::Blend::Normal;
        case BlendMode::Add: return gpu::Blend::Add;
        case BlendMode::Multiply: return gpu::Blend::Multiply;
        case BlendMode::Screen: return gpu::Blend::Screen;
        case BlendMode::None: return gpu::Blend::None;
        case BlendMode::Erase: return gpu::Blend::Erase;
        case BlendMode::Auto: break;
    }
    return inherited;
}

// The exact classes are checked first: a typeid comparison costs far less than a
// cast, and nearly every node of a scene is one of them.
const Image* asImage(const DisplayObject& o) {
    if (typeid(o) == typeid(Image)) return static_cast<const Image*>(&o);
    if (typeid(o) == typeid(Quad) || o.asContainer()) return nullptr;
    return dynamic_cast<const Image*>(&o);
}

const Quad* asQuad(const DisplayObject& o) {
    if (typeid(o) == typeid(Quad)) return static_cast<const Quad*>(&o);
    if (typeid(o) == typeid(Image) || o.asContainer()) return nullptr;
    return dynamic_cast<const Quad*>(&o);
}

}  // namespace

Renderer::Renderer() : painter_(std::make_unique<gpu::Painter>()) {
    if (!painter_->valid()) Log::write("The renderer could not build its shaders; nothing will be drawn");
    g_current = this;
}

Renderer::~Renderer() {
    if (g_current == this) g_current = nullptr;
    if (app_) app_->setScreenshotSource(nullptr);
}

Renderer* Renderer::current() { return g_current; }

bool Renderer::valid() const { return painter_->valid(); }

int Renderer::drawCalls() const { return painter_->drawCalls(); }

bool Renderer::warmUp(double budgetSeconds) { return painter_->warmUp(budgetSeconds); }

void Renderer::renderStage(const DisplayObject& stage, const StageFit& fit, int fbWidth, int fbHeight) {
    painter_->beginFrame(fbWidth, fbHeight, fit.viewport, Rect{0, 0, fit.stageWidth, fit.stageHeight});
    drawObject(stage, Matrix{}, 1, gpu::Blend::Normal);
    painter_->endFrame();
    releaseIdleFilterTargets();
    ++frame_;
}

void Renderer::releaseIdleFilterTargets() {
    for (auto it = filtersDrawn_.begin(); it != filtersDrawn_.end();) {
        auto filter = it->second.filter.lock();
        if (filter && frame_ - it->second.frame < kIdleFilterFrames) {
            ++it;
            continue;
        }
        if (filter) filter->dispose();
        it = filtersDrawn_.erase(it);
    }
}

void Renderer::draw(const DisplayObject& object, const Matrix& toTarget, float alpha, BlendMode blend) {
    // The caller's matrix replaces the object's own transformation.
    if (!object.visible()) return;
    drawPlaced(object, toTarget, alpha * object.alpha(), blendOf(object.blendMode(), blendOf(blend, gpu::Blend::Normal)));
}

void Renderer::drawObject(const DisplayObject& o, const Matrix& parent, float alpha, gpu::Blend blend) {
    if (!o.visible()) return;
    drawPlaced(o, o.transformationMatrix().concat(parent), alpha * o.alpha(), blendOf(o.blendMode(), blend));
}

void Renderer::drawPlaced(const DisplayObject& o, const Matrix& m, float alpha, gpu::Blend blend) {
    if (alpha <= 0) return;
    if (const auto& filter = o.filter()) {
        if (auto* f = dynamic_cast<RenderFilter*>(filter.get())) {
            filtersDrawn_[filter.get()] = FilterUse{filter, frame_};
            f->effect().render(*painter_, o.boundsIn(m), blend, alpha,
                               [&](gpu::Blend b, float a) { drawContent(o, m, a, b); });
            return;
        }
    }
    drawContent(o, m, alpha, blend);
}

void Renderer::drawContent(const DisplayObject& o, const Matrix& m, float alpha, gpu::Blend blend) {
    if (const DisplayObjectContainer* c = o.asContainer()) {
        const auto& clip = c->clipRect();
        if (clip) painter_->pushClip(affineOf(m), *clip);
        const PixelMaskContainer* masked =
            typeid(*c) == typeid(PixelMaskContainer) ? static_cast<const PixelMaskContainer*>(c) : nullptr;
        const DisplayObject* mask = masked ? masked->mask().get() : nullptr;
        if (mask) {
            Matrix mm = mask->transformationMatrix().concat(m);
            painter_->pushMask([this, mask, mm] { drawMaskShape(*mask, mm, true); }, masked->inverted());
        }
        for (const auto& child : c->children())
            if (child) drawObject(*child, m, alpha, blend);
        if (mask) painter_->popClip();
        if (clip) painter_->popClip();
        return;
    }
    if (const Image* img = asImage(o)) {
        Texture* t = img->texture().get();
        if (!t) return;
        painter_->quad(affineOf(m), img->drawRect(), gpu::Painter::uvOf(*t), t, gpu::Rgba::fromTint(img->color(), alpha),
                       blend, img->smoothing() == TextureSmoothing::Trilinear);
        return;
    }
    if (const Quad* q = asQuad(o)) {
        painter_->quad(affineOf(m), Rect{0, 0, q->quadWidth(), q->quadHeight()}, gpu::UvRect{}, nullptr,
                      gpu::Rgba::fromTint(q->color(), alpha), blend);
        return;
    }
    if (const auto* d = dynamic_cast<const CustomDrawable*>(&o)) d->draw(*painter_, m, alpha, blend);
}

void Renderer::drawMaskShape(const DisplayObject& o, const Matrix& m, bool isMaskRoot) {
    // The mask object itself counts even when hidden (masks are often hidden on purpose);
    // hidden parts inside it do not.
    if (!isMaskRoot && !o.visible()) return;
    if (const DisplayObjectContainer* c = o.asContainer()) {
        for (const auto& child : c->children())
            if (child) drawMaskShape(*child, child->transformationMatrix().concat(m), false);
        return;
    }
    drawContent(o, m, 1, gpu::Blend::Normal);
}

PixelImage Renderer::renderToImage(const DisplayObject& object, const Matrix& toTarget, int width, int height,
                                   float scale, std::uint32_t background, bool opaque) {
    if (width <= 0 || height <= 0 || !(scale > 0) || width * scale > 8192 || height * scale > 8192) return PixelImage{};
    gpu::RenderTarget target(int(std::lround(width * scale)), int(std::lround(height * scale)));
    if (!target.valid()) return PixelImage{};
    painter_->resetCounters();
    gpu::Rgba bg = opaque ? gpu::Rgba::fromTint(background, 1) : gpu::Rgba{0, 0, 0, 0};
    painter_->pushTarget(target, Rect{0, 0, float(width), float(height)}, true, bg);
    draw(object, toTarget);
    painter_->popTarget();
    return target.read(opaque);
}

void Renderer::attach(Application& app, std::shared_ptr<DisplayObject> stage) {
    app_ = &app;
    stage_ = stage;
    app.setScreenshotSource([this] {
        auto s = stage_.lock();
        if (!s) return app_->readBackBuffer();
        Rect b{0, 0, StageFit::STAGE_WIDTH, StageFit::STAGE_HEIGHT};
        if (auto* st = dynamic_cast<Stage*>(s.get())) b = Rect{0, 0, st->stageWidth(), st->stageHeight()};
        return renderToImage(*s, s->transformationMatrix(), int(b.width), int(b.height));
    });
}

void Renderer::render() {
    auto s = stage_.lock();
    if (!s || !app_) return;
    float w = StageFit::STAGE_WIDTH, h = StageFit::STAGE_HEIGHT;
    if (auto* st = dynamic_cast<Stage*>(s.get())) w = st->stageWidth(), h = st->stageHeight();
    renderStage(*s, app_->stageFit(w, h), app_->drawableWidth(), app_->drawableHeight());
}

}  // namespace platform
