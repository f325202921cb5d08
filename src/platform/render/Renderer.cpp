/*
 * Turns display trees into painter calls, carrying matrix, alpha and blend mode from parent to
 * child. drawObject joins a node to its parent, drawPlaced sends it through its filter if it has
 * one, and drawContent opens clips and recurses, or issues the leaf's draw. With window layers on,
 * renderStage first makes the same walk as a survey that only signs the drawing and finds a split;
 * drawSplit then uses the recorded path to draw the two sides separately. Filter and layer ages
 * are measured in window frames, and renderStage alone advances that count.
 */
#include "platform/render/Renderer.h"

#include <algorithm>
#include <cmath>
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

// Auto takes the blend handed down: an Auto child of an Add container draws with Add, while a
// child set to Normal goes back to Normal.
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

// drawContent asks asImage first, so an object of a class derived from Image never gets this far.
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
    // A newer renderer may have taken over as current, and destroying an older one must not clear
    // it.
    if (g_current == this) g_current = nullptr;
    // The screenshot source captures this renderer, so it has to be taken back here. The
    // application must therefore outlive the renderer.
    if (app_) app_->setScreenshotSource(nullptr);
}

Renderer* Renderer::current() { return g_current; }

bool Renderer::valid() const { return painter_->valid(); }

int Renderer::drawCalls() const { return painter_->drawCalls(); }

bool Renderer::warmUp(double budgetSeconds) { return painter_->warmUp(budgetSeconds); }

void Renderer::renderStage(const DisplayObject& stage, const StageFit& fit, int fbWidth, int fbHeight) {
    painter_->beginFrame(fbWidth, fbHeight, fit.viewport, Rect{0, 0, fit.stageWidth, fit.stageHeight});
    layerUse_ = LayerUse::None;
    if (layersOn_ && surveyStage(stage, fit, fbWidth, fbHeight)) {
        // Kept only once it has held still for a frame: a lower part that changes every
        // frame would pay the copy on top of its own drawing.
        const bool fits = layer_ && layer_->width() == fbWidth && layer_->height() == fbHeight;
        // With a lower part that stays the same, the first frame only records its signature, the
        // second draws it into the layer and the third reuses the layer.
        if (fits && layerSignature_ == splitSignature_) {
            layerUse_ = LayerUse::Reused;
        } else if (splitSignature_ == previousSignature_) {
            if (!fits) {
                // The old layer goes first, so that two window-sized targets are not held at once.
                layer_.reset();
                layer_ = std::make_unique<gpu::RenderTarget>(fbWidth, fbHeight);
            }
            if (layer_->valid()) {
                // Compared again after the layer is drawn. If the count has grown, signature 0 is
                // stored, which surveyStage never accepts as a split, so the next frame cannot
                // reuse this layer.
                const int missing = painter_->quadsWithoutPicture();
                painter_->pushWindowLayer(*layer_, gpu::Rgba{0, 0, 0, 1});
                drawSplit(stage, Matrix{}, 1, gpu::Blend::Normal, 0, true);
                painter_->popTarget();
                // A picture not on the GPU yet shows once it is, under the same signature:
                // such a layer serves this frame only.
                layerSignature_ = painter_->quadsWithoutPicture() == missing ? splitSignature_ : 0;
                layerUse_ = LayerUse::Drawn;
            } else {
                layer_.reset();
            }
        }
        previousSignature_ = splitSignature_;
    } else {
        // Forgets the last split, so a new layer needs two matching frames in a row again. A layer
        // already held can still be reused if its signature returns.
        previousSignature_ = 0;
    }
    if (layerUse_ != LayerUse::None) {
        layerFrame_ = frame_;
        painter_->drawWindowLayer(*layer_);
        drawSplit(stage, Matrix{}, 1, gpu::Blend::Normal, 0, false);
    } else {
        drawObject(stage, Matrix{}, 1, gpu::Blend::Normal);
        // A layer last used in frame 100 is released in frame 160, if no frame between used it.
        if (layer_ && frame_ - layerFrame_ >= kIdleFilterFrames) {
            layer_.reset();
            layerSignature_ = 0;
        }
    }
    painter_->endFrame();
    // Runs before the frame count advances, so a filter drawn in this frame has age 0 here.
    releaseIdleFilterTargets();
    ++frame_;
}

void Renderer::setWindowLayers(bool on) {
    layersOn_ = on;
    if (on) return;
    layer_.reset();
    layerSignature_ = previousSignature_ = 0;
}

// Returns true only when a split was found that is worth a layer. The path and signature it leaves
// behind are valid for this frame's drawSplit calls and are reset by the next survey.
bool Renderer::surveyStage(const DisplayObject& stage, const StageFit& fit, int fbWidth, int fbHeight) {
    // Nothing is drawn: the whole frame is signed, and the full-screen pictures that are
    // not inside a filter or a clip are noted with the signature of the drawing up to them.
    surveying_ = true;
    surveyClips_ = surveyFilters_ = 0;
    surveyPath_.clear();
    fullScreens_ = 0;
    splitPath_.clear();
    splitSignature_ = 0;
    surveyUnits_ = Rect{0, 0, fit.stageWidth, fit.stageHeight};
    painter_->beginSignature();
    // Signed ahead of any node, so a resized window or a changed fit alters the signature even
    // when the scene is the same.
    const float frame[] = {float(fbWidth), float(fbHeight), fit.viewport.x, fit.viewport.y, fit.viewport.width,
                           fit.viewport.height, fit.stageWidth, fit.stageHeight};
    painter_->addToSignature(frame, sizeof frame);
    // Uses the normal drawing walk, so that the survey meets the nodes in the order in which they
    // are drawn.
    drawObject(stage, Matrix{}, 1, gpu::Blend::Normal);
    painter_->endSignature();
    surveying_ = false;

    return fullScreens_ >= 2 && splitSignature_ != 0;
}

// Counts a picture only if it is unrotated, unskewed and covers the whole stage. Its alpha is not
// looked at, so a translucent dim counts too.
void Renderer::noteFullScreen(const Matrix& m, Rect local) {
    if (surveyClips_ > 0 || surveyFilters_ > 0 || std::fabs(m.b) > 1e-6f || std::fabs(m.c) > 1e-6f) return;
    // A negative scale swaps the edges, hence min and max: with a = -1, tx = 800 and a local span
    // of 0 to 800, the result is again 0 to 800.
    const float x0 = std::min(m.a * local.x, m.a * local.right()) + m.tx;
    const float x1 = std::max(m.a * local.x, m.a * local.right()) + m.tx;
    const float y0 = std::min(m.d * local.y, m.d * local.bottom()) + m.ty;
    const float y1 = std::max(m.d * local.y, m.d * local.bottom()) + m.ty;
    const Rect& u = surveyUnits_;
    if (!(x0 <= u.x && y0 <= u.y && x1 >= u.right() && y1 >= u.bottom())) return;
    ++fullScreens_;
    // Each later full-screen picture overwrites the split, so the last one wins. drawContent
    // issues the quad before calling here, so the signature includes the picture itself.
    splitPath_ = surveyPath_;
    splitSignature_ = painter_->signatureSoFar();
}

// Returns how many clips were pushed, and the caller must hand that number to popContainerClips
// after drawing the children.
int Renderer::pushContainerClips(const DisplayObjectContainer& c, const Matrix& m) {
    int pushed = 0;
    const auto& clip = c.clipRect();
    const PixelMaskContainer* masked =
        typeid(c) == typeid(PixelMaskContainer) ? static_cast<const PixelMaskContainer*>(&c) : nullptr;
    const DisplayObject* mask = masked ? masked->mask().get() : nullptr;
    // Counted before the mask is pushed: a survey draws the mask's shape inside the push.
    if (surveying_ && (clip || mask)) ++surveyClips_;
    if (clip) {
        painter_->pushClip(affineOf(m), *clip);
        ++pushed;
    }
    if (mask) {
        // The mask lies in the container's space, so its own transformation is applied before the
        // container's.
        Matrix mm = mask->transformationMatrix().concat(m);
        painter_->pushMask([this, mask, mm] { drawMaskShape(*mask, mm, true); }, masked->inverted());
        ++pushed;
    }
    return pushed;
}

void Renderer::popContainerClips(int pushed) {
    // One step down per container, even when it pushed both a clip and a mask, because the push
    // counted it once.
    if (surveying_ && pushed > 0) --surveyClips_;
    while (pushed-- > 0) painter_->popClip();
}

// With the path {2, 0}, the lower pass draws the stage's children 0 and 1 whole, enters child 2
// and ends with that child's own child 0, the split picture.
void Renderer::drawSplit(const DisplayObject& o, const Matrix& parent, float alpha, gpu::Blend blend,
                         std::size_t depth, bool lower) {
    // The path was found in this frame's survey, so every node on it is shown and unfiltered.
    const Matrix m = o.transformationMatrix().concat(parent);
    alpha *= o.alpha();
    blend = blendOf(o.blendMode(), blend);
    const DisplayObjectContainer* c = o.asContainer();
    if (depth >= splitPath_.size() || !c) {
        // The split picture belongs to the lower part, so the other pass draws nothing for it.
        if (lower) drawContent(o, m, alpha, blend);
        return;
    }
    const int pushed = pushContainerClips(*c, m);
    const auto& children = c->children();
    const std::size_t at = std::size_t(splitPath_[depth]);
    for (std::size_t i = lower ? 0 : at + 1; i < (lower ? std::min(at, children.size()) : children.size()); ++i)
        if (children[i]) drawObject(*children[i], m, alpha, blend);
    if (at < children.size() && children[at]) drawSplit(*children[at], m, alpha, blend, depth + 1, lower);
    popContainerClips(pushed);
}

void Renderer::releaseIdleFilterTargets() {
    for (auto it = filtersDrawn_.begin(); it != filtersDrawn_.end();) {
        auto filter = it->second.filter.lock();
        if (filter && frame_ - it->second.frame < kIdleFilterFrames) {
            ++it;
            continue;
        }
        // The filter object stays usable; it is entered again by drawPlaced when it is next drawn.
        // An entry whose filter is already gone is just erased.
        if (filter) filter->dispose();
        it = filtersDrawn_.erase(it);
    }
}

void Renderer::draw(const DisplayObject& object, const Matrix& toTarget, float alpha, BlendMode blend) {
    // The caller's matrix replaces the object's own transformation.
    if (!object.visible()) return;
    // The object's own blend mode wins, then the caller's, and Normal applies if both are Auto.
    drawPlaced(object, toTarget, alpha * object.alpha(), blendOf(object.blendMode(), blendOf(blend, gpu::Blend::Normal)));
}

void Renderer::drawObject(const DisplayObject& o, const Matrix& parent, float alpha, gpu::Blend blend) {
    if (!o.visible()) return;
    drawPlaced(o, o.transformationMatrix().concat(parent), alpha * o.alpha(), blendOf(o.blendMode(), blend));
}

void Renderer::drawPlaced(const DisplayObject& o, const Matrix& m, float alpha, gpu::Blend blend) {
    // Skips the whole subtree, and since its filters are not stamped below, they age as if hidden.
    if (alpha <= 0) return;
    if (const auto& filter = o.filter()) {
        if (auto* f = dynamic_cast<RenderFilter*>(filter.get())) {
            // Keyed by address but replaced on every draw, so a new filter at a dead one's address
            // gets a fresh entry.
            filtersDrawn_[filter.get()] = FilterUse{filter, frame_};
            if (surveying_) ++surveyFilters_;
            // The callback goes to drawContent and not back to drawPlaced, which would start the
            // same filter again without end. The effect chooses the blend and alpha for the
            // content.
            f->effect().render(*painter_, o.boundsIn(m), blend, alpha,
                               [&](gpu::Blend b, float a) { drawContent(o, m, a, b); });
            if (surveying_) --surveyFilters_;
            return;
        }
    }
    drawContent(o, m, alpha, blend);
}

void Renderer::drawContent(const DisplayObject& o, const Matrix& m, float alpha, gpu::Blend blend) {
    if (const DisplayObjectContainer* c = o.asContainer()) {
        const int pushed = pushContainerClips(*c, m);
        const auto& children = c->children();
        if (surveying_) {
            // One slot per level, rewritten for each child before it is drawn, because
            // noteFullScreen copies the path during that draw.
            surveyPath_.push_back(0);
            for (std::size_t i = 0; i < children.size(); ++i) {
                surveyPath_.back() = int(i);
                if (children[i]) drawObject(*children[i], m, alpha, blend);
            }
            surveyPath_.pop_back();
        } else {
            for (const auto& child : children)
                if (child) drawObject(*child, m, alpha, blend);
        }
        popContainerClips(pushed);
        return;
    }
    if (const Image* img = asImage(o)) {
        Texture* t = img->texture().get();
        if (!t) return;
        painter_->quad(affineOf(m), img->drawRect(), gpu::Painter::uvOf(*t), t, gpu::Rgba::fromTint(img->color(), alpha),
                       blend, img->smoothing() == TextureSmoothing::Trilinear);
        if (surveying_) noteFullScreen(m, img->drawRect());
        return;
    }
    if (const Quad* q = asQuad(o)) {
        painter_->quad(affineOf(m), Rect{0, 0, q->quadWidth(), q->quadHeight()}, gpu::UvRect{}, nullptr,
                      gpu::Rgba::fromTint(q->color(), alpha), blend);
        if (surveying_) noteFullScreen(m, Rect{0, 0, q->quadWidth(), q->quadHeight()});
        return;
    }
    // Custom drawables are never noted as full-screen, so they cannot become the split. An object
    // of no known kind draws nothing.
    if (const auto* d = dynamic_cast<const CustomDrawable*>(&o)) d->draw(*painter_, m, alpha, blend);
}

// Walks containers itself instead of using drawContent, so alpha, blend modes, filters and nested
// clips of the display objects do not affect the shape.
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
    // Written as !(scale > 0) so that NaN is refused too. The limit is in pixels: a width of 4096
    // at scale 2 gives 8192 and passes, 4097 does not.
    if (width <= 0 || height <= 0 || !(scale > 0) || width * scale > 8192 || height * scale > 8192) return PixelImage{};
    gpu::RenderTarget target(int(std::lround(width * scale)), int(std::lround(height * scale)));
    if (!target.valid()) return PixelImage{};
    painter_->resetCounters();
    gpu::Rgba bg = opaque ? gpu::Rgba::fromTint(background, 1) : gpu::Rgba{0, 0, 0, 0};
    // The target keeps unscaled units, so `toTarget` must not include `scale`.
    painter_->pushTarget(target, Rect{0, 0, float(width), float(height)}, true, bg);
    draw(object, toTarget);
    painter_->popTarget();
    return target.read(opaque);
}

void Renderer::attach(Application& app, std::shared_ptr<DisplayObject> stage) {
    app_ = &app;
    // The application clears the window to opaque black before every frame.
    setWindowLayers(true);
    // Held weakly: the renderer does not keep the stage alive, and render() does nothing once it
    // is gone.
    stage_ = stage;
    app.setScreenshotSource([this] {
        auto s = stage_.lock();
        if (!s) return app_->readBackBuffer();
        Rect b{0, 0, StageFit::STAGE_WIDTH, StageFit::STAGE_HEIGHT};
        // A root that is not a Stage is captured at the default stage size.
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
