#pragma once
// The GPU layer under the display-tree renderer: it batches textured quads into
// a vertex stream, keeps the clipping stacks (scissor, stencil) and the stack of
// targets (the window, off-screen targets), and runs the filter passes.
//
// Coordinates handed to the painter are "units" of the current target: stage
// units for the window, the units the caller chose for an off-screen target.
#include <epoxy/gl.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/geom/Rect.h"
#include "platform/render/Gl.h"
#include "platform/render/GpuTypes.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/Texture.h"

namespace platform::gpu {

// Pixel-mask rule: a pixel is inside a mask when the texel alpha of a mask
// picture drawn there exceeds this value. The alpha, tint and visibility of the
// mask object are ignored, so a hidden or faded mask still cuts its shape.
inline constexpr float kMaskAlphaThreshold = 0.5f;

class Painter {
public:
    Painter();
    ~Painter();
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    bool valid() const { return valid_; }

    // Starts a frame on the window's framebuffer (`fbWidth` x `fbHeight` pixels);
    // `units` (normally the stage rectangle) maps onto `viewport`, given in window
    // pixels from the top-left and possibly reaching past the window (the crop).
    void beginFrame(int fbWidth, int fbHeight, Rect viewport, Rect units);
    void endFrame();

    // Off-screen drawing: `units` of the caller's space map onto the whole target.
    void pushTarget(RenderTarget& target, Rect units, bool clear, const Rgba& clearColor = Rgba{0, 0, 0, 0});
    // The same into the first `width` x `height` pixels of a larger target only (the part
    // that drawTarget's `uv` of regionUv() shows); a clear still clears the whole target.
    void pushTargetRegion(RenderTarget& target, int width, int height, Rect units, bool clear);
    static UvRect regionUv(const RenderTarget& target, int width, int height);
    // The window's drawing goes into `layer` instead, exactly as it would onto the window:
    // the same pixels, viewport, projection and row order (`layer` has the window's pixel
    // size), after a clear to `clearColor`. Popped with popTarget; drawWindowLayer then puts
    // the same pixels onto the window. Only on the window itself (no other target open).
    void pushWindowLayer(RenderTarget& layer, const Rgba& clearColor);
    // Copies a layer drawn by pushWindowLayer onto the whole window, pixel for pixel,
    // replacing what is there.
    void drawWindowLayer(RenderTarget& layer);
    void popTarget();
    int targetDepth() const { return int(targets_.size()); }
    // Pixels per unit of the current target, horizontally and vertically.
    float pixelsPerUnitX() const;
    float pixelsPerUnitY() const;
    // The units rectangle the current target shows.
    Rect currentUnits() const;

    // One textured quad: `local` is mapped through `m`; `texture` null = solid colour.
    // `trilinear`: sample a mipmapped texture between two levels (else the nearest level).
    void quad(const Affine& m, Rect local, const UvRect& uv, Texture* texture, const Rgba& color, Blend blend,
              bool trilinear = false);
    // Texture coordinates of a texture's region inside its root.
    static UvRect uvOf(const Texture& texture);

    // Clipping; every push is matched by a pop. A clip that stays axis-aligned on
    // the target is a scissor, any other a stencil shape; nested clips intersect.
    void pushClip(const Affine& m, Rect local);
    // A pixel mask: `drawMask` issues the mask's quads (called twice: to write and
    // to remove the mask). Inverted, the content shows only where the mask is not.
    void pushMask(const std::function<void()>& drawMask, bool inverted = false);
    void popClip();

    // Filter passes.
    // One direction of a separable Gaussian from `src` into `dst` (the same size);
    // sigma in pixels.
    // With a region (`width` x `height` > 0), only that first part of both is used.
    void blurPass(RenderTarget& src, RenderTarget& dst, bool horizontal, float sigma, int width = 0, int height = 0);
    // Draws `src` over `dest` (units of the current target). With `tint`, only the
    // source's alpha is used: colour `rgb` at alpha min(1, texel alpha * strength).
    // `uv` is the part of `src` shown (all of it by default); `alpha` scales the result.
    void drawTarget(RenderTarget& src, Rect dest, Blend blend, float alpha, const UvRect& uv = {});
    void drawTargetTinted(RenderTarget& src, Rect dest, std::uint32_t rgb, float strength, Blend blend,
                          const UvRect& uv = {}, float alpha = 1);

    // Signing: between the two calls nothing is drawn; what would be drawn (quads with
    // the pictures of their textures, clips, masks) is folded into a signature instead,
    // so that a caller can tell whether a subject would come out as it did before.
    // Positions count from `origin` (units of the current target), to a 1/1024 unit: a
    // subject that moved as a whole past an origin that moved with it signs the same.
    void beginSignature(Point origin = {});
    // The signature, never 0; 0 when the drawing cannot be signed (it drew off-screen
    // pictures, whose content is not known).
    std::uint64_t endSignature();
    bool signing() const { return signing_; }
    // The signature of what has been signed so far (the drawing up to here), 0 when it
    // cannot be signed; signing goes on.
    std::uint64_t signatureSoFar() const;
    // Folds more of the caller's own state in (ignored when not signing).
    void addToSignature(const void* data, std::size_t size);
    // Folds in a position of the current target, taken from the signature's origin.
    void addPositionToSignature(float x, float y);
    // Whether what was signed last scales linearly with its alpha: no two of its quads
    // overlap, each is drawn normally or added, and no filter is nested. Then the picture
    // of the subject faded by k is k times the picture of the subject at full alpha.
    bool signedLinearInAlpha() const { return signedLinear_; }
    // A nested filter's halo saturates: not linear in its subject's alpha.
    void markSignatureNonlinear() { if (signing_) signedLinear_ = false; }

    void flush();
    // Draw calls issued since the last beginFrame (all passes counted).
    int drawCalls() const { return drawCalls_; }
    void resetCounters() { drawCalls_ = 0; }
    // Quads left out since the last beginFrame because their picture could not go to the GPU.
    int quadsWithoutPicture() const { return quadsWithoutPicture_; }
    // Forces one draw call per quad (the comparison path of the benchmark).
    void setBatching(bool on) { batching_ = on; }
    // Counts batches without handing them to GL: isolates the renderer's own cost
    // from the driver's in the benchmark.
    void setDiscardDraws(bool on) { discardDraws_ = on; }
    // Pictures drawn texel for pixel are sampled nearest (the same picture, fewer fetches);
    // off, every picture is sampled linearly (the comparison path of the tests and benchmark).
    void setNearestOnPixels(bool on) { nearestOnPixels_ = on; }

    GLuint textureIdOf(Texture& texture);
    GLuint whiteTexture() const { return white_; }

    // The first draw in a new draw state (program, blend, target format, kind of texture,
    // stencil use) makes a software rasteriser build a pipeline for it, a pause of up to
    // tens of milliseconds in whichever frame meets it first. warmUp draws the states this
    // painter can reach, likeliest first, where nothing shows, until `budgetSeconds` are
    // spent (at least one state a call); true once every state has been drawn. Between
    // frames only (no frame or off-screen target open); the GL state is left as it was.
    bool warmUp(double budgetSeconds);
    bool warmedUp() const { return warmNext_ >= warmStates().size(); }

private:
    struct Vertex {
        float x, y, u, v;
        std::uint8_t r, g, b, a;
    };
    enum class Program { Textured, MaskWrite, Blur, Tint };
    // One draw state of the warm-up. Textures: 0 the white pixel, 1-4 sampled pictures whose
    // sides are a power of two or not (both, neither, only the width, only the height).
    enum class WarmStencil { None, Test, Raise, Lower };
    struct WarmState {
        bool offscreen;
        Program program;
        Blend blend;
        int texture;
        WarmStencil stencil;
        bool nearest = false;  // sampled through the nearest sampler (pictures on whole pixels)
    };
    static const std::vector<WarmState>& warmStates();
    void drawWarmState(const WarmState& w);
    void releaseWarmResources();
    struct ScissorBox {
        bool on = false;
        int x = 0, y = 0, w = 0, h = 0;  // top-down pixels of the target
    };
    struct ClipEntry {
        bool stencil = false;
        ScissorBox previousScissor;
        Point corners[4];
        std::function<void()> mask;
        bool inverted = false;
    };
    struct TargetState {
        GLuint fbo = 0;
        int fbWidth = 0, fbHeight = 0;
        bool window = false;        // the window's rows run bottom-up
        Rect viewport;              // top-down pixels
        Rect units;
        ScissorBox scissor;
        int stencilLevel = 0;
        std::vector<ClipEntry> clips;
    };

    void applyTarget();
    void applyScissor();
    void applyStencil();
    void setBlend(Blend blend);
    void useProgram(Program p);
    void pushVertices(const Point corners[4], const UvRect& uv, const Rgba& color);
    // Draws a clip's shape (its corners, or its mask when `maskShape`) into the stencil:
    // where the stencil equals `ref`, `op` is applied.
    void writeStencil(const ClipEntry& e, bool maskShape, GLenum op, int ref);
    void rawQuad(const Point corners[4], const UvRect& uv, GLuint texture, const Rgba& color, Blend blend,
                 Program program);
    static void rectCorners(Rect r, Point out[4]);
    // Whether the quad maps its texels one to one onto whole pixels of the current target:
    // there, nearest sampling gives what linear sampling would, at a quarter of the fetches.
    bool texelsOnPixels(const Affine& m, Rect local, const UvRect& uv, const Texture& root) const;
    void noteSignedQuad(const Affine& m, Rect local, Blend blend);
    TargetState& top() { return targets_.back(); }
    const TargetState& top() const { return targets_.back(); }

    bool valid_ = false;
    gl::ShaderProgram textured_, maskWrite_, blur_, tint_;
    GLint texturedProj_ = -1, maskProj_ = -1, blurProj_ = -1, tintProj_ = -1;
    GLint blurDir_ = -1, blurPairs_ = -1, blurWeights_ = -1, blurOffsets_ = -1, tintColor_ = -1, tintStrength_ = -1;
    GLuint vao_ = 0, vbo_ = 0, ibo_ = 0, white_ = 0;
    std::vector<Vertex> vertices_;
    std::vector<TargetState> targets_;
    // The state the queued vertices will be drawn with.
    GLuint batchTexture_ = 0;
    Blend batchBlend_ = Blend::Normal;
    Program batchProgram_ = Program::Textured;
    // The minifying filter the batch's texture is drawn with; 0 leaves the texture's own.
    GLint batchMinFilter_ = 0;
    GLint nextMinFilter_ = 0;
    bool batchNearest_ = false, nextNearest_ = false, nearestOnPixels_ = true;
    GLuint nearestSampler_ = 0;
    bool maskMode_ = false;
    bool batching_ = true;
    bool discardDraws_ = false;
    int drawCalls_ = 0;
    int quadsWithoutPicture_ = 0;
    // Uniforms of the pass programs, read by flush().
    float passDirX_ = 0, passDirY_ = 0, passStrength_ = 1;
    // The blur's centre weight, then one weight and texel offset per pair of texels.
    int passPairs_ = 0;
    float passWeights_[33] = {1}, passOffsets_[33] = {0};
    float passColor_[3] = {0, 0, 0};
    Blend glBlend_ = Blend::Normal;
    bool glBlendKnown_ = false;
    bool signing_ = false, signatureUnknown_ = false;
    std::uint64_t signature_ = 0;
    Point signatureOrigin_;
    bool signedLinear_ = true;
    std::vector<Rect> signedBoxes_;
    // Warm-up: the next state to draw, and its own small target and pictures, made on the
    // first call and let go after the last state (the pictures are not counted among the
    // game's textures).
    std::size_t warmNext_ = 0;
    bool warmPrepared_ = false;
    std::unique_ptr<RenderTarget> warmTarget_;
    GLuint warmTextures_[4] = {0, 0, 0, 0};
};

}  // namespace platform::gpu
