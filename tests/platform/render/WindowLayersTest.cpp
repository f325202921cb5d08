// The window layer: the lower part of a frame kept as one picture while it holds still.
// Every frame is compared, pixel for pixel, with a renderer that draws the whole tree.
#include <gtest/gtest.h>
#include <epoxy/gl.h>

#include <functional>
#include <string>
#include <vector>

#include "GpuTestSupport.h"
#include "platform/demo/DemoArt.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Image.h"
#include "platform/display/PixelMaskContainer.h"
#include "platform/display/Quad.h"
#include "platform/display/Stage.h"
#include "platform/render/Filters.h"
#include "platform/render/Renderer.h"

using namespace platform;
using Use = Renderer::LayerUse;

namespace {

std::shared_ptr<Quad> quad(float w, float h, std::uint32_t color, float x = 0, float y = 0, float alpha = 1) {
    auto q = std::make_shared<Quad>(w, h, color);
    q->setPosition(x, y);
    q->setAlpha(alpha);
    return q;
}

std::shared_ptr<Image> image(std::shared_ptr<Texture> t, float x = 0, float y = 0) {
    auto i = std::make_shared<Image>(std::move(t));
    i->setPosition(x, y);
    return i;
}

// How many bytes of two window pictures differ.
int differingBytes(const PixelImage& a, const PixelImage& b) {
    if (a.width != b.width || a.height != b.height || a.rgba.size() != b.rgba.size()) return -1;
    int n = 0;
    for (std::size_t i = 0; i < a.rgba.size(); ++i) n += a.rgba[i] != b.rgba[i];
    return n;
}

class WindowLayersTest : public ::testing::Test {
protected:
    void SetUp() override {
        QF_REQUIRE_GPU();
        app = qftest::gpuApp();
        plain = std::make_unique<Renderer>();
        layered = std::make_unique<Renderer>();
        ASSERT_TRUE(plain->valid() && layered->valid());
        layered->setWindowLayers(true);
        cells = demo::atlasCells(demo::spriteAtlas(0));
        buildScreen();
    }

    // A scene under a window, as the game's screens stack them: the lower part holds a
    // background, sprites turned and placed on half pixels, blends, a stencil clip, a mask,
    // a glow and a dim; the window above holds a panel, a second dim and a button.
    void buildScreen() {
        stage = std::make_shared<Stage>();
        scene = std::make_shared<Sprite>();
        stage->addChild(scene);
        scene->addChild(image(demo::gradient(1366, 768, 0x203060, 0x60A040)));
        sprite = image(cells[0], 200.5f, 120.25f);
        sprite->setRotation(0.3);
        sprite->setScale(3.5f);
        scene->addChild(sprite);
        auto added = image(cells[1], 600, 300);
        added->setBlendMode(BlendMode::Add);
        added->setScale(4);
        scene->addChild(added);
        auto multiplied = quad(300, 200, 0x80C0FF, 900, 400);
        multiplied->setBlendMode(BlendMode::Multiply);
        scene->addChild(multiplied);
        auto clipped = std::make_shared<Sprite>();
        clipped->setClipRect(Rect{0, 0, 200, 150});
        clipped->setPosition(300, 500);
        clipped->setRotation(0.2);
        clipped->addChild(quad(400, 400, 0xE0A020, -50, -50));
        scene->addChild(clipped);
        auto masked = std::make_shared<PixelMaskContainer>();
        masked->setMask(image(cells[2], 0, 0));
        masked->mask()->setScale(6);
        masked->addChild(quad(300, 300, 0x20E0E0));
        masked->setPosition(1000, 80);
        scene->addChild(masked);
        glowing = image(cells[3], 700, 120);
        glowing->setScale(3);
        glowing->setFilter(std::make_shared<GlowFilter>(0xFFFF00, 1, 1, 0.5f));
        scene->addChild(glowing);
        dim = quad(1366, 768, 0x000000, 0, 0, 0.6f);
        stage->addChild(dim);
        window = std::make_shared<Sprite>();
        window->addChild(quad(760, 480, 0xC8B090, 303, 144));
        secondDim = quad(1366, 768, 0x000000, 0, 0, 0.6f);
        stage->addChild(window);
        button = quad(300, 70, 0x406080, 533, 400);
        stage->addChild(secondDim);
        stage->addChild(button);
    }

    // Draws one frame with both renderers onto a window cleared as the application clears it.
    PixelImage frameOf(Renderer& r) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, app->drawableWidth(), app->drawableHeight());
        glClearColor(0, 0, 0, 1);
        glClearStencil(0);
        glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        r.renderStage(*stage, app->stageFit(), app->drawableWidth(), app->drawableHeight());
        return app->readBackBuffer();
    }
    // The layered renderer's use of its layer; its picture must equal the plain one.
    Use frame(const std::string& what) {
        const PixelImage fresh = frameOf(*plain);
        const PixelImage kept = frameOf(*layered);
        EXPECT_EQ(differingBytes(fresh, kept), 0) << what;
        return layered->lastLayerUse();
    }

    Application* app = nullptr;
    std::unique_ptr<Renderer> plain, layered;
    std::vector<std::shared_ptr<Texture>> cells;
    std::shared_ptr<Stage> stage;
    std::shared_ptr<Sprite> scene, window;
    std::shared_ptr<Image> sprite, glowing;
    std::shared_ptr<Quad> dim, secondDim, button;
};

TEST_F(WindowLayersTest, AKeptLayerShowsWhatAFreshFrameShowsAfterEachKindOfChange) {
    EXPECT_EQ(frame("first"), Use::None);  // not yet seen still
    EXPECT_EQ(frame("second"), Use::Drawn);
    EXPECT_EQ(frame("third"), Use::Reused);

    struct Case {
        const char* name;
        std::function<void()> change;
        bool lower;  // the change lies under the last full-screen picture
    };
    const std::vector<Case> cases = {
        {"a sprite moves a quarter pixel", [&] { sprite->setX(sprite->x() + 0.25f); }, true},
        {"a sprite turns", [&] { sprite->setRotation(sprite->rotation() + 0.01); }, true},
        {"a sprite fades", [&] { sprite->setAlpha(0.5f); }, true},
        {"a sprite is tinted", [&] { sprite->setColor(0xFF8080); }, true},
        {"a sprite is hidden", [&] { sprite->setVisible(false); }, true},
        {"a picture's pixels change",
         [&] {
             auto t = cells[0]->root();
             std::vector<std::uint8_t> px(std::size_t(t->pixelWidth()) * t->pixelHeight() * 4, 0);
             for (std::size_t i = 0; i < px.size(); i += 4) px[i] = px[i + 3] = 255;
             t->replacePixels(std::move(px));
         },
         true},
        {"the glow's colour changes",
         [&] { static_cast<GlowFilter&>(*glowing->filter()).setColor(0x00FFFF); }, true},
        {"a child is added under the dim", [&] { scene->addChild(quad(50, 50, 0xFFFFFF, 20, 20)); }, true},
        {"the first dim deepens", [&] { dim->setAlpha(0.7f); }, true},
        {"the window's panel moves", [&] { window->setX(window->x() + 1); }, true},
        {"the button above changes", [&] { button->setColor(0xFF0000); }, false},
        {"the button above moves", [&] { button->setX(button->x() + 0.5f); }, false},
    };
    for (const Case& c : cases) {
        c.change();
        const Use use = frame(c.name);
        if (c.lower) {
            // Never the old picture: drawn whole, kept again once it holds still.
            EXPECT_EQ(use, Use::None) << c.name;
            EXPECT_EQ(frame(c.name), Use::Drawn) << c.name;
        } else {
            EXPECT_EQ(use, Use::Reused) << c.name;
        }
        EXPECT_EQ(frame(c.name), Use::Reused) << c.name;
    }
}

TEST_F(WindowLayersTest, OnlyASplitThatPaysKeepsALayerAndAnIdleLayerIsLetGo) {
    struct Case {
        const char* name;
        std::function<void()> change;
        Use settled;  // the use once the frame holds still
    };
    // Each case changes the screen further; each split must still show the fresh picture.
    const std::vector<Case> cases = {
        {"two full-screen pictures below a window", [] {}, Use::Reused},
        {"the second dim hidden: the first is the last full-screen picture", [&] { secondDim->setVisible(false); },
         Use::Reused},
        {"a full-screen picture inside a clip does not count",
         [&] {
             dim->removeFromParent();
             auto clipped = std::make_shared<Sprite>();
             clipped->setClipRect(Rect{0, 0, 1366, 700});
             clipped->addChild(dim);
             stage->addChildAt(clipped, 1);
         },
         Use::None},
        {"a turned full-screen picture does not count",
         [&] {
             secondDim->setVisible(true);
             secondDim->setRotation(0.01);
         },
         Use::None},
        {"a full-screen picture inside a filter does not count",
         [&] {
             secondDim->setRotation(0);
             window->addChild(quad(1366, 768, 0x102030, 0, 0, 0.3f));
             window->setFilter(std::make_shared<BlurFilter>(0.5f, 0.5f));
             secondDim->setVisible(false);
         },
         Use::None},
        {"only one full-screen picture", [&] { scene->setVisible(false); }, Use::None},
    };
    for (const Case& c : cases) {
        c.change();
        for (int i = 0; i < 3; ++i) frame(c.name);
        EXPECT_EQ(frame(c.name), c.settled) << c.name;
    }
    // The last case draws no layer: after the idle time its target goes.
    EXPECT_EQ(layered->layerTargetCount(), 1);
    for (std::uint64_t i = 0; i < Renderer::kIdleFilterFrames; ++i) frameOf(*layered);
    EXPECT_EQ(layered->layerTargetCount(), 0);
    // Turned off, nothing is kept.
    scene->setVisible(true);
    window->setFilter(nullptr);
    for (int i = 0; i < 3; ++i) frame("shown again");
    EXPECT_EQ(layered->layerTargetCount(), 1);
    layered->setWindowLayers(false);
    EXPECT_EQ(frame("off"), Use::None);
    EXPECT_EQ(layered->layerTargetCount(), 0);
}

}  // namespace
