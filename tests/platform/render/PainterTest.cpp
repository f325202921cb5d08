// The GPU layer on its own: batching, clipping and masks probed pixel by pixel.
#include <gtest/gtest.h>

#include "GpuTestSupport.h"
#include "platform/render/FilterEffect.h"
#include "platform/render/Gl.h"
#include "platform/render/Painter.h"
#include "platform/render/RenderTarget.h"

using platform::Rect;
using namespace platform::gpu;

namespace {

// Builds a one-colour texture with premultiplied colour: red 255 at alpha 200 is stored as 255 *
// 200 / 255 = 200. The division drops fractions, so a colour channel cannot exceed alpha.
std::shared_ptr<platform::Texture> solidTexture(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                                                std::uint8_t a = 255) {
    std::vector<std::uint8_t> px(std::size_t(w) * h * 4);
    for (std::size_t i = 0; i < px.size(); i += 4) {
        px[i] = std::uint8_t(r * a / 255);
        px[i + 1] = std::uint8_t(g * a / 255);
        px[i + 2] = std::uint8_t(b * a / 255);
        px[i + 3] = a;
    }
    return platform::Texture::fromPixels(w, h, std::move(px));
}

// When there is no context, the skip leaves SetUp early and the test body does not run, so the
// bodies may use painter and target without a null check. The painter is declared first and is
// therefore destroyed after the target.
class PainterTest : public ::testing::Test {
protected:
    void SetUp() override {
        QF_REQUIRE_GPU();
        painter = std::make_unique<Painter>();
        ASSERT_TRUE(painter->valid());
        target = std::make_unique<RenderTarget>(64, 64);
    }
    // The 64 by 64 units fall on 64 by 64 pixels, so coordinates in the tests are pixel positions.
    // Tests that call this twice rely on the target starting empty each time.
    void begin() { painter->pushTarget(*target, Rect{0, 0, 64, 64}, true); }
    // The pop has to come before the read: several tests leave quads queued without a flush and
    // still expect to find them in the picture.
    platform::PixelImage end() {
        painter->popTarget();
        return target->read();
    }
    std::unique_ptr<Painter> painter;
    std::unique_ptr<RenderTarget> target;
};

// A new draw call starts where texture or blending differs from the quad before. "abab" changes
// three times and gives 4 draws; "aAaa" splits into a, A and aa, giving 3. A quad without a
// texture does not join a textured one, hence 2 for "sa".
TEST_F(PainterTest, QuadsSharingTextureBlendAndClipGoIntoOneDrawCall) {
    auto a = solidTexture(4, 4, 255, 0, 0);
    auto b = solidTexture(4, 4, 0, 255, 0);
    struct Case {
        const char* order;
        int draws;
    } cases[] = {
        {"aaaa", 1}, {"aabb", 2}, {"abab", 4}, {"aAaa", 3},  // A: texture a with add blending
        {"ss", 1},   {"sa", 2},
    };
    for (const auto& c : cases) {
        begin();
        // Reset after the target is opened, so the count covers the quads of this case alone.
        painter->resetCounters();
        float x = 0;
        for (const char* p = c.order; *p; ++p, x += 8) {
            platform::Texture* t = *p == 'b' ? b.get() : *p == 's' ? nullptr : a.get();
            Blend blend = *p == 'A' ? Blend::Add : Blend::Normal;
            painter->quad(Affine::translation(x, 0), Rect{0, 0, 8, 8}, UvRect{}, t, Rgba{}, blend);
        }
        // Quads wait in the batch until something submits them, so the counter is read after a
        // flush.
        painter->flush();
        EXPECT_EQ(painter->drawCalls(), c.draws) << c.order;
        end();
    }
}

TEST_F(PainterTest, AxisAlignedClipsUseTheScissorAndRotatedOnesTheStencil) {
    begin();
    // Both clip matrices are relative to the target, not to each other: the first covers 10..30
    // and the second 20..50 on each axis. The probe at 15 lies in the first alone, the one at 35
    // in the second alone.
    painter->pushClip(Affine::translation(10, 10), Rect{0, 0, 20, 20});
    painter->pushClip(Affine::translation(20, 20), Rect{0, 0, 30, 30});  // intersects to 20..30
    painter->quad(Affine{}, Rect{0, 0, 64, 64}, UvRect{}, nullptr, Rgba{1, 0, 0, 1}, Blend::Normal);
    painter->popClip();
    painter->popClip();
    painter->flush();
    int drawsScissor = painter->drawCalls();
    auto img = end();
    EXPECT_EQ(drawsScissor, 1) << "scissor clips cost no draw call";
    EXPECT_EQ(qftest::pixelAt(img, 25, 25).r, 255);
    EXPECT_EQ(qftest::pixelAt(img, 15, 15).a, 0) << "outside the inner clip";
    EXPECT_EQ(qftest::pixelAt(img, 35, 35).a, 0) << "outside the outer clip";

    begin();
    // The counter runs on across targets; without this the scissor draw above would be added to
    // the three expected below.
    painter->resetCounters();
    float c = std::cos(0.7853982f), s = std::sin(0.7853982f);
    // A square of side 20 turned by 45 degrees about its centre at (32, 32).
    Affine rot = Affine::translation(32, 32) * Affine{c, s, -s, c, 0, 0};
    painter->pushClip(rot, Rect{-10, -10, 20, 20});
    painter->quad(Affine{}, Rect{0, 0, 64, 64}, UvRect{}, nullptr, Rgba{0, 0, 1, 1}, Blend::Normal);
    // Popped before the flush, so that removing the stencil shape is part of the count.
    painter->popClip();
    painter->flush();
    EXPECT_EQ(painter->drawCalls(), 3) << "stencil write, content, stencil removal";
    img = end();
    EXPECT_EQ(qftest::pixelAt(img, 32, 32).b, 255);
    EXPECT_EQ(qftest::pixelAt(img, 32, 20).b, 255) << "inside the diamond's upper tip (tip at y=17.9)";
    // Measured from the centre the point is 9 left and 9 up, and 9 + 9 = 18 exceeds the diamond's
    // half diagonal of 14.1. An unturned square would cover 22..42 and include it, so this probe
    // tells a real stencil clip from a bounding box.
    EXPECT_EQ(qftest::pixelAt(img, 23, 23).a, 0) << "the square's corner, outside the diamond";
}

TEST_F(PainterTest, MaskCutsByTexelAlphaAndLeavesNoStencilBehind) {
    // Left half of the mask picture opaque, right half at alpha 0.4 (below the threshold).
    std::vector<std::uint8_t> px(16 * 16 * 4, 0);
    // Alpha 102 is 0.4 of 255. The 16 texels are stretched over pixels 16..48, so the border at
    // texel 8 lands on pixel 32: the probe at x = 20 reads texel column 2, the one at x = 40
    // column 12.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) px[(y * 16 + x) * 4 + 3] = x < 8 ? 255 : 102;
    auto mask = platform::Texture::fromPixels(16, 16, std::move(px));
    begin();
    painter->pushMask([&] {
        // Node alpha and tint of the mask do not matter: only texel alpha.
        painter->quad(Affine::translation(16, 16), Rect{0, 0, 32, 32}, UvRect{}, mask.get(), Rgba{0, 0, 0, 0},
                      Blend::Normal);
    });
    painter->quad(Affine{}, Rect{0, 0, 64, 64}, UvRect{}, nullptr, Rgba{0, 1, 0, 1}, Blend::Normal);
    // Masks and clips share one stack, so a mask is taken off with popClip too. The red strip that
    // follows is probed at x = 2, left of the mask, where a stencil left in force would hide it.
    painter->popClip();
    // After the pop the whole target is drawable again.
    painter->quad(Affine{}, Rect{0, 56, 64, 8}, UvRect{}, nullptr, Rgba{1, 0, 0, 1}, Blend::Normal);
    auto img = end();
    EXPECT_EQ(qftest::pixelAt(img, 20, 30).g, 255) << "opaque mask half";
    EXPECT_EQ(qftest::pixelAt(img, 40, 30).a, 0) << "mask half below the threshold";
    EXPECT_EQ(qftest::pixelAt(img, 8, 30).a, 0) << "outside the mask";
    EXPECT_EQ(qftest::pixelAt(img, 2, 60).r, 255) << "stencil cleared by the pop";
}

// Each pop must restore exactly the level below it. Three stencil shapes are stacked, and
// something is drawn at full depth, after one pop and after all three, so a single picture shows
// each stage.
TEST_F(PainterTest, MasksAndClipsNestInAnyOrder) {
    float c = std::cos(0.3f), s = std::sin(0.3f);
    begin();
    // A turned square clip (stencil) holding an inverted mask holding a plain mask.
    painter->pushClip(Affine::translation(32, 32) * Affine{c, s, -s, c, 0, 0}, Rect{-24, -24, 48, 48});
    painter->pushMask([&] { painter->quad(Affine{}, Rect{28, 0, 8, 64}, UvRect{}, nullptr, Rgba{}, Blend::Normal); },
                      true);  // a vertical bar cut out
    painter->pushMask([&] { painter->quad(Affine{}, Rect{0, 0, 64, 40}, UvRect{}, nullptr, Rgba{}, Blend::Normal); });
    painter->quad(Affine{}, Rect{0, 0, 64, 64}, UvRect{}, nullptr, Rgba{1, 0, 0, 1}, Blend::Normal);
    // Takes off the plain mask alone; the turned clip and the cut-out bar still hold for the blue
    // quad.
    painter->popClip();
    // Adding keeps the red underneath: where both quads reach, red 255 and blue 255 stand
    // together, and where the inner mask had cut the red, blue stands alone.
    painter->quad(Affine{}, Rect{0, 0, 64, 64}, UvRect{0, 0, 1, 1}, nullptr, Rgba{0, 0, 1, 1}, Blend::Add);
    painter->popClip();
    painter->popClip();
    painter->quad(Affine{}, Rect{0, 62, 64, 2}, UvRect{}, nullptr, Rgba{0, 1, 0, 1}, Blend::Normal);
    auto img = end();
    // The plain mask ends at y = 40, which parts the first two probes. The bar covers x 28..36 and
    // holds the third. The last one, at (10, 63), lies outside the turned clip, so green there
    // proves that the stencil no longer cuts.
    struct Probe {
        int x, y;
        int r, g, b;
        const char* what;
    } probes[] = {
        {20, 30, 255, 0, 255, "inside all three: red, then blue added"},
        {20, 45, 0, 0, 255, "below the inner mask: blue only"},
        {32, 30, 0, 0, 0, "in the cut-out bar"},
        {2, 2, 0, 0, 0, "outside the turned clip"},
        {10, 63, 0, 255, 0, "everything popped"},
    };
    for (const auto& p : probes) {
        auto px = qftest::pixelAt(img, p.x, p.y);
        EXPECT_EQ(px.r, p.r) << p.what;
        EXPECT_EQ(px.g, p.g) << p.what;
        EXPECT_EQ(px.b, p.b) << p.what;
    }
}

TEST_F(PainterTest, TexturesAreFreedWithTheirOwnerAndTargetsWithTheEffect) {
    // Taken after SetUp, so the fixture's own target is already part of the baseline.
    long before = platform::gl::liveTextureCount();
    {
        auto t = solidTexture(2, 2, 1, 2, 3);
        FilterEffect glow(FilterParams{FilterParams::Kind::Glow, 1, 1, 1, 0xFF0000, 1});
        begin();
        painter->quad(Affine{}, Rect{0, 0, 4, 4}, UvRect{}, t.get(), Rgba{}, Blend::Normal);
        // The filter picks the blending for its content and passes it in; the callback has to use
        // that value rather than one of its own.
        glow.render(*painter, Rect{20, 20, 10, 10}, Blend::Normal, [&](Blend b) {
            painter->quad(Affine::translation(20, 20), Rect{0, 0, 10, 10}, UvRect{}, t.get(), Rgba{}, b);
        });
        end();
        EXPECT_EQ(glow.targetCount(), 2);
        // One texture is the picture and two belong to the filter's targets. Releasing the targets
        // leaves the picture, which goes when its owner leaves the scope.
        EXPECT_EQ(platform::gl::liveTextureCount(), before + 3);
        glow.releaseTargets();
        EXPECT_EQ(platform::gl::liveTextureCount(), before + 1);
    }
    EXPECT_EQ(platform::gl::liveTextureCount(), before);
}

}  // namespace

namespace {

// A picture whose neighbouring texels all differ, so any sampling shift shows.
std::shared_ptr<platform::Texture> noisyTexture(int w, int h, bool mipMapped) {
    std::vector<std::uint8_t> px(std::size_t(w) * h * 4);
    std::uint32_t seed = 12345;
    for (std::size_t i = 0; i < px.size(); i += 4) {
        // A fixed start and wrapping 32-bit arithmetic give the same picture on each run. Alpha
        // comes from the top 7 bits, so it lies in 128..255; the colours come from the lower three
        // bytes and are then premultiplied.
        seed = seed * 1664525u + 1013904223u;
        const std::uint8_t a = std::uint8_t(128 + (seed >> 25));
        for (int c = 0; c < 3; ++c) px[i + c] = std::uint8_t(((seed >> (8 * c)) & 255) * a / 255);
        px[i + 3] = a;
    }
    auto t = platform::Texture::fromPixels(w, h, std::move(px));
    t->mipMapped = mipMapped;
    return t;
}

// Draws each case with nearest sampling forbidden and then allowed, and accepts a difference of 1
// per channel. Where texels do not meet pixels one to one, the painter has to keep sampling
// linearly even when nearest is allowed, or the noisy picture would show it.
TEST_F(PainterTest, PicturesDrawnTexelForPixelLookAsTheyDoSampledLinearly) {
    // The match is judged in target pixels, not units. With 32 units on 64 pixels, 8 units cover
    // 16 pixels for 16 texels, which is one to one; an offset of 3.25 units is then 6.5 pixels,
    // half a pixel off.
    struct Case {
        const char* name;
        Affine m;
        Rect local;
        Rect units;  // of the 64-pixel target
        bool region, mipMapped;
    } cases[] = {
        {"whole pixels", Affine::translation(10, 20), {0, 0, 16, 16}, {0, 0, 64, 64}, false, false},
        {"atlas region", Affine::translation(7, 3), {0, 0, 16, 16}, {0, 0, 64, 64}, true, false},
        {"mip-mapped", Affine::translation(30, 30), {0, 0, 16, 16}, {0, 0, 64, 64}, false, true},
        {"half a pixel off", Affine::translation(10.5f, 20), {0, 0, 16, 16}, {0, 0, 64, 64}, false, false},
        {"a little off", Affine::translation(10, 20.01f), {0, 0, 16, 16}, {0, 0, 64, 64}, true, false},
        {"scaled", Affine::scaling(1.5f, 1.5f), {0, 0, 16, 16}, {0, 0, 64, 64}, false, false},
        {"two pixels a unit", Affine::translation(3, 5), {0, 0, 8, 8}, {0, 0, 32, 32}, true, false},
        {"half a unit a texel, off", Affine::translation(3.25f, 5), {0, 0, 8, 8}, {0, 0, 32, 32}, false, false},
        {"mirrored", Affine{-1, 0, 0, 1, 40, 8}, {0, 0, 16, 16}, {0, 0, 64, 64}, false, false},
    };
    for (const auto& c : cases) {
        auto root = noisyTexture(c.region ? 40 : 16, c.region ? 36 : 16, c.mipMapped);
        // The region starts at (8, 4) inside a 40 by 36 picture, so foreign texels border it on
        // all sides and sampling past its edge would change the result.
        auto picture = c.region ? platform::Texture::fromRegion(root, Rect{8, 4, 16, 16}) : root;
        platform::PixelImage shown[2];
        // Index 0 holds the linear picture and index 1 the one with nearest sampling allowed.
        for (int nearest = 0; nearest < 2; ++nearest) {
            painter->setNearestOnPixels(nearest == 1);
            painter->pushTarget(*target, c.units, true);
            painter->quad(c.m, c.local, Painter::uvOf(*picture), picture.get(), Rgba{}, Blend::Normal);
            shown[nearest] = end();
        }
        int worst = 0;
        // Compares the whole target, so a picture that spills over its edges or falls short of
        // them counts as well.
        for (std::size_t i = 0; i < shown[0].rgba.size(); ++i)
            worst = std::max(worst, std::abs(int(shown[0].rgba[i]) - int(shown[1].rgba[i])));
        EXPECT_LE(worst, 1) << c.name;
    }
}

}  // namespace
// Warming up the draw states: nothing may show, and nothing the caller set may change.
namespace {

// A little of everything the painter draws: blends, a scissor clip, a stencil clip, a mask
// and a filter's passes.
platform::PixelImage paintSampler(Painter& painter, RenderTarget& target) {
    // Partly transparent, so the blend modes have both source and ground to work with.
    auto red = solidTexture(5, 3, 255, 0, 0, 200);
    auto green = solidTexture(4, 4, 0, 255, 0);
    // The opaque coloured ground gives multiply, screen and erase something to change.
    painter.pushTarget(target, Rect{0, 0, 64, 64}, true, Rgba{0.1f, 0.2f, 0.3f, 1});
    const Blend blends[] = {Blend::Normal, Blend::Add, Blend::Multiply, Blend::Screen, Blend::Erase, Blend::None};
    float x = 0;
    for (Blend b : blends) {
        painter.quad(Affine::translation(x, 0), Rect{0, 0, 10, 10}, UvRect{}, red.get(), Rgba{1, 1, 1, 1}, b);
        x += 10;
    }
    painter.pushClip(Affine::translation(4, 14), Rect{0, 0, 20, 20});
    painter.quad(Affine{}, Rect{0, 12, 40, 30}, UvRect{}, green.get(), Rgba{}, Blend::Normal);
    painter.popClip();
    // Turned by about 45 degrees, so it needs the stencil, unlike the upright clip before it.
    painter.pushClip(Affine{0.7f, 0.7f, -0.7f, 0.7f, 44, 14}, Rect{0, 0, 12, 12});
    painter.quad(Affine{}, Rect{30, 10, 34, 34}, UvRect{}, nullptr, Rgba{0, 0, 1, 1}, Blend::Normal);
    painter.popClip();
    painter.pushMask([&] { painter.quad(Affine{}, Rect{0, 44, 30, 8}, UvRect{}, red.get(), Rgba{}, Blend::Normal); });
    painter.quad(Affine{}, Rect{0, 40, 40, 20}, UvRect{}, green.get(), Rgba{}, Blend::Normal);
    painter.popClip();
    FilterEffect glow(FilterParams{FilterParams::Kind::Glow, 2, 2, 1, 0xFFFF00, 1});
    glow.render(painter, Rect{44, 44, 12, 12}, Blend::Normal, [&](Blend b) {
        painter.quad(Affine{}, Rect{44, 44, 12, 12}, UvRect{}, red.get(), Rgba{}, b);
    });
    painter.popTarget();
    return target.read();
}

// Collects the state in a fixed order, so two snapshots can be compared with ==. The texture
// binding is that of the active unit, which makes the unit the caller leaves active matter.
std::vector<GLint> glStateNow() {
    std::vector<GLint> v;
    const GLenum ints[] = {GL_FRAMEBUFFER_BINDING, GL_CURRENT_PROGRAM, GL_TEXTURE_BINDING_2D, GL_ACTIVE_TEXTURE,
                           GL_VERTEX_ARRAY_BINDING, GL_ARRAY_BUFFER_BINDING, GL_UNPACK_ALIGNMENT, GL_STENCIL_FUNC,
                           GL_STENCIL_REF, GL_STENCIL_VALUE_MASK, GL_STENCIL_WRITEMASK, GL_STENCIL_FAIL,
                           GL_STENCIL_PASS_DEPTH_FAIL, GL_STENCIL_PASS_DEPTH_PASS, GL_STENCIL_BACK_FUNC,
                           GL_STENCIL_BACK_REF, GL_STENCIL_BACK_WRITEMASK, GL_STENCIL_BACK_PASS_DEPTH_PASS,
                           GL_BLEND_SRC_RGB, GL_BLEND_DST_RGB, GL_BLEND_SRC_ALPHA, GL_BLEND_DST_ALPHA,
                           GL_BLEND_EQUATION_RGB};
    for (GLenum e : ints) {
        GLint x = 0;
        glGetIntegerv(e, &x);
        v.push_back(x);
    }
    // These queries write four values each, so they need an array and cannot join the loop above.
    for (GLenum e : {GL_VIEWPORT, GL_SCISSOR_BOX}) {
        GLint box[4] = {};
        glGetIntegerv(e, box);
        v.insert(v.end(), box, box + 4);
    }
    for (GLenum e : {GL_SCISSOR_TEST, GL_STENCIL_TEST, GL_BLEND, GL_DEPTH_TEST, GL_CULL_FACE}) v.push_back(glIsEnabled(e));
    GLboolean mask[4] = {};
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    v.insert(v.end(), mask, mask + 4);
    return v;
}

// Reads the lower left 64 by 64 pixels of the window's framebuffer. The framebuffer that was bound
// is bound again afterwards, so a target the test has set up stays in place.
std::vector<std::uint8_t> windowPixels() {
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    std::vector<std::uint8_t> px(64 * 64 * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, 64, 64, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    return px;
}

// The limit turns a warm-up that makes no progress into a failed test instead of an endless loop.
bool warmWholly(Painter& painter, double slice) {
    for (int call = 0; call < 10000; ++call)
        if (painter.warmUp(slice)) return true;
    return false;
}

}  // namespace

TEST_F(PainterTest, WarmUpLeavesTheWindowTheTargetAndTheGlStateAsTheyWere) {
    // The window and a bound target hold pictures; the caller's state is nothing like the painter's.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Clearing obeys the scissor, so it has to be off for the whole window to take the colour.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.25f, 0.5f, 0.75f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    const auto windowBefore = windowPixels();
    paintSampler(*painter, *target);
    const auto targetBefore = target->read();
    GLuint someTexture = 0;
    glGenTextures(1, &someTexture);
    // The target with the picture stays bound, so any warm-up drawing that went to the caller's
    // framebuffer would spoil it and show in the later comparison.
    glBindFramebuffer(GL_FRAMEBUFFER, target->framebuffer());
    glViewport(3, 4, 20, 30);
    glEnable(GL_SCISSOR_TEST);
    glScissor(1, 2, 5, 6);
    glEnable(GL_STENCIL_TEST);
    // Front and back get different values, so a restore that sets both faces alike would be
    // noticed.
    glStencilFuncSeparate(GL_FRONT, GL_LESS, 3, 0x0F);
    glStencilFuncSeparate(GL_BACK, GL_GREATER, 2, 0x07);
    glStencilOp(GL_REPLACE, GL_INCR, GL_DECR_WRAP);
    glStencilMask(0x3C);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_DST_ALPHA);
    glBlendEquation(GL_FUNC_REVERSE_SUBTRACT);
    glEnable(GL_DEPTH_TEST);
    glColorMask(GL_TRUE, GL_FALSE, GL_TRUE, GL_FALSE);
    glUseProgram(0);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, someTexture);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, someTexture);
    // Unit 2 is left active, so the snapshot covers the active unit and the texture bound there.
    glActiveTexture(GL_TEXTURE2);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 8);
    // Must follow the last state change and precede the first warm-up call.
    const auto stateBefore = glStateNow();

    ASSERT_TRUE(warmWholly(*painter, 0.05));
    EXPECT_TRUE(painter->warmedUp());
    EXPECT_EQ(glStateNow(), stateBefore);
    EXPECT_TRUE(platform::gl::checkErrors("after the warm-up"));

    // The context is shared by the whole test program, so the odd state is undone here. It comes
    // after the state comparison, which needs the state just as the warm-up left it.
    glActiveTexture(GL_TEXTURE0);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glBlendEquation(GL_FUNC_ADD);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glStencilFunc(GL_ALWAYS, 0, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glStencilMask(0xFF);
    glDeleteTextures(1, &someTexture);
    EXPECT_EQ(windowPixels(), windowBefore) << "the window shows nothing of the warm-up";
    EXPECT_EQ(target->read().rgba, targetBefore.rgba) << "nor does the target that was bound";
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// The cold picture is taken first from the fixture's painter, which was not warmed. The second
// painter draws into a target of its own, and the two must agree byte for byte, without tolerance.
TEST_F(PainterTest, AWarmedPainterDrawsWhatAColdOneDraws) {
    const auto cold = paintSampler(*painter, *target);
    Painter warmed;
    ASSERT_TRUE(warmed.valid());
    // In the thinnest slices: one state a call, each call between frames.
    EXPECT_FALSE(warmed.warmUp(0));
    EXPECT_FALSE(warmed.warmedUp());
    ASSERT_TRUE(warmWholly(warmed, 0));
    RenderTarget other(64, 64);
    EXPECT_EQ(paintSampler(warmed, other).rgba, cold.rgba);
    EXPECT_TRUE(warmed.warmUp(0)) << "done stays done";
}

// With a target open the call must refuse and leave the drawing alone. The refusal is temporary:
// once end() has popped the target, the same painter warms up to the end.
TEST_F(PainterTest, WarmUpWaitsWhileATargetIsOpen) {
    begin();
    EXPECT_FALSE(painter->warmUp(1));
    EXPECT_FALSE(painter->warmedUp());
    painter->quad(Affine{}, Rect{0, 0, 64, 64}, UvRect{}, nullptr, Rgba{0, 1, 0, 1}, Blend::Normal);
    auto img = end();
    EXPECT_EQ(qftest::pixelAt(img, 10, 10).g, 255) << "the open target's drawing went on undisturbed";
    // Has to come after end(); with the target still open each call would return false until the
    // limit is reached.
    EXPECT_TRUE(warmWholly(*painter, 1));
}
