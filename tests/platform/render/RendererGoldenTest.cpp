// The display-tree renderer, one small scene per feature, compared with goldens.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "GpuTestSupport.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Image.h"
#include "platform/display/PixelMaskContainer.h"
#include "platform/display/Quad.h"
#include "platform/demo/DemoArt.h"
#include "platform/render/Filters.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Renderer.h"

using namespace platform;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

std::shared_ptr<Quad> quad(float w, float h, std::uint32_t color, float x = 0, float y = 0) {
    auto q = std::make_shared<Quad>(w, h, color);
    q->setPosition(x, y);
    return q;
}

std::shared_ptr<Image> image(std::shared_ptr<Texture> t, float x = 0, float y = 0) {
    auto i = std::make_shared<Image>(std::move(t));
    i->setPosition(x, y);
    return i;
}

class RendererGoldenTest : public ::testing::Test {
protected:
    void SetUp() override {
        QF_REQUIRE_GPU();
        renderer = std::make_unique<Renderer>();
        ASSERT_TRUE(renderer->valid());
        atlas = demo::spriteAtlas(0);
        cells = demo::atlasCells(atlas);
        root = std::make_shared<Sprite>();
    }
    PixelImage draw(int w = 128, int h = 96) { return renderer->renderToImage(*root, Matrix{}, w, h, 1, 0x303840); }

    std::unique_ptr<Renderer> renderer;
    std::shared_ptr<Texture> atlas;
    std::vector<std::shared_ptr<Texture>> cells;
    std::shared_ptr<Sprite> root;
};

TEST_F(RendererGoldenTest, TransformsWithPivotSkewAndMirror) {
    auto a = image(cells[3], 32, 32);  // a rounded square: its turn shows
    a->setPivotX(32);
    a->setPivotY(32);
    a->setRotation(kPi / 6);
    a->setScale(0.75f);
    auto b = image(cells[3], 64, 8);
    b->setSkewX(0.4f);
    b->setScaleY(0.6f);
    auto c = std::make_shared<Sprite>();  // mirrored about its left edge: the bar ends up left
    c->setPosition(128, 56);
    c->setScaleX(-0.5f);
    c->setScaleY(0.5f);
    c->addChild(image(cells[6]));
    c->addChild(quad(24, 12, 0xF0D020, 64, 26));
    auto nested = std::make_shared<Sprite>();
    nested->setPosition(20, 80);
    nested->setRotation(-kPi / 12);
    nested->addChild(quad(40, 10, 0xF0F0F0));
    nested->addChild(image(cells[9], 44, -20))->setScale(0.4f);
    for (auto n : {std::shared_ptr<DisplayObject>(a), std::shared_ptr<DisplayObject>(b), std::shared_ptr<DisplayObject>(c),
                   std::shared_ptr<DisplayObject>(nested)})
        root->addChild(n);
    EXPECT_TRUE(qftest::matchesGolden("transforms", draw()));
}

TEST_F(RendererGoldenTest, SubTexturesFramesScalesAndSmoothing) {
    // A trimmed atlas region inside a larger frame: drawn at its offset (the dim box is the frame).
    auto framed = Texture::fromRegion(atlas, Rect{192, 0, 64, 64}, Rect{-12, -4, 84, 76});
    auto frameBox = quad(framed->width(), framed->height(), 0x506070, 2, 2);
    root->addChild(frameBox);
    root->addChild(image(framed, 2, 2));
    // A picture at two pixels per point shows at half its pixel size.
    auto hiRes = demo::gradient(64, 64, 0xFF4040, 0x4040FF);
    auto hiResTex = Texture::fromPixels(64, 64, std::vector<std::uint8_t>(hiRes->pixels()), 2.0f);
    root->addChild(image(hiResTex, 92, 2));
    // A 4x4 checker magnified eight times: bilinear smoothing between the cells.
    root->addChild(image(demo::checker(4, 4, 1, 0x000000, 0xFFFFFF), 92, 40))->setScale(8);
    // A fine checker shrunk four times: averaged to grey with mipmaps, aliased without.
    auto fine = demo::checker(64, 64, 1, 0x000000, 0xFFFFFF);
    fine->mipMapped = true;
    root->addChild(image(fine, 4, 82))->setScale(0.2f);
    root->addChild(image(demo::checker(64, 64, 1, 0x000000, 0xFFFFFF), 24, 82))->setScale(0.2f);
    EXPECT_EQ(framed->width(), 84);
    EXPECT_EQ(hiResTex->width(), 32);
    EXPECT_TRUE(qftest::matchesGolden("textures", draw()));
}

TEST_F(RendererGoldenTest, AlphaMultipliesDownTheTreeAndTintMultipliesColour) {
    root->addChild(image(demo::checker(128, 96, 8, 0x202020, 0xD0D0D0)));
    auto faded = std::make_shared<Sprite>();
    faded->setAlpha(0.5f);
    auto inner = std::make_shared<Sprite>();
    inner->setAlpha(0.5f);
    inner->addChild(quad(40, 40, 0xFF2020, 4, 4));
    faded->addChild(inner);                            // 0.25 in all
    faded->addChild(quad(40, 40, 0x20FF20, 44, 4));    // 0.5
    root->addChild(faded);
    root->addChild(quad(36, 40, 0x2020FF, 88, 4));     // opaque
    auto tinted = image(cells[0], 4, 50);
    tinted->setScale(0.6f);
    tinted->setColor(0x00FFFF);  // drops the red
    root->addChild(tinted);
    auto tintedFaded = image(cells[0], 50, 50);
    tintedFaded->setScale(0.6f);
    tintedFaded->setColor(0x8080FF);
    tintedFaded->setAlpha(0.6f);
    root->addChild(tintedFaded);
    root->addChild(image(cells[0], 92, 50))->setScale(0.6f);  // untinted reference
    EXPECT_TRUE(qftest::matchesGolden("alpha_tint", draw()));
}

TEST_F(RendererGoldenTest, EachBlendMode) {
    root->addChild(image(demo::gradient(192, 64, 0x1040A0, 0xE0C060)));
    const BlendMode modes[] = {BlendMode::Normal, BlendMode::Add,  BlendMode::Multiply,
                               BlendMode::Screen, BlendMode::None, BlendMode::Erase};
    float x = 2;
    for (BlendMode m : modes) {
        auto group = std::make_shared<Sprite>();
        group->setPosition(x, 4);
        group->setBlendMode(m);  // inherited by the children
        auto img = image(cells[1]);
        img->setScale(0.45f);
        group->addChild(img);
        auto q = quad(26, 20, 0xC03030, 2, 34);
        q->setAlpha(0.7f);
        group->addChild(q);
        root->addChild(group);
        x += 32;
    }
    EXPECT_TRUE(qftest::matchesGolden("blend_modes", draw(192, 64)));
}

TEST_F(RendererGoldenTest, ClipsNestAndRotatedClipsFollowTheShape) {
    auto ground = demo::checker(128, 96, 6, 0x406080, 0x80A0C0);
    // Axis-aligned clip inside a scaled container, with a nested clip.
    auto outer = std::make_shared<Sprite>();
    outer->setPosition(4, 4);
    outer->setScale(0.5f);
    outer->setClipRect(Rect{0, 0, 100, 100});
    outer->addChild(image(ground));
    auto inner = std::make_shared<Sprite>();
    inner->setPosition(40, 40);
    inner->setClipRect(Rect{0, 0, 100, 30});  // reaches past the outer clip: they intersect
    inner->addChild(quad(200, 200, 0xF0D020));
    outer->addChild(inner);
    root->addChild(outer);
    // A rotated clip, with an axis-aligned clip inside it (stencil and scissor together).
    auto turned = std::make_shared<Sprite>();
    turned->setPosition(92, 48);
    turned->setRotation(kPi / 5);
    turned->setClipRect(Rect{-26, -26, 52, 52});
    auto content = image(ground, -64, -48);
    turned->addChild(content);
    auto band = std::make_shared<Sprite>();
    band->setRotation(-kPi / 5);
    band->setClipRect(Rect{-40, -6, 80, 12});
    band->addChild(quad(100, 100, 0xE04040, -50, -50));
    turned->addChild(band);
    root->addChild(turned);
    EXPECT_TRUE(qftest::matchesGolden("clips", draw()));
}

TEST_F(RendererGoldenTest, PixelMaskCutsByTheMaskEvenWhenTheMaskIsHidden) {
    auto makeMasked = [&](float x, bool inverted) {
        auto mask = std::make_shared<Sprite>();
        auto disc = image(cells[0]);       // a disc with soft edges
        mask->addChild(disc);
        auto ring = image(cells[1], 24, 24);
        ring->setScale(0.6f);
        mask->addChild(ring);
        auto hiddenPart = quad(64, 8, 0xFFFFFF, 0, 56);
        hiddenPart->setVisible(false);     // hidden parts inside the mask do not count
        mask->addChild(hiddenPart);
        mask->setVisible(false);           // the mask object itself counts although hidden
        mask->setAlpha(0.2f);              // and its alpha does not matter
        auto c = std::make_shared<PixelMaskContainer>(mask, inverted);
        c->setPosition(x, 8);
        c->addChild(image(demo::gradient(64, 80, 0xF08020, 0x2080F0)));
        return c;
    };
    root->addChild(makeMasked(0, false));
    root->addChild(makeMasked(64, true));
    EXPECT_TRUE(qftest::matchesGolden("pixel_mask", draw()));
}

TEST_F(RendererGoldenTest, EachFilter) {
    struct Case {
        const char* name;
        std::function<std::shared_ptr<Filter>()> make;
    } cases[] = {
        {"filter_blur", [] { return std::make_shared<BlurFilter>(1.0f, 0.3f, 1.0f); }},
        {"filter_blur_lowres", [] { return std::make_shared<BlurFilter>(0.6f, 0.6f, 0.25f); }},
        // Alpha above 1 saturates the halo.
        {"filter_glow", [] { return std::make_shared<GlowFilter>(0xFF00FF, 1.5f, 0.5f, 0.5f); }},
        {"filter_drop_shadow", [] { return std::make_shared<DropShadowFilter>(6.0f, 0.7f, 0x000000, 0.8f, 0.5f, 1.0f); }},
    };
    for (const auto& c : cases) {
        root->removeChildren(0, -1, true);
        root->addChild(image(demo::checker(128, 96, 16, 0x606060, 0x909090)));
        auto subject = std::make_shared<Sprite>();
        subject->setPosition(28, 16);
        subject->addChild(image(cells[2]));
        subject->addChild(quad(30, 8, 0xFFFFFF, 40, 52));
        subject->setFilter(c.make());
        root->addChild(subject);
        EXPECT_TRUE(qftest::matchesGolden(c.name, draw())) << c.name;
    }
}

TEST_F(RendererGoldenTest, RenderTextureOfASubtreeDrawnBackClearedAndReused) {
    auto subtree = std::make_shared<Sprite>();
    subtree->setPosition(500, 500);  // the own transformation is used, without offset: moved into place below
    subtree->addChild(image(cells[4]));
    subtree->addChild(quad(20, 20, 0x20E020, 44, 44));
    RenderTexture rt(64, 64);
    rt.draw(*subtree, Matrix{});
    auto shown = image(rt.texture(), 4, 16);
    root->addChild(shown);
    // A second image of the same texture, turned and scaled.
    auto turned = image(rt.texture(), 96, 20);
    turned->setRotation(kPi / 4);
    turned->setScale(0.6f);
    root->addChild(turned);
    auto first = draw();
    EXPECT_TRUE(qftest::matchesGolden("render_texture", first));

    // Cleared and drawn again with another subject: both images follow.
    rt.clear();
    auto other = quad(30, 30, 0xE02020, 0, 0);
    other->setPosition(17, 17);
    rt.draw(*other);  // its own position applies
    EXPECT_TRUE(qftest::matchesGolden("render_texture_reused", draw()));
}

TEST_F(RendererGoldenTest, StageFitCropsTheOverflowOfTheWindow) {
    // The test window is 320 by 200: narrower than the stage, so the sides are cropped.
    auto* app = qftest::gpuApp();
    auto stage = std::make_shared<Stage>();
    stage->addChild(image(demo::gradient(1366, 768, 0x203060, 0x60A040)));
    // Markers at the four corners and bars at the edges, to see what is cropped.
    for (auto [x, y] : {std::pair{0, 0}, {1266, 0}, {0, 668}, {1266, 668}}) stage->addChild(quad(100, 100, 0xF0F0F0, x, y));
    stage->addChild(quad(1366, 40, 0xE03030, 0, 0));
    stage->addChild(quad(1366, 40, 0xE03030, 0, 728));
    stage->addChild(quad(40, 768, 0x30E030, 0, 0));
    StageFit fit = app->stageFit();
    EXPECT_NEAR(fit.viewport.x, -(1366 * 200.f / 768 - 320) / 2, 0.01);
    EXPECT_EQ(fit.viewport.y, 0);
    renderer->renderStage(*stage, fit, app->drawableWidth(), app->drawableHeight());
    EXPECT_TRUE(qftest::matchesGolden("stage_fit_window", app->readBackBuffer()));
}

}  // namespace
