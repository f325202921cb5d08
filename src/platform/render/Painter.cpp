/*
 * Turns rectangles with a texture, a colour and a transform into batched OpenGL draws on a stack
 * of targets, the window or off-screen textures. A quad goes from quad through rawQuad into the
 * vertex queue, and flush draws that queue with the projection, scissor and stencil of the top
 * target; so code that changes this state flushes first. Between beginSignature and endSignature
 * the same calls draw nothing and feed a hash that tells whether a picture changed. Clips nest per
 * target, as scissor boxes or as rising stencil levels. Outside a frame, warmUp draws tiny quads
 * through the same path in the states that later drawing will need.
 */
#include "platform/render/Painter.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>

#include "platform/render/TextureUploader.h"
#include "platform/util/Log.h"

namespace platform::gpu {
namespace {

constexpr int kMaxQuadsPerDraw = 16384;  // 65536 vertices: 16-bit indices
// With radius 64 the blur has 32 pairs plus the centre, the 33 entries of uWeights and uOffsets in
// the shader. Raising this limit means enlarging those arrays too.
constexpr int kMaxBlurRadius = 64;

// Positions arrive already transformed, so a scale in uProj.xy and an offset in uProj.zw are
// enough to reach clip space. useProgram works out both from the top target.
const char* kVertex = R"(#version 330 core
in vec2 aPos;
in vec2 aUv;
in vec4 aColor;
uniform vec4 uProj;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPos * uProj.xy + uProj.zw, 0.0, 1.0);
}
)";

// Texel and vertex colour are both premultiplied, so a plain product applies tint and opacity
// together and stays premultiplied.
const char* kTextured = R"(#version 330 core
uniform sampler2D uTex;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = texture(uTex, vUv) * vColor; }
)";

// Discarded fragments leave the stencil untouched, so a mask has the outline of its picture's
// alpha and not that of its quad. The colour written is irrelevant, because writeStencil turns
// colour writes off. The source is assembled at run time to take in the threshold constant.
std::string maskSource() {
    return std::string(R"(#version 330 core
uniform sampler2D uTex;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
    if (texture(uTex, vUv).a <= )") +
           std::to_string(kMaskAlphaThreshold) + R"() discard;
    fragColor = vec4(0.0);
}
)";
}

// The Gaussian's weights come from the caller, folded in pairs: one linear fetch between
// two texels gives both their weighted sum, so the software rasteriser does half the
// fetches and no exponentials per pixel.
const char* kBlur = R"(#version 330 core
uniform sampler2D uTex;
uniform vec2 uDir;
uniform int uPairs;
uniform float uWeights[33];
uniform float uOffsets[33];
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
    vec4 sum = texture(uTex, vUv) * uWeights[0];
    for (int i = 1; i <= uPairs; ++i) {
        vec2 d = uDir * uOffsets[i];
        sum += (texture(uTex, vUv + d) + texture(uTex, vUv - d)) * uWeights[i];
    }
    fragColor = sum;
}
)";

// Reads the picture's alpha alone and paints that silhouette in uColor. Strength is capped before
// the opacity applies: alpha 0.4 at strength 3 gives 1.0, and an opacity of 0.5 then halves that
// to 0.5.
const char* kTint = R"(#version 330 core
uniform sampler2D uTex;
uniform vec3 uColor;
uniform float uStrength;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
    float a = min(1.0, texture(uTex, vUv).a * uStrength);
    fragColor = vec4(uColor * a, a) * vColor.a;
}
)";

// FNV-1a: cheap, and a changed picture changes the signature.
std::uint64_t hashBytes(std::uint64_t h, const void* data, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    // Each byte is mixed in before the multiplication, so order counts. Passing the previous
    // result as h continues the hash over several pieces.
    for (std::size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

// The standard 64-bit FNV offset basis, the start value of a new signature.
constexpr std::uint64_t kHashSeed = 14695981039346656037ull;

// Out-of-range values saturate instead of wrapping: 1.2 gives 255 and -0.1 gives 0. Halves round
// up, so 0.5 gives 127.5 and then 128.
std::uint8_t toByte(float v) { return std::uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

// Needs a current GL context. If one of the four programs fails, it stops before making any buffer
// or texture, and valid_ stays false.
Painter::Painter() {
    std::string mask = maskSource();
    textured_ = gl::ShaderProgram(kVertex, kTextured, "textured");
    maskWrite_ = gl::ShaderProgram(kVertex, mask.c_str(), "mask");
    blur_ = gl::ShaderProgram(kVertex, kBlur, "blur");
    tint_ = gl::ShaderProgram(kVertex, kTint, "tint");
    valid_ = textured_.valid() && maskWrite_.valid() && blur_.valid() && tint_.valid();
    if (!valid_) return;
    texturedProj_ = textured_.uniform("uProj");
    maskProj_ = maskWrite_.uniform("uProj");
    blurProj_ = blur_.uniform("uProj");
    tintProj_ = tint_.uniform("uProj");
    blurDir_ = blur_.uniform("uDir");
    blurPairs_ = blur_.uniform("uPairs");
    blurWeights_ = blur_.uniform("uWeights");
    blurOffsets_ = blur_.uniform("uOffsets");
    tintColor_ = tint_.uniform("uColor");
    tintStrength_ = tint_.uniform("uStrength");

    // The vertex array records the attribute layout along with vbo_. flush refills that same
    // buffer, so the pointers set here hold for later draws. The offsets 0, 8 and 16 mirror
    // Vertex: two floats of position, two of texture coordinates, then four colour bytes that GL
    // scales to 0..1.
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &vbo_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(8));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<void*>(16));
    std::vector<std::uint16_t> indices(std::size_t(kMaxQuadsPerDraw) * 6);
    for (int q = 0; q < kMaxQuadsPerDraw; ++q) {
        // The last quad starts at 16383 * 4 = 65532 and its fourth corner is 65535, the largest
        // 16-bit index.
        std::uint16_t b = std::uint16_t(q * 4);
        std::uint16_t* i = &indices[std::size_t(q) * 6];
        // Two triangles, 0-1-2 and 1-3-2, share the diagonal from top right to bottom left. This
        // depends on the corner order of rectCorners.
        i[0] = b; i[1] = std::uint16_t(b + 1); i[2] = std::uint16_t(b + 2);
        i[3] = std::uint16_t(b + 1); i[4] = std::uint16_t(b + 3); i[5] = std::uint16_t(b + 2);
    }
    glGenBuffers(1, &ibo_);
    // The index buffer binding is part of the vertex array's state, so it must be bound while vao_
    // is, and flush need not bind it again.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * 2), indices.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);

    // One white texel stands in where a quad has no texture: white times the vertex colour is that
    // colour, so plain rectangles and clip shapes use the textured program as well.
    white_ = gl::createTexture();
    glBindTexture(GL_TEXTURE_2D, white_);
    const std::uint8_t px[4] = {255, 255, 255, 255};
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // A bound sampler object overrides the filters stored in a texture. This lets flush sample one
    // batch by nearest texel without changing the texture's own settings.
    glGenSamplers(1, &nearestSampler_);
    glSamplerParameteri(nearestSampler_, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glSamplerParameteri(nearestSampler_, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glSamplerParameteri(nearestSampler_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(nearestSampler_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    vertices_.reserve(4096);
    gl::checkErrors("painter set-up");
}

// The context that made these objects must be current. The zero tests cover a constructor that
// stopped early, and the warm-up's resources are still here if warmUp never finished.
Painter::~Painter() {
    if (nearestSampler_) glDeleteSamplers(1, &nearestSampler_);
    releaseWarmResources();
    if (white_) gl::deleteTexture(white_);
    if (ibo_) glDeleteBuffers(1, &ibo_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

// The viewport is in pixels counted down from the top of the window, and units is the rectangle of
// drawing coordinates stretched over it. Anything still queued from an earlier frame is dropped,
// not drawn.
void Painter::beginFrame(int fbWidth, int fbHeight, Rect viewport, Rect units) {
    targets_.clear();
    vertices_.clear();
    drawCalls_ = 0;
    quadsWithoutPicture_ = 0;
    TargetState s;
    s.fbo = 0;
    s.fbWidth = fbWidth;
    s.fbHeight = fbHeight;
    s.window = true;
    s.viewport = viewport;
    s.units = units;
    targets_.push_back(s);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    // Other code may have changed blending since the last frame, so the cached mode is distrusted
    // and the next setBlend sends it again.
    glBlendKnown_ = false;
    applyTarget();
}

void Painter::endFrame() {
    // Must come before the targets are cleared: with an empty stack, flush throws the queue away.
    flush();
    gl::checkErrors("end of frame");
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    targets_.clear();
}

// Draws go to this target until popTarget. The stencil is cleared even when clear is false,
// because the new target counts its clip levels from zero.
void Painter::pushTarget(RenderTarget& target, Rect units, bool clear, const Rgba& clearColor) {
    // Nothing is pushed while signing, and popTarget returns early then too, so the stack stays
    // balanced.
    if (signing_) {
        signatureUnknown_ = true;
        return;
    }
    // The queued quads belong to the target below and would otherwise land in the new one.
    flush();
    // An empty stack means drawing outside a frame, where beginFrame has not set up this state.
    if (targets_.empty()) {
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glBlendKnown_ = false;
    }
    TargetState s;
    s.fbo = target.framebuffer();
    s.fbWidth = target.width();
    s.fbHeight = target.height();
    s.viewport = Rect{0, 0, float(target.width()), float(target.height())};
    s.units = units;
    targets_.push_back(s);
    applyTarget();
    glClearStencil(0);
    // glClear obeys the stencil write mask, so every bit must be writable for the clear to reach
    // zero.
    glStencilMask(0xFF);
    if (clear) glClearColor(clearColor.r, clearColor.g, clearColor.b, clearColor.a);
    glClear(GL_STENCIL_BUFFER_BIT | (clear ? GL_COLOR_BUFFER_BIT : 0));
}

// Draws into the bottom-left corner of a larger target, with units stretched over width by height
// pixels. pushTarget clears before the scissor is narrowed, so a clear covers the whole target.
void Painter::pushTargetRegion(RenderTarget& target, int width, int height, Rect units, bool clear) {
    pushTarget(target, units, clear);
    if (signing_ || targets_.empty()) return;
    // std::clamp needs its lower bound not above its upper one, so the target must be at least one
    // pixel each way.
    width = std::clamp(width, 1, target.width());
    height = std::clamp(height, 1, target.height());
    TargetState& s = top();
    s.viewport = Rect{0, 0, float(width), float(height)};
    // The scissor keeps what is drawn inside the region, whatever the rasteriser's guard band.
    s.scissor = ScissorBox{true, 0, 0, width, height};
    applyTarget();
}

void Painter::pushWindowLayer(RenderTarget& layer, const Rgba& clearColor) {
    if (signing_ || targets_.size() != 1 || !targets_.front().window) return;
    flush();
    // Copying the window's state keeps its viewport, units and downward y, so content lands in the
    // layer on the same pixels as it would in the window. The layer therefore needs the window's
    // pixel size. The window's clips are left out and apply again after popTarget.
    TargetState s = targets_.front();
    s.fbo = layer.framebuffer();
    s.scissor = ScissorBox{};
    s.stencilLevel = 0;
    s.clips.clear();
    targets_.push_back(std::move(s));
    applyTarget();
    glClearColor(clearColor.r, clearColor.g, clearColor.b, clearColor.a);
    glClearStencil(0);
    glStencilMask(0xFF);
    glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

// Copies the layer over the window pixel for pixel, replacing what is there. It borrows the
// window's own state for the draw and puts it back, leaving the clip stack untouched.
void Painter::drawWindowLayer(RenderTarget& layer) {
    if (signing_ || targets_.size() != 1 || !targets_.front().window) return;
    flush();
    TargetState& s = top();
    const Rect viewport = s.viewport, units = s.units;
    const ScissorBox scissor = s.scissor;
    const int stencilLevel = s.stencilLevel;
    // In whole pixels of the drawable, unclipped: texel (x, row) lands on pixel (x, row).
    s.viewport = s.units = Rect{0, 0, float(s.fbWidth), float(s.fbHeight)};
    s.scissor = ScissorBox{};
    s.stencilLevel = 0;
    applyTarget();
    Point c[4];
    rectCorners(s.units, c);
    nextMinFilter_ = 0;
    // Texels and pixels coincide here, so nearest sampling gives an exact copy.
    nextNearest_ = true;
    // The layer's rows run bottom-up, as the window's do.
    rawQuad(c, UvRect{0, 1, 1, 0}, layer.colorTexture(), Rgba{}, Blend::None, Program::Textured);
    nextNearest_ = false;
    // flush reads viewport, units and scissor from the top target at the time of drawing, so it
    // has to run before they are restored.
    flush();
    s.viewport = viewport;
    s.units = units;
    s.scissor = scissor;
    s.stencilLevel = stencilLevel;
    applyTarget();
}

// Texture coordinates of a width by height corner of the target: 100 x 50 in a 400 x 200 target
// gives u1 = 0.25 and v1 = 0.25. An empty target gives the full 0..1 rectangle and avoids a
// division by zero.
UvRect Painter::regionUv(const RenderTarget& target, int width, int height) {
    if (target.width() <= 0 || target.height() <= 0) return {};
    return {0, 0, float(width) / float(target.width()), float(height) / float(target.height())};
}

void Painter::popTarget() {
    if (signing_) return;
    // Draws the queue while its own target is still on top of the stack.
    flush();
    if (targets_.empty()) return;
    targets_.pop_back();
    if (targets_.empty()) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_STENCIL_TEST);
    } else {
        applyTarget();
    }
}

// A viewport 1600 pixels wide over 800 units gives 2. Without a target, or with no width in units,
// the answer is 1.
float Painter::pixelsPerUnitX() const {
    return targets_.empty() || top().units.width <= 0 ? 1.0f : top().viewport.width / top().units.width;
}

float Painter::pixelsPerUnitY() const {
    return targets_.empty() || top().units.height <= 0 ? 1.0f : top().viewport.height / top().units.height;
}

Rect Painter::currentUnits() const { return targets_.empty() ? Rect{} : top().units; }

// Sends the top target's framebuffer, viewport, scissor and stencil to GL. It runs whenever the
// top changes, and the stack must not be empty.
void Painter::applyTarget() {
    const TargetState& s = top();
    glBindFramebuffer(GL_FRAMEBUFFER, s.fbo);
    // Edges are rounded, not sizes, so neighbouring viewports meet without a gap: x = 10.4 with
    // width 10.4 spans 10 to 21, which is 11 pixels.
    int x0 = int(std::lround(s.viewport.x));
    int y0 = int(std::lround(s.viewport.y));
    int x1 = int(std::lround(s.viewport.x + s.viewport.width));
    int y1 = int(std::lround(s.viewport.y + s.viewport.height));
    // GL counts rows from the bottom and the window's state from the top. In a window 600 high,
    // rows 100 to 300 start at GL row 300. Off-screen targets need no flip.
    glViewport(x0, s.window ? s.fbHeight - y1 : y0, x1 - x0, y1 - y0);
    applyScissor();
    applyStencil();
}

void Painter::applyScissor() {
    const TargetState& s = top();
    if (!s.scissor.on) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    glEnable(GL_SCISSOR_TEST);
    const ScissorBox& b = s.scissor;
    // The same flip as for the viewport: a box at y = 100 with height 50 in a window 600 high
    // starts at GL row 450.
    glScissor(b.x, s.window ? s.fbHeight - (b.y + b.h) : b.y, b.w, b.h);
}

void Painter::applyStencil() {
    const TargetState& s = top();
    if (s.stencilLevel <= 0) {
        glDisable(GL_STENCIL_TEST);
        return;
    }
    glEnable(GL_STENCIL_TEST);
    glStencilMask(0xFF);
    // A pixel is inside every stencil clip exactly when its value equals the current level, since
    // each nested clip raised it by one. Ordinary draws keep the stencil as it is.
    glStencilFunc(GL_EQUAL, s.stencilLevel, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
}

void Painter::setBlend(Blend blend) {
    // Skips the GL calls when the mode is already set. Code that changes blending by other means
    // must clear glBlendKnown_.
    if (glBlendKnown_ && blend == glBlend_) return;
    glBlendKnown_ = true;
    glBlend_ = blend;
    if (blend == Blend::None) {
        glDisable(GL_BLEND);
        return;
    }
    glEnable(GL_BLEND);
    // Every colour is premultiplied.
    switch (blend) {
        case Blend::Add: glBlendFunc(GL_ONE, GL_ONE); break;
        // Source times destination, plus the destination where the source is transparent: an
        // opaque 0.5 over 0.8 gives 0.4, and a fully transparent source leaves 0.8.
        case Blend::Multiply: glBlendFunc(GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA); break;
        // Source plus destination times (1 - source): 0.5 over 0.5 gives 0.75.
        case Blend::Screen: glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_COLOR); break;
        case Blend::Erase: glBlendFunc(GL_ZERO, GL_ONE_MINUS_SRC_ALPHA); break;
        default: glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA); break;
    }
}

// Order: top left, top right, bottom left, bottom right. The index buffer and pushVertices rely on
// it, and pushClip uses 0 and 3 as opposite corners.
void Painter::rectCorners(Rect r, Point out[4]) {
    out[0] = {r.x, r.y};
    out[1] = {r.x + r.width, r.y};
    out[2] = {r.x, r.y + r.height};
    out[3] = {r.x + r.width, r.y + r.height};
}

// Places the texture's region within its root as fractions: a region at x = 32, 64 wide, in a root
// 256 wide runs from 0.125 to 0.375.
UvRect Painter::uvOf(const Texture& texture) {
    const Texture* root = texture.root();
    Rect rr = root->regionInRoot();
    Rect r = texture.regionInRoot();
    if (rr.width <= 0 || rr.height <= 0) return {};
    return {r.x / rr.width, r.y / rr.height, (r.x + r.width) / rr.width, (r.y + r.height) / rr.height};
}

// Works on the root, so regions of one picture share a GL texture and can share a batch. Uploads
// changed or not yet uploaded pixels on the way, and returns 0 when there is no GL texture and the
// pixels are incomplete.
GLuint Painter::textureIdOf(Texture& texture) {
    Texture* root = texture.root();
    const auto& px = root->pixels();
    int w = root->pixelWidth(), h = root->pixelHeight();
    if (root->gpuId()) {
        // The size test keeps GL from reading past the end of the pixel buffer.
        if (root->pixelsChanged() && px.size() >= std::size_t(w) * h * 4) {
            // Quads already batched with this texture belong to its previous picture.
            flush();
            glBindTexture(GL_TEXTURE_2D, root->gpuId());
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
            // The smaller levels still show the previous picture until they are rebuilt.
            if (root->mipMapped) glGenerateMipmap(GL_TEXTURE_2D);
            root->releasePixels();
        }
        root->markUploaded();
        return root->gpuId();
    }
    if (w <= 0 || h <= 0 || px.size() < std::size_t(w) * h * 4) return 0;
    // Not loaded behind a loading screen (or no loading context): it goes up now.
    flush();
    return TextureUploader::createGpuCopy(*root);
}

// From here to endSignature, quads, clips and masks are hashed instead of drawn. Positions count
// relative to origin, so content that moves together with its origin keeps its signature.
void Painter::beginSignature(Point origin) {
    signing_ = true;
    signatureOrigin_ = origin;
    signedLinear_ = true;
    signedBoxes_.clear();
    signatureUnknown_ = false;
    signature_ = kHashSeed;
}

std::uint64_t Painter::endSignature() {
    signing_ = false;
    if (signatureUnknown_) return 0;
    // 0 is kept for "unknown", so a hash that happens to be 0 is reported as 1.
    return signature_ ? signature_ : 1;
}

std::uint64_t Painter::signatureSoFar() const {
    if (!signing_ || signatureUnknown_) return 0;
    return signature_ ? signature_ : 1;
}

void Painter::addToSignature(const void* data, std::size_t size) {
    if (signing_) signature_ = hashBytes(signature_, data, size);
}

void Painter::addPositionToSignature(float x, float y) {
    if (!signing_) return;
    // Quantised: the same placement reached by other float steps must sign the same.
    auto step = [](float v, float from) -> std::int64_t {
        const double d = double(v) - double(from);
        // Not-a-number, infinity and huge distances do not fit llround, so the float's raw bits
        // are hashed instead. Bit 62 marks them: ordinary steps stay near 1e15 in size, far below
        // it.
        if (!std::isfinite(d) || std::fabs(d) > 1e12) {
            std::int64_t bits = 0;
            std::memcpy(&bits, &v, sizeof v);
            return bits ^ (std::int64_t(1) << 62);
        }
        // Steps of 1/1024 unit: a distance of 0.5 gives 512, while 10.00001 measured from 10 gives
        // 0.
        return std::llround(d * 1024.0);
    };
    const std::int64_t at[2] = {step(x, signatureOrigin_.x), step(y, signatureOrigin_.y)};
    addToSignature(at, sizeof at);
}

// Signs or queues one rectangle. The corners are transformed here on the CPU, so quads with
// different matrices can still share one draw call.
void Painter::quad(const Affine& m, Rect local, const UvRect& uv, Texture* texture, const Rgba& color, Blend blend,
                   bool trilinear) {
    if (targets_.empty()) return;
    if (signing_) {
        struct {
            std::uint64_t serial;
            Affine m;
            Rect local;
            UvRect uv;
            Rgba color;
            int blend;
            bool trilinear, repeat, mask;
        } q{texture ? texture->contentSerial() : 0, m, local, uv, color, int(blend), trilinear,
            texture && texture->root()->repeat, maskMode_};
        // Field by field: the padding between them holds no value.
        addToSignature(&q.serial, sizeof q.serial);
        // The linear part is hashed exactly. Only the translation is taken relative to the origin
        // and quantised.
        const float linear[4] = {q.m.a, q.m.b, q.m.c, q.m.d};
        addToSignature(linear, sizeof linear);
        addPositionToSignature(q.m.tx, q.m.ty);
        addToSignature(&q.local, sizeof q.local);
        addToSignature(&q.uv, sizeof q.uv);
        addToSignature(&q.color, sizeof q.color);
        addToSignature(&q.blend, sizeof q.blend);
        const bool flags[3] = {q.trilinear, q.repeat, q.mask};
        addToSignature(flags, sizeof flags);
        // Mask quads put down no colour, so they do not count as overlapping content.
        if (signedLinear_ && !maskMode_) noteSignedQuad(m, local, blend);
        return;
    }
    GLuint id = texture ? textureIdOf(*texture) : white_;
    // A quad whose picture is not available is counted and left out, not drawn in white.
    if (!id) {
        ++quadsWithoutPicture_;
        return;
    }
    const bool mipmaps = texture && texture->root()->mipMapped;
    // 0 leaves the texture's own minifying filter alone. With mipmaps, trilinear blends between
    // two levels, and otherwise the nearest level is used.
    nextMinFilter_ = mipmaps ? (trilinear ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST) : 0;
    // The nearest sampler clamps at the edges, so repeating textures are excluded. Masks keep
    // their usual filtering too.
    nextNearest_ = nearestOnPixels_ && texture && !maskMode_ && !texture->root()->repeat &&
                   texelsOnPixels(m, local, uv, *texture->root());
    Point c[4];
    rectCorners(local, c);
    for (auto& p : c) p = m.apply(p.x, p.y);
    rawQuad(c, uv, id, color, blend, maskMode_ ? Program::MaskWrite : Program::Textured);
    // drawTarget and the other direct callers of rawQuad read these fields as well, so this quad's
    // choice must not linger.
    nextMinFilter_ = 0;
    nextNearest_ = false;
}

// Clears signedLinear_ as soon as signed quads might overlap or use a blend other than Normal or
// Add. Bounding boxes are compared, so two rotated quads may count as overlapping when their
// shapes do not.
void Painter::noteSignedQuad(const Affine& m, Rect local, Blend blend) {
    constexpr std::size_t kMaxBoxes = 64;  // beyond, the pairwise test costs more than it saves
    if ((blend != Blend::Normal && blend != Blend::Add) || signedBoxes_.size() >= kMaxBoxes) {
        signedLinear_ = false;
        return;
    }
    Point c[4];
    rectCorners(local, c);
    float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (auto& p : c) {
        const Point q = m.apply(p.x, p.y);
        x0 = std::min(x0, q.x);
        y0 = std::min(y0, q.y);
        x1 = std::max(x1, q.x);
        y1 = std::max(y1, q.y);
    }
    // std::min and std::max pass over a not-a-number corner here, so such a quad can leave the box
    // inside out. The negated tests catch that.
    if (!(x1 >= x0) || !(y1 >= y0)) {
        signedLinear_ = false;
        return;
    }
    const Rect box{x0, y0, x1 - x0, y1 - y0};
    // The comparisons are strict, so boxes that merely touch, such as 0..10 and 10..20, do not
    // overlap.
    for (const Rect& o : signedBoxes_)
        if (box.x < o.right() && o.x < box.right() && box.y < o.bottom() && o.y < box.bottom()) {
            signedLinear_ = false;
            return;
        }
    signedBoxes_.push_back(box);
}

// True when texels fall one to one on pixels, unrotated and unmirrored. A picture 64 texels wide,
// drawn 32 units wide at 2 pixels per unit, fits at x = 10 (pixel 20) but not at x = 10.25 (pixel
// 20.5), provided the vertical fits as well. Nearest sampling then keeps it sharp.
bool Painter::texelsOnPixels(const Affine& m, Rect local, const UvRect& uv, const Texture& root) const {
    // Written as !(a > 0) so that not-a-number is refused along with zero and mirrored scales.
    if (m.b != 0 || m.c != 0 || !(m.a > 0) || !(m.d > 0)) return false;
    const TargetState& s = top();
    if (!(s.units.width > 0) || !(s.units.height > 0)) return false;
    const double ppuX = double(s.viewport.width) / s.units.width, ppuY = double(s.viewport.height) / s.units.height;
    const double x0 = s.viewport.x + (double(m.a) * local.x + m.tx - s.units.x) * ppuX;
    const double y0 = s.viewport.y + (double(m.d) * local.y + m.ty - s.units.y) * ppuY;
    const double w = double(m.a) * local.width * ppuX, h = double(m.d) * local.height * ppuY;
    const double u0 = double(uv.u0) * root.pixelWidth(), v0 = double(uv.v0) * root.pixelHeight();
    const double tw = (double(uv.u1) - uv.u0) * root.pixelWidth(), th = (double(uv.v1) - uv.v0) * root.pixelHeight();
    auto whole = [](double v) { return std::fabs(v - std::round(v)) < 1e-3; };
    return std::fabs(w - tw) < 1e-3 && std::fabs(h - th) < 1e-3 && whole(x0) && whole(y0) && whole(u0) && whole(v0);
}

// Queues four corners already in the target's units. A batch has one texture, blend, program and
// filter choice, so a change in one of them draws the waiting quads first.
void Painter::rawQuad(const Point corners[4], const UvRect& uv, GLuint texture, const Rgba& color, Blend blend,
                      Program program) {
    // Off-screen pictures are not known by content: what draws them cannot be signed.
    if (signing_) {
        signatureUnknown_ = true;
        return;
    }
    // In the mask pass the blend mode does not matter: nothing reaches the colour buffer.
    if (program == Program::MaskWrite) blend = batchBlend_;
    if (!vertices_.empty() &&
        (texture != batchTexture_ || blend != batchBlend_ || program != batchProgram_ ||
         nextMinFilter_ != batchMinFilter_ || nextNearest_ != batchNearest_))
        flush();
    // Set after that flush, which still needs the old values for the quads already waiting.
    batchMinFilter_ = nextMinFilter_;
    batchNearest_ = nextNearest_;
    batchTexture_ = texture;
    batchBlend_ = blend;
    batchProgram_ = program;
    pushVertices(corners, uv, color);
    // Without batching each quad is drawn at once. Otherwise a full queue is drawn at 65536
    // vertices, the most that the index buffer covers.
    if (!batching_ || vertices_.size() >= std::size_t(kMaxQuadsPerDraw) * 4) flush();
}

void Painter::pushVertices(const Point c[4], const UvRect& uv, const Rgba& color) {
    std::uint8_t r = toByte(color.r), g = toByte(color.g), b = toByte(color.b), a = toByte(color.a);
    vertices_.push_back({c[0].x, c[0].y, uv.u0, uv.v0, r, g, b, a});
    vertices_.push_back({c[1].x, c[1].y, uv.u1, uv.v0, r, g, b, a});
    vertices_.push_back({c[2].x, c[2].y, uv.u0, uv.v1, r, g, b, a});
    vertices_.push_back({c[3].x, c[3].y, uv.u1, uv.v1, r, g, b, a});
}

// Sets the program and its uniforms on each flush, since the target may have changed in between.
// Units must have a width and height above zero.
void Painter::useProgram(Program p) {
    const TargetState& s = top();
    float sx = 2.0f / s.units.width, sy = 2.0f / s.units.height;
    // Maps units to -1..1. With units 0..800 across, sx is 0.0025, so x = 0 gives -1 and x = 800
    // gives 1. In the window y = 0 maps to +1, the top; off-screen it maps to -1, so the picture's
    // top becomes the texture's first row.
    float proj[4] = {sx, s.window ? -sy : sy, -1.0f - s.units.x * sx, 0};
    proj[3] = s.window ? 1.0f + s.units.y * sy : -1.0f - s.units.y * sy;
    switch (p) {
        case Program::Textured:
            textured_.use();
            glUniform4fv(texturedProj_, 1, proj);
            break;
        case Program::MaskWrite:
            maskWrite_.use();
            glUniform4fv(maskProj_, 1, proj);
            break;
        case Program::Blur:
            blur_.use();
            glUniform4fv(blurProj_, 1, proj);
            // The pass fields are read when the draw happens, not when the quad is queued, so a
            // pass must flush before another one changes them.
            glUniform2f(blurDir_, passDirX_, passDirY_);
            glUniform1i(blurPairs_, passPairs_);
            // One more than the pairs, for the centre texel at index 0.
            glUniform1fv(blurWeights_, passPairs_ + 1, passWeights_);
            glUniform1fv(blurOffsets_, passPairs_ + 1, passOffsets_);
            break;
        case Program::Tint:
            tint_.use();
            glUniform4fv(tintProj_, 1, proj);
            glUniform3fv(tintColor_, 1, passColor_);
            glUniform1f(tintStrength_, passStrength_);
            break;
    }
}

// Draws the queue into the top target as one call. Without a target the queue is dropped.
void Painter::flush() {
    // Signing draws nothing; what was queued before stays queued.
    if (signing_) return;
    if (vertices_.empty() || targets_.empty()) {
        vertices_.clear();
        return;
    }
    // Counts the draw and empties the queue, but makes no GL call.
    if (discardDraws_) {
        ++drawCalls_;
        vertices_.clear();
        return;
    }
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // Orphan the buffer each time: the driver need not wait for the last draw.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices_.size() * sizeof(Vertex)), vertices_.data(), GL_STREAM_DRAW);
    useProgram(batchProgram_);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, batchTexture_);
    // This changes the texture itself and stays in force after the draw, unlike the sampler below.
    if (batchMinFilter_) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, batchMinFilter_);
    if (batchProgram_ != Program::MaskWrite) setBlend(batchBlend_);
    if (batchNearest_) glBindSampler(0, nearestSampler_);
    // Each four vertices need six indices: two quads are 8 vertices and 12 indices.
    glDrawElements(GL_TRIANGLES, GLsizei(vertices_.size() / 4 * 6), GL_UNSIGNED_SHORT, nullptr);
    // Left bound, the sampler would override the filters of whatever texture is drawn next on this
    // unit.
    if (batchNearest_) glBindSampler(0, 0);
    ++drawCalls_;
    vertices_.clear();
}

// A clip that stays a rectangle narrows the scissor box, which costs no draw. A rotated or skewed
// one is drawn into the stencil. popClip undoes either kind from the entry stored here.
void Painter::pushClip(const Affine& m, Rect local) {
    if (targets_.empty()) return;
    if (signing_) {
        // The mark, like those for masks and popClip, puts the nesting into the hash, so the same
        // quads inside and outside a clip sign differently.
        const char mark = 'C';
        addToSignature(&mark, 1);
        const float linear[4] = {m.a, m.b, m.c, m.d};
        addToSignature(linear, sizeof linear);
        addPositionToSignature(m.tx, m.ty);
        addToSignature(&local, sizeof local);
        return;
    }
    flush();
    TargetState& s = top();
    ClipEntry e;
    e.previousScissor = s.scissor;
    rectCorners(local, e.corners);
    for (auto& p : e.corners) p = m.apply(p.x, p.y);
    if (m.isAxisAligned()) {
        float sx = s.viewport.width / s.units.width, sy = s.viewport.height / s.units.height;
        // Corners 0 and 3 are opposite, and min and max put them in order when the transform
        // mirrors.
        float minX = std::min(e.corners[0].x, e.corners[3].x), maxX = std::max(e.corners[0].x, e.corners[3].x);
        float minY = std::min(e.corners[0].y, e.corners[3].y), maxY = std::max(e.corners[0].y, e.corners[3].y);
        // Clips far off the target (or not numbers at all, from bad data) clamp to its edges.
        auto px = [](float v) {
            return std::isnan(v) ? 0 : int(std::lround(std::clamp(v, -1e7f, 1e7f)));
        };
        int x0 = px(s.viewport.x + (minX - s.units.x) * sx);
        int x1 = px(s.viewport.x + (maxX - s.units.x) * sx);
        int y0 = px(s.viewport.y + (minY - s.units.y) * sy);
        int y1 = px(s.viewport.y + (maxY - s.units.y) * sy);
        int bx0 = 0, by0 = 0, bx1 = s.fbWidth, by1 = s.fbHeight;
        if (s.scissor.on) {
            bx0 = s.scissor.x;
            by0 = s.scissor.y;
            bx1 = s.scissor.x + s.scissor.w;
            by1 = s.scissor.y + s.scissor.h;
        }
        // Each start is clamped into the enclosing box first, then each end to no less than its
        // start, so sizes cannot go negative. Within 0..100, a clip of 150..200 becomes 100..100
        // and shows nothing, while -50..40 becomes 0..40.
        x0 = std::clamp(x0, bx0, bx1);
        x1 = std::clamp(x1, x0, bx1);
        y0 = std::clamp(y0, by0, by1);
        y1 = std::clamp(y1, y0, by1);
        s.scissor = ScissorBox{true, x0, y0, x1 - x0, y1 - y0};
        s.clips.push_back(std::move(e));
        applyScissor();
        return;
    }
    e.stencil = true;
    // Raises by one the pixels that pass the present clips. The current scissor still limits the
    // writing.
    writeStencil(e, false, GL_INCR, s.stencilLevel);
    ++s.stencilLevel;
    s.clips.push_back(std::move(e));
    applyStencil();
}

// Limits later draws to where drawMask paints, or to the rest if inverted. The function is kept
// and called again by popClip to undo the stencil, so what it captures must live until then and it
// must paint the same shape both times.
void Painter::pushMask(const std::function<void()>& drawMask, bool inverted) {
    if (targets_.empty()) return;
    if (signing_) {
        const char mark = inverted ? 'I' : 'M';
        addToSignature(&mark, 1);
        maskMode_ = true;
        drawMask();
        maskMode_ = false;
        return;
    }
    flush();
    TargetState& s = top();
    ClipEntry e;
    e.previousScissor = s.scissor;
    e.stencil = true;
    e.mask = drawMask;
    e.inverted = inverted;
    if (inverted) {
        // Raise the whole drawable area, then lower it again under the mask.
        rectCorners(s.units, e.corners);
        // From level 0: the whole area goes to 1, then the pixels under the mask go back to 0.
        // Those left at 1 match the new level.
        writeStencil(e, false, GL_INCR, s.stencilLevel);
        writeStencil(e, true, GL_DECR, s.stencilLevel + 1);
    } else {
        writeStencil(e, true, GL_INCR, s.stencilLevel);
    }
    ++s.stencilLevel;
    s.clips.push_back(std::move(e));
    applyStencil();
}

void Painter::popClip() {
    if (signing_) {
        const char mark = 'P';
        addToSignature(&mark, 1);
        return;
    }
    if (targets_.empty() || top().clips.empty()) return;
    // The waiting quads were meant to be clipped, so they are drawn before the clip goes.
    flush();
    TargetState& s = top();
    ClipEntry e = std::move(s.clips.back());
    s.clips.pop_back();
    if (!e.stencil) {
        s.scissor = e.previousScissor;
        applyScissor();
        return;
    }
    // Undoes pushMask in reverse order. At level 1, the pixels under the mask rise from 0 to 1,
    // then the whole area drops from 1 to 0.
    if (e.inverted) {
        writeStencil(e, true, GL_INCR, s.stencilLevel - 1);
        writeStencil(e, false, GL_DECR, s.stencilLevel);
    } else {
        // A mask is painted again and a rotated clip redraws its stored corners. Either way, the
        // pixels at this level drop by one.
        writeStencil(e, bool(e.mask), GL_DECR, s.stencilLevel);
    }
    --s.stencilLevel;
    applyStencil();
}

// Draws a shape into the stencil alone, applying op where the value equals ref. The queue must be
// empty on entry, or its quads would be written as part of the shape. Afterwards the caller runs
// applyStencil to return to plain testing.
void Painter::writeStencil(const ClipEntry& e, bool maskShape, GLenum op, int ref) {
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glEnable(GL_STENCIL_TEST);
    glStencilMask(0xFF);
    // Testing for one level makes overlapping shapes count once.
    glStencilFunc(GL_EQUAL, ref, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, op);
    if (maskShape) {
        // Makes quad choose the mask program for whatever the callback draws.
        maskMode_ = true;
        e.mask();
        // The mask's last quads must be drawn while colour writes are off and op is in force.
        flush();
        maskMode_ = false;
    } else {
        rawQuad(e.corners, UvRect{}, white_, Rgba{}, Blend::Normal, Program::Textured);
        flush();
    }
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

// One direction of a Gaussian blur; a horizontal and a vertical pass together blur both ways. A
// width and height smaller than dst limit the work to that corner of both textures. Zero means all
// of dst.
void Painter::blurPass(RenderTarget& src, RenderTarget& dst, bool horizontal, float sigma, int width, int height) {
    flush();
    const bool region = width > 0 && height > 0 && (width < dst.width() || height < dst.height());
    if (!region) {
        width = dst.width();
        height = dst.height();
    }
    if (region)
        pushTargetRegion(dst, width, height, Rect{0, 0, float(width), float(height)}, true);
    else
        pushTarget(dst, Rect{0, 0, float(dst.width()), float(dst.height())}, true);
    // The step is one texel of the source, in texture coordinates.
    passDirX_ = horizontal ? 1.0f / float(src.width()) : 0.0f;
    passDirY_ = horizontal ? 0.0f : 1.0f / float(src.height());
    // Keeps the division below away from zero. At 0.01 the neighbours' weights vanish and the pass
    // is a plain copy.
    const float s = std::max(sigma, 0.01f);
    // Three sigmas hold nearly all of the curve: sigma 2 gives radius 6. From about sigma 21 the
    // cap of 64 cuts the tails short.
    const int radius = int(std::min(float(kMaxBlurRadius), std::ceil(s * 3.0f)));
    float w[kMaxBlurRadius + 2] = {};
    float total = 0;
    for (int i = 0; i <= radius; ++i) {
        w[i] = std::exp(-float(i * i) / (2.0f * s * s));
        // Each weight beyond the centre is used on both sides and so counts twice. Dividing by the
        // total keeps the overall brightness.
        total += i ? 2 * w[i] : w[i];
    }
    // Radius 6 gives the pairs (1,2), (3,4) and (5,6). Radius 5 gives three as well: the last one
    // reads w[6], which is still zero, and that is why the array is longer than the radius.
    passPairs_ = (radius + 1) / 2;
    passWeights_[0] = w[0] / total;
    passOffsets_[0] = 0;
    for (int k = 1; k <= passPairs_; ++k) {
        const float wa = w[2 * k - 1], wb = w[2 * k], sum = wa + wb;
        passWeights_[k] = sum / total;
        // The fetch sits at the weighted mean of the two texels. Weights 3 and 1 at distances 1
        // and 2 give 1.25, where linear filtering returns 0.75 and 0.25 of them; times the sum 4
        // that is 3 and 1 again. A sum that underflows to zero would divide by zero, so the nearer
        // texel's distance is used.
        passOffsets_[k] = sum > 0 ? (float(2 * k - 1) * wa + float(2 * k) * wb) / sum : float(2 * k - 1);
    }
    Point c[4];
    rectCorners(Rect{0, 0, float(width), float(height)}, c);
    rawQuad(c, region ? regionUv(src, width, height) : UvRect{}, src.colorTexture(), Rgba{}, Blend::None,
            Program::Blur);
    flush();
    popTarget();
}

void Painter::drawTarget(RenderTarget& src, Rect dest, Blend blend, float alpha, const UvRect& uv) {
    Point c[4];
    rectCorners(dest, c);
    // Colours are premultiplied, so fading scales red, green and blue along with alpha.
    rawQuad(c, uv, src.colorTexture(), Rgba{alpha, alpha, alpha, alpha}, blend, Program::Textured);
}

// Paints the target's silhouette in one colour, as a shadow or glow needs. It flushes on both
// sides because colour and strength are shared fields read at drawing time, so tinted quads cannot
// be batched together.
void Painter::drawTargetTinted(RenderTarget& src, Rect dest, std::uint32_t rgb, float strength, Blend blend,
                               const UvRect& uv, float alpha) {
    flush();
    passColor_[0] = float((rgb >> 16) & 255) / 255.f;
    passColor_[1] = float((rgb >> 8) & 255) / 255.f;
    passColor_[2] = float(rgb & 255) / 255.f;
    passStrength_ = strength;
    Point c[4];
    rectCorners(dest, c);
    rawQuad(c, uv, src.colorTexture(), Rgba{alpha, alpha, alpha, alpha}, blend, Program::Tint);
    flush();
}

}  // namespace platform::gpu

namespace platform::gpu {
namespace {

// What the warm-up touches, put back afterwards: the caller's frame must not notice.
struct SavedGlState {
    GLint fbo = 0, viewport[4] = {}, scissorBox[4] = {}, program = 0, texture = 0, activeTexture = 0, vao = 0,
          arrayBuffer = 0, unpackAlignment = 4;
    GLboolean scissor = 0, stencil = 0, blend = 0, depth = 0, cull = 0, colorMask[4] = {1, 1, 1, 1};
    // GL keeps separate stencil settings for front and back faces, so both sets are saved.
    struct Face {
        GLint func = 0, ref = 0, valueMask = 0, writeMask = 0, fail = 0, depthFail = 0, pass = 0;
    } front, back;
    GLint blendSrcRgb = 0, blendDstRgb = 0, blendSrcAlpha = 0, blendDstAlpha = 0, blendEqRgb = 0, blendEqAlpha = 0;

    void save() {
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fbo);
        glGetIntegerv(GL_VIEWPORT, viewport);
        glGetIntegerv(GL_SCISSOR_BOX, scissorBox);
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        // Read before switching to unit 0, whose texture binding is the one the warm-up replaces.
        glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture);
        glActiveTexture(GL_TEXTURE0);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vao);
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpackAlignment);
        scissor = glIsEnabled(GL_SCISSOR_TEST);
        stencil = glIsEnabled(GL_STENCIL_TEST);
        blend = glIsEnabled(GL_BLEND);
        depth = glIsEnabled(GL_DEPTH_TEST);
        cull = glIsEnabled(GL_CULL_FACE);
        glGetBooleanv(GL_COLOR_WRITEMASK, colorMask);
        saveFace(front, GL_STENCIL_FUNC, GL_STENCIL_REF, GL_STENCIL_VALUE_MASK, GL_STENCIL_WRITEMASK, GL_STENCIL_FAIL,
                 GL_STENCIL_PASS_DEPTH_FAIL, GL_STENCIL_PASS_DEPTH_PASS);
        saveFace(back, GL_STENCIL_BACK_FUNC, GL_STENCIL_BACK_REF, GL_STENCIL_BACK_VALUE_MASK,
                 GL_STENCIL_BACK_WRITEMASK, GL_STENCIL_BACK_FAIL, GL_STENCIL_BACK_PASS_DEPTH_FAIL,
                 GL_STENCIL_BACK_PASS_DEPTH_PASS);
        glGetIntegerv(GL_BLEND_SRC_RGB, &blendSrcRgb);
        glGetIntegerv(GL_BLEND_DST_RGB, &blendDstRgb);
        glGetIntegerv(GL_BLEND_SRC_ALPHA, &blendSrcAlpha);
        glGetIntegerv(GL_BLEND_DST_ALPHA, &blendDstAlpha);
        glGetIntegerv(GL_BLEND_EQUATION_RGB, &blendEqRgb);
        glGetIntegerv(GL_BLEND_EQUATION_ALPHA, &blendEqAlpha);
    }
    static void saveFace(Face& f, GLenum func, GLenum ref, GLenum valueMask, GLenum writeMask, GLenum fail,
                         GLenum depthFail, GLenum pass) {
        glGetIntegerv(func, &f.func);
        glGetIntegerv(ref, &f.ref);
        glGetIntegerv(valueMask, &f.valueMask);
        glGetIntegerv(writeMask, &f.writeMask);
        glGetIntegerv(fail, &f.fail);
        glGetIntegerv(depthFail, &f.depthFail);
        glGetIntegerv(pass, &f.pass);
    }
    static void enable(GLenum cap, GLboolean on) { on ? glEnable(cap) : glDisable(cap); }
    void restore() const {
        glBindFramebuffer(GL_FRAMEBUFFER, GLuint(fbo));
        glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
        glScissor(scissorBox[0], scissorBox[1], scissorBox[2], scissorBox[3]);
        glUseProgram(GLuint(program));
        glActiveTexture(GL_TEXTURE0);
        // The binding goes back on unit 0 first. Only then does the caller's own unit become
        // active again.
        glBindTexture(GL_TEXTURE_2D, GLuint(texture));
        glActiveTexture(GLenum(activeTexture));
        glBindVertexArray(GLuint(vao));
        glBindBuffer(GL_ARRAY_BUFFER, GLuint(arrayBuffer));
        glPixelStorei(GL_UNPACK_ALIGNMENT, unpackAlignment);
        enable(GL_SCISSOR_TEST, scissor);
        enable(GL_STENCIL_TEST, stencil);
        enable(GL_BLEND, blend);
        enable(GL_DEPTH_TEST, depth);
        enable(GL_CULL_FACE, cull);
        glColorMask(colorMask[0], colorMask[1], colorMask[2], colorMask[3]);
        for (auto [face, f] : {std::pair{GL_FRONT, front}, std::pair{GL_BACK, back}}) {
            glStencilFuncSeparate(face, GLenum(f.func), f.ref, GLuint(f.valueMask));
            glStencilMaskSeparate(face, GLuint(f.writeMask));
            glStencilOpSeparate(face, GLenum(f.fail), GLenum(f.depthFail), GLenum(f.pass));
        }
        glBlendFuncSeparate(GLenum(blendSrcRgb), GLenum(blendDstRgb), GLenum(blendSrcAlpha), GLenum(blendDstAlpha));
        glBlendEquationSeparate(GLenum(blendEqRgb), GLenum(blendEqAlpha));
    }
};

// Sides of the warm-up's pictures: a power of two or not, in both directions.
constexpr int kWarmSides[4][2] = {{4, 4}, {3, 3}, {3, 4}, {4, 3}};
constexpr int kWarmTargetSide = 4;

}  // namespace

// Built on the first call and in the same order from then on, as warmNext_ is a position in it.
// Texture 0 means the white texel, and 1 to 4 pick one of the warm-up's pictures.
const std::vector<Painter::WarmState>& Painter::warmStates() {
    static const std::vector<WarmState> states = [] {
        std::vector<WarmState> v;
        const bool targets[2] = {false, true};
        // The likeliest first: plain pictures in the normal blend, then the filters' passes,
        // clips and masks, then the other blends.
        for (bool off : targets)
            for (int t = 0; t <= 4; ++t) v.push_back({off, Program::Textured, Blend::Normal, t, WarmStencil::None});
        // The nearest variants start at picture 1, because quad uses that sampler only with a
        // texture.
        for (bool off : targets)
            for (int t = 1; t <= 4; ++t)
                v.push_back({off, Program::Textured, Blend::Normal, t, WarmStencil::None, true});
        for (bool off : targets)
            for (int t = 1; t <= 4; ++t) v.push_back({off, Program::Tint, Blend::Normal, t, WarmStencil::None});
        // Off-screen and without blending, which is how blurPass draws.
        for (int t = 1; t <= 4; ++t) v.push_back({true, Program::Blur, Blend::None, t, WarmStencil::None});
        for (bool off : targets) {
            for (int t = 0; t <= 4; ++t) v.push_back({off, Program::Textured, Blend::Normal, t, WarmStencil::Test});
            for (WarmStencil op : {WarmStencil::Raise, WarmStencil::Lower}) {
                // A rotated clip's shape is a white textured quad, while masks go through the mask
                // program with a picture. Both raise the stencil on push and lower it on pop.
                v.push_back({off, Program::Textured, Blend::Normal, 0, op});
                for (int t = 1; t <= 4; ++t) v.push_back({off, Program::MaskWrite, Blend::Normal, t, op});
            }
        }
        const Blend others[] = {Blend::Add, Blend::Screen, Blend::Multiply, Blend::Erase, Blend::None};
        for (Blend b : others)
            for (bool off : targets)
                for (int t = 0; t <= 4; ++t) v.push_back({off, Program::Textured, b, t, WarmStencil::None});
        for (Blend b : others)
            for (bool off : targets)
                for (int t = 1; t <= 4; ++t) v.push_back({off, Program::Tint, b, t, WarmStencil::None});
        // A kept window layer copied back onto the window.
        v.push_back({false, Program::Textured, Blend::None, 2, WarmStencil::None, true});
        return v;
    }();
    return states;
}

// Does part of the work per call and returns true once nothing is left. Call it between frames
// until then; inside a frame or while signing it does nothing and returns false, because it uses
// the target stack itself.
bool Painter::warmUp(double budgetSeconds) {
    if (!valid_ || warmedUp()) return true;
    if (!targets_.empty() || signing_) return false;
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    SavedGlState saved;
    saved.save();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (!warmPrepared_) {
        // Set before the attempt, so a target that could not be made is not tried again on each
        // call.
        warmPrepared_ = true;
        const std::vector<std::uint8_t> zeros(std::size_t(kWarmTargetSide) * kWarmTargetSide * 4, 0);
        for (int i = 0; i < 4; ++i) {
            glGenTextures(1, &warmTextures_[i]);
            glBindTexture(GL_TEXTURE_2D, warmTextures_[i]);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kWarmSides[i][0], kWarmSides[i][1], 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         zeros.data());
            gl::setLinearClamped();
        }
        warmTarget_ = std::make_unique<RenderTarget>(kWarmTargetSide, kWarmTargetSide);
        // Without it only the window's states can be warmed; the rest come when first drawn.
        if (!warmTarget_->valid()) warmTarget_.reset();
    }
    const auto& states = warmStates();
    const bool canOffscreen = warmTarget_ != nullptr;
    do {
        // The position moves on even for a state that is skipped. The continue below jumps to the
        // loop's condition, so the end of the list is still checked. At least one state is handled
        // per call, even with a budget of zero.
        const WarmState& w = states[warmNext_++];
        if (w.offscreen && !canOffscreen) continue;
        drawWarmState(w);
    } while (warmNext_ < states.size() &&
             std::chrono::duration<double>(Clock::now() - start).count() < budgetSeconds);
    targets_.clear();
    vertices_.clear();
    saved.restore();
    // restore set the blending behind setBlend's back, so the cached mode no longer holds.
    glBlendKnown_ = false;
    gl::checkErrors("draw-state warm-up");
    if (warmedUp()) releaseWarmResources();
    return warmedUp();
}

// Uses the same applyTarget, rawQuad and flush as real drawing, so GL meets the same combination
// of state. The one target pushed here replaces the whole stack.
void Painter::drawWarmState(const WarmState& w) {
    targets_.clear();
    TargetState s;
    if (w.offscreen) {
        s.fbo = warmTarget_->framebuffer();
        s.fbWidth = s.fbHeight = kWarmTargetSide;
    } else {
        // The window is only ever touched through an empty scissor box: the state is built,
        // not a pixel is written.
        s.fbo = 0;
        s.window = true;
        s.fbWidth = s.fbHeight = 1;
        s.scissor = ScissorBox{true, 0, 0, 0, 0};
    }
    s.viewport = Rect{0, 0, float(s.fbWidth), float(s.fbHeight)};
    s.units = s.viewport;
    // Level 1 makes applyStencil switch on the equality test, as inside a clip.
    s.stencilLevel = w.stencil == WarmStencil::Test ? 1 : 0;
    targets_.push_back(s);
    applyTarget();
    Point c[4];
    rectCorners(s.units, c);
    const GLuint texture = w.texture == 0 ? white_ : warmTextures_[w.texture - 1];
    nextMinFilter_ = 0;
    if (w.stencil == WarmStencil::Raise || w.stencil == WarmStencil::Lower) {
        // As writeStencil draws a clip's shape or a mask.
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        glEnable(GL_STENCIL_TEST);
        glStencilMask(0xFF);
        glStencilFunc(GL_EQUAL, 0, 0xFF);
        glStencilOp(GL_KEEP, GL_KEEP, w.stencil == WarmStencil::Raise ? GL_INCR : GL_DECR);
        rawQuad(c, UvRect{}, texture, Rgba{}, w.blend, w.program);
        // Has to draw before colour writes come back on. The stencil settings left here are reset
        // by the next state's applyTarget or by the final restore.
        flush();
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        return;
    }
    nextNearest_ = w.nearest;
    rawQuad(c, UvRect{}, texture, Rgba{}, w.blend, w.program);
    nextNearest_ = false;
    flush();
}

// Can be called again without effect, since handles are zeroed once deleted. The textures came
// straight from glGenTextures, so they are deleted the same way and stay out of the live texture
// count.
void Painter::releaseWarmResources() {
    warmTarget_.reset();
    for (GLuint& t : warmTextures_)
        if (t) glDeleteTextures(1, &t);
    for (GLuint& t : warmTextures_) t = 0;
    warmPrepared_ = false;
}

}  // namespace platform::gpu
