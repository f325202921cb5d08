// What the renderer holds on the GPU, and what a frame costs in draw calls.
#include <gtest/gtest.h>

#include <limits>

#include "GpuTestSupport.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Image.h"
#include "platform/display/PixelMaskContainer.h"
#include "platform/display/Quad.h"
#include "platform/demo/DemoArt.h"
#include "platform/render/Filters.h"
#include "platform/render/Gl.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Renderer.h"
#include "platform/display/Stage.h"

using namespace platform;

namespace {

// Measures what drawing costs by running scenes through a real Renderer and comparing the live
// texture count, the draw call count or single pixels with what the scene should need. The tests
// that count textures take a baseline first and check later counts against it, so the numbers
// speak only for what that test added. SetUp gives every test its own renderer, so draw counts and
// remembered filters do not carry over. Filter targets come into being by drawing, which is why
// frames are rendered before any target is counted.
class RendererResourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        QF_REQUIRE_GPU();
        renderer = std::make_unique<Renderer>();
    }
    std::unique_ptr<Renderer> renderer;
};

TEST_F(RendererResourceTest, DisposingATreeWithFiltersRenderTexturesAndMasksFreesEveryTexture) {
    // Compared with baselines rather than with zero, so textures held elsewhere in the process do
    // not matter.
    const long gpuBefore = gl::liveTextureCount();
    const long rootsBefore = Texture::liveCount();
    {
        // The inner scope owns the tree and all local handles to it. Its end drops the last
        // holders, which is why the exact comparison with the baselines stands after it.
        auto root = std::make_shared<Sprite>();
        auto cells = demo::atlasCells(demo::spriteAtlas(1));
        for (int i = 0; i < 6; ++i) root->addChild(std::make_shared<Image>(cells[i]))->setX(float(i * 20));
        auto glowing = std::make_shared<Image>(cells[7]);
        glowing->setFilter(std::make_shared<GlowFilter>(0xFFFF00, 1.5f, 1.0f, 0.5f));
        root->addChild(glowing);
        auto shadowed = std::make_shared<Sprite>();
        shadowed->addChild(std::make_shared<Quad>(20, 20, 0xFF0000));
        shadowed->setFilter(std::make_shared<DropShadowFilter>());
        root->addChild(shadowed);
        auto maskShape = std::make_shared<Image>(cells[0]);
        auto masked = std::make_shared<PixelMaskContainer>(maskShape);
        masked->addChild(std::make_shared<Image>(demo::gradient(64, 64, 0xFF0000, 0x0000FF)));
        masked->setFilter(std::make_shared<BlurFilter>(0.5f, 0.5f));
        root->addChild(masked);
        {
            // A snapshot of part of the tree shown in the tree itself.
            RenderTexture rt(64, 64);
            rt.draw(*masked);
            // The RenderTexture goes out of scope here while the image still holds its texture, so
            // the frames below draw a snapshot whose maker is gone.
            root->addChild(std::make_shared<Image>(rt.texture()));
        }
        for (int frame = 0; frame < 3; ++frame) renderer->renderToImage(*root, Matrix{}, 200, 100);
        // Counting the atlas, gradient and snapshot as one texture each gives three; passing needs
        // at least five, so two or more must come from drawing the filters and the mask.
        EXPECT_GT(gl::liveTextureCount(), gpuBefore + 4) << "atlas, gradient, snapshot and filter targets";
        // The cells and other locals still hold pictures at this point, so the count only has to
        // fall to three or fewer above the baseline, not back to it.
        root->dispose();
        // Disposing released the filters' targets at once; the pictures go with their last holder.
        EXPECT_LT(gl::liveTextureCount(), gpuBefore + 4);
    }
    EXPECT_EQ(gl::liveTextureCount(), gpuBefore);
    // Catches a Texture object that is still held somewhere although its GPU copy is gone, which
    // the GPU count alone would miss.
    EXPECT_EQ(Texture::liveCount(), rootsBefore);
}

TEST_F(RendererResourceTest, AFilterNotDrawnForAWhileLetsItsTargetsGoAndMakesThemAgainWhenShown) {
    // Screens that live for the whole run keep their filters while hidden; the targets
    // must not stay with them.
    auto* app = qftest::gpuApp();
    auto stage = std::make_shared<Stage>();
    // The test keeps its own handles to both filters so it can ask for their target counts while
    // their objects are hidden.
    auto glow = std::make_shared<GlowFilter>(0xFFFF00, 1, 1, 0.5f);
    auto shadow = std::make_shared<DropShadowFilter>();
    auto hidden = std::make_shared<Quad>(20, 20, 0xFF0000);
    hidden->setFilter(glow);
    auto shown = std::make_shared<Quad>(20, 20, 0x00FF00);
    shown->setX(40);
    shown->setFilter(shadow);
    stage->addChild(hidden);
    stage->addChild(shown);
    // Taken after the stage is built but before its first frame. Plain quads add no textures, so
    // every later difference is made of filter targets.
    const long gpuBefore = gl::liveTextureCount();
    // Idleness is counted in rendered frames, not in seconds, so this loop alone moves it on.
    auto frames = [&](std::uint64_t n) {
        for (std::uint64_t i = 0; i < n; ++i)
            renderer->renderStage(*stage, app->stageFit(), app->drawableWidth(), app->drawableHeight());
    };
    frames(2);
    EXPECT_EQ(glow->targetCount(), 2);
    EXPECT_EQ(shadow->targetCount(), 2);
    hidden->setVisible(false);
    // Stops one frame short of the limit. The single frame that follows makes the absence exactly
    // kIdleFilterFrames long, which pins the boundary from both sides.
    frames(Renderer::kIdleFilterFrames - 1);
    EXPECT_EQ(glow->targetCount(), 2) << "a short absence keeps them";
    frames(1);
    EXPECT_EQ(glow->targetCount(), 0);
    EXPECT_EQ(shadow->targetCount(), 2) << "drawn every frame";
    // Of the four targets, the glow's two are gone and the shadow's two remain.
    EXPECT_EQ(gl::liveTextureCount(), gpuBefore + 2);
    hidden->setVisible(true);
    frames(1);
    EXPECT_EQ(glow->targetCount(), 2);
    // Filters that went with their objects are forgotten.
    stage->removeChildren(0, -1, true);
    // Removal from the stage is not enough: these handles would keep the filters alive, and the
    // test needs them destroyed while the renderer still runs.
    glow.reset();
    shadow.reset();
    hidden.reset();
    shown.reset();
    // Runs a whole idle period after the filters are destroyed, so a renderer that still kept
    // track of them would reach for them here.
    frames(Renderer::kIdleFilterFrames);
    EXPECT_EQ(gl::liveTextureCount(), gpuBefore);
}

TEST_F(RendererResourceTest, ADisposedRenderTextureFreesItsPictureWhileImagesStillHoldIt) {
    const long gpuBefore = gl::liveTextureCount();
    auto rt = std::make_unique<RenderTexture>(32, 32);
    auto q = std::make_shared<Quad>(32, 32, 0x00FF00);
    rt->draw(*q);
    auto img = std::make_shared<Image>(rt->texture());
    // The image shares the render texture's picture and the quad has none, so only one texture is
    // added.
    EXPECT_EQ(gl::liveTextureCount(), gpuBefore + 1);
    rt->dispose();
    EXPECT_EQ(gl::liveTextureCount(), gpuBefore);
    // The blue background tells the outcomes apart: the old picture would give green 255 and blue
    // 0 at the centre, an image that paints nothing leaves green 0 and blue 255.
    auto pic = renderer->renderToImage(*img, Matrix{}, 32, 32, 1, 0x0000FF);
    EXPECT_EQ(qftest::pixelAt(pic, 16, 16).b, 255) << "the image shows nothing now";
    EXPECT_EQ(qftest::pixelAt(pic, 16, 16).g, 0);
    rt->draw(*q);  // drawing after dispose is ignored
    EXPECT_EQ(gl::liveTextureCount(), gpuBefore);
}

TEST_F(RendererResourceTest, DrawCallsFollowTheChangesAlongThePaintOrder) {
    auto a = demo::atlasCells(demo::spriteAtlas(0));
    auto b = demo::atlasCells(demo::spriteAtlas(1));
    auto root = std::make_shared<Sprite>();
    auto add = [&](std::shared_ptr<DisplayObject> o) { root->addChild(std::move(o)); };
    // Runs: 10 of atlas a, 10 of atlas b, 5 quads, an added-blend group of a, a clipped group of b.
    for (int i = 0; i < 10; ++i) add(std::make_shared<Image>(a[i]));
    for (int i = 0; i < 10; ++i) add(std::make_shared<Image>(b[i]));
    for (int i = 0; i < 5; ++i) add(std::make_shared<Quad>(4, 4));
    auto added = std::make_shared<Sprite>();
    added->setBlendMode(BlendMode::Add);
    for (int i = 0; i < 4; ++i) added->addChild(std::make_shared<Image>(a[i]));
    add(added);
    auto clipped = std::make_shared<Sprite>();
    clipped->setClipRect(Rect{0, 0, 50, 50});
    for (int i = 0; i < 4; ++i) clipped->addChild(std::make_shared<Image>(b[i]));
    add(clipped);
    for (int i = 0; i < 3; ++i) add(std::make_shared<Image>(b[i]));  // after the clip: a new batch
    renderer->renderToImage(*root, Matrix{}, 200, 100);
    // One call for each run: atlas a, atlas b, the untextured quads, the added-blend group, the
    // clipped group and the images after it. The last two use the same atlas, so only the end of
    // the clip separates them.
    EXPECT_EQ(renderer->drawCalls(), 6);
    // Invisible and fully transparent objects cost nothing and do not split batches.
    root->getChildAt(5)->setVisible(false);
    // Children 5 and 6 both lie inside the first run of ten. Eight images remain to be drawn
    // there, and if either skipped one ended the batch the total would rise above 6.
    root->getChildAt(6)->setAlpha(0);
    renderer->renderToImage(*root, Matrix{}, 200, 100);
    EXPECT_EQ(renderer->drawCalls(), 6);
}

TEST_F(RendererResourceTest, NonsenseGeometryIsDrawnAroundNotFailedOn) {
    // Values that bad data can produce: the frame is drawn and nothing else happens.
    const float nan = std::numeric_limits<float>::quiet_NaN(), huge = 1e30f;
    auto root = std::make_shared<Sprite>();
    auto clipped = std::make_shared<Sprite>();
    clipped->setClipRect(Rect{-huge, nan, huge, huge});
    clipped->addChild(std::make_shared<Quad>(10, 10));
    root->addChild(clipped);
    auto filtered = std::make_shared<Quad>(10, 10);
    filtered->setX(nan);
    filtered->setFilter(std::make_shared<GlowFilter>(0xFFFFFF, nan, nan, nan));
    root->addChild(filtered);
    auto far = std::make_shared<Quad>(10, 10, 0xFF0000);
    // 1e30 is still a finite float, but its square passes the limit of about 3.4e38 and becomes
    // infinity, so this probes overflow beside the NaN cases.
    far->setPosition(huge, huge);
    far->setFilter(std::make_shared<BlurFilter>(huge, 1, 1));
    root->addChild(far);
    // Added last and at the origin, it covers pixel (1, 1). It shows green only if the bad clip,
    // filters and positions before it left the drawing state usable.
    root->addChild(std::make_shared<Quad>(4, 4, 0x00FF00));
    auto pic = renderer->renderToImage(*root, Matrix{}, 16, 16);
    ASSERT_EQ(pic.width, 16);
    EXPECT_EQ(qftest::pixelAt(pic, 1, 1).g, 255);
    // A zero width yields an empty picture, not a failure.
    EXPECT_TRUE(renderer->renderToImage(*root, Matrix{}, 0, 16).rgba.empty());
}

}  // namespace
