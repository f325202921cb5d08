#pragma once
// Draws display trees with the GPU layer: the stage into the window (through the
// stage fit, the overflow cropped), any tree into an off-screen picture, and the
// subtrees that render textures and filters ask for.
//
// One renderer exists per GL context; it must be made after the context and go
// before it. Render textures reach it through current().
// The GPU layer (and with it the GL headers) stays behind this class: users that
// need the painter itself include platform/render/Painter.h.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/app/PixelImage.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/Stage.h"
#include "platform/display/StageFit.h"
#include "platform/geom/Matrix.h"
#include "platform/render/GpuTypes.h"

namespace platform {

class Application;

class DisplayObjectContainer;

namespace gpu {
class Painter;
class RenderTarget;
}

class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // The renderer of the current context; null when there is none.
    static Renderer* current();
    bool valid() const;
    gpu::Painter& painter() { return *painter_; }

    // One window frame: the stage mapped onto `fit.viewport` of a `fbWidth` x `fbHeight` drawable.
    void renderStage(const DisplayObject& stage, const StageFit& fit, int fbWidth, int fbHeight);
    // Draws `object` into the painter's current target; `toTarget` maps the object's
    // own space into the target's units.
    void draw(const DisplayObject& object, const Matrix& toTarget, float alpha = 1,
              BlendMode blend = BlendMode::Normal);
    // A picture of `object` drawn with `toTarget` into `width` x `height` units at
    // `scale` pixels per unit, over an opaque background colour (0xRRGGBB) as a window
    // would show it or, with `opaque` false, over transparency with straight alpha.
    PixelImage renderToImage(const DisplayObject& object, const Matrix& toTarget, int width, int height,
                             float scale = 1, std::uint32_t background = 0, bool opaque = true);
    // Draw calls of the last frame or picture, every pass counted.
    int drawCalls() const;
    // Builds the draw states the painter can use before a frame needs them, a slice of
    // about `budgetSeconds` a call, between frames (see gpu::Painter::warmUp); true when done.
    bool warmUp(double budgetSeconds);
    // A filter keeps its off-screen targets between frames; one not drawn for this many
    // window frames (its object hidden, off the stage or kept for later) lets them go
    // and makes them again when it is next drawn.
    static constexpr std::uint64_t kIdleFilterFrames = 60;

    // Window layers: a frame whose lower part (everything up to its last full-screen picture,
    // when at least two full-screen pictures lie there, such as a scene under a window's dim)
    // comes out as it did in the frame before keeps that part as one picture and draws it
    // back in one copy, then the rest over it; the window shows the same pixels. It needs
    // the window cleared to opaque black before each frame, as the application does; attach()
    // turns it on, and render() and renderStage() use it from then on.
    void setWindowLayers(bool on);
    // How the last window frame drew its lower part.
    enum class LayerUse { None, Drawn, Reused };
    LayerUse lastLayerUse() const { return layerUse_; }
    // Off-screen targets the window layer holds right now (0 or 1).
    int layerTargetCount() const { return layer_ ? 1 : 0; }

    // The shell's side: render() draws `stage` into the window with the application's
    // current fit, and screenshots show the stage at its logical size.
    void attach(Application& app, std::shared_ptr<DisplayObject> stage);
    void render();

private:
    void drawObject(const DisplayObject& o, const Matrix& parent, float alpha, gpu::Blend blend);
    // `m` maps into the target; `alpha` and `blend` already include the object's own.
    void drawPlaced(const DisplayObject& o, const Matrix& m, float alpha, gpu::Blend blend);
    void drawContent(const DisplayObject& o, const Matrix& m, float alpha, gpu::Blend blend);
    void drawMaskShape(const DisplayObject& o, const Matrix& m, bool isMaskRoot);
    void releaseIdleFilterTargets();
    // The layer path: signs the stage and finds the split; false when no layer pays.
    bool surveyStage(const DisplayObject& stage, const StageFit& fit, int fbWidth, int fbHeight);
    void noteFullScreen(const Matrix& m, Rect local);
    // Draws the part of `o` before (`lower`) or after the split, `o` lying on its path.
    void drawSplit(const DisplayObject& o, const Matrix& parent, float alpha, gpu::Blend blend, std::size_t depth,
                   bool lower);
    // A container's clip and mask around its children.
    int pushContainerClips(const DisplayObjectContainer& c, const Matrix& m);
    void popContainerClips(int pushed);

    struct FilterUse {
        std::weak_ptr<Filter> filter;
        std::uint64_t frame = 0;
    };
    std::unordered_map<const Filter*, FilterUse> filtersDrawn_;
    std::uint64_t frame_ = 0;

    // Window layers.
    bool layersOn_ = false;
    bool surveying_ = false;
    int surveyClips_ = 0, surveyFilters_ = 0;  // clips and filters open around the current node
    std::vector<int> surveyPath_;              // child indices from the stage to the current node
    int fullScreens_ = 0;
    std::vector<int> splitPath_;               // to the last full-screen picture
    std::uint64_t splitSignature_ = 0;
    Rect surveyUnits_;
    std::uint64_t previousSignature_ = 0;      // the lower part's signature in the frame before
    std::unique_ptr<gpu::RenderTarget> layer_;
    std::uint64_t layerSignature_ = 0;
    std::uint64_t layerFrame_ = 0;             // the last frame that used the layer
    LayerUse layerUse_ = LayerUse::None;

    std::unique_ptr<gpu::Painter> painter_;
    Application* app_ = nullptr;
    std::weak_ptr<DisplayObject> stage_;
};

}  // namespace platform
