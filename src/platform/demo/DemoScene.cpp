/*
 * Builds a fixed tree of display objects once at start, then moves a few of them by the clock on
 * each frame. The builder keeps pointers to the moving nodes, and the frame step poses them from
 * the summed time, so a pose depends on the time and not on the previous pose. Rendering first
 * redraws the two sprite rings into an offscreen texture, then draws the stage, where four images
 * show that texture. Children are added back to front, so the order of the build is the order of
 * the layers.
 */
#include "platform/demo/DemoScene.h"

#include <cmath>
#include <numbers>

#include "platform/demo/DemoArt.h"
#include "platform/display/Image.h"
#include "platform/display/PixelMaskContainer.h"
#include "platform/display/Quad.h"
#include "platform/render/Filters.h"
#include "platform/render/RenderTexture.h"
#include "platform/util/Log.h"

namespace platform {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Places a new node and hands it back with its own type, so creation can sit inside an addChild
// call.
template <class T>
std::shared_ptr<T> at(std::shared_ptr<T> o, float x, float y) {
    o->setPosition(x, y);
    return o;
}

// Puts the pivot in the middle of the picture, so position, rotation and scale all refer to its
// centre.
std::shared_ptr<Image> centred(std::shared_ptr<Texture> t) {
    auto i = std::make_shared<Image>(t);
    i->setPivotX(t->width() / 2);
    i->setPivotY(t->height() / 2);
    return i;
}

// A framed panel of the showcase.
std::shared_ptr<Sprite> panel(Sprite& stage, float x, float y, float w, float h) {
    // The frame sticks out 4 units on each side and goes in first, so it lies behind. The contents
    // go into a separate sprite, which lets callers count from the panel's own corner.
    auto frame = at(std::make_shared<Quad>(w + 8, h + 8, 0x1A1E26), x - 4, y - 4);
    stage.addChild(frame);
    auto p = at(std::make_shared<Sprite>(), x, y);
    stage.addChild(p);
    return p;
}

}  // namespace

DemoScene::DemoScene(Application& app) : StageDriver(std::make_shared<Stage>()), app_(app) {}

void DemoScene::onStart() {
    attach(app_);
    renderer_.attach(app_, stage());
    build();
    Log::write("Demo scene built");
}

void DemoScene::build() {
    Stage& s = *stage();
    auto atlasA = demo::spriteAtlas(0), atlasB = demo::spriteAtlas(1);
    auto a = demo::atlasCells(atlasA), b = demo::atlasCells(atlasB);
    s.addChild(std::make_shared<Image>(demo::gradient(1366, 768, 0x2B3A55, 0x6B4E71)));

    // Two rings of sprites, each ring one atlas: two draw calls for 96 images.
    for (int ring = 0; ring < 2; ++ring) {
        auto group = at(std::make_shared<Sprite>(), 250, 250);
        for (int i = 0; i < 48; ++i) {
            // Steps of 7.5 degrees: i = 12 gives a quarter turn and lands at (0, r).
            float ang = float(i) / 48 * 2 * kPi;
            float r = ring ? 110.0f : 190.0f;
            auto img = at(centred((ring ? b : a)[i % 16]), r * std::cos(ang), r * std::sin(ang));
            img->setScale(ring ? 0.5f : 0.6f);
            img->setRotation(ang);
            group->addChild(img);
        }
        s.addChild(group);
        // The order matters to onFrame: index 0 is the outer ring of radius 190, index 1 the inner
        // one of radius 110.
        spinners_.push_back(group);
    }
    // Tinted copies and alpha steps.
    auto tints = panel(s, 500, 40, 380, 90);
    const std::uint32_t colors[] = {0xFFFFFF, 0xFF8080, 0x80FF80, 0x8080FF, 0xFFFF40};
    for (int i = 0; i < 5; ++i) {
        auto img = at(std::make_shared<Image>(a[0]), float(i) * 76, 10);
        img->setColor(colors[i]);
        img->setAlpha(1.0f - float(i) * 0.18f);
        tints->addChild(img);
    }
    // Blend modes over a checkerboard: normal, add, multiply, screen, none.
    auto blends = panel(s, 920, 40, 400, 90);
    blends->addChild(std::make_shared<Image>(demo::checker(400, 90, 15, 0x303030, 0xB0B0B0)));
    const BlendMode modes[] = {BlendMode::Normal, BlendMode::Add, BlendMode::Multiply, BlendMode::Screen,
                               BlendMode::None};
    for (int i = 0; i < 5; ++i) {
        auto img = at(std::make_shared<Image>(b[i * 3 % 16]), 10 + float(i) * 80, 13);
        img->setBlendMode(modes[i]);
        blends->addChild(img);
    }
    // A scrolling strip inside a scissor clip, and a turned clip drawn with the stencil.
    auto clip = panel(s, 500, 170, 380, 120);
    // The clip sits on the panel and not on the strip, so the window stands still while the strip
    // slides beneath it.
    clip->setClipRect(Rect{0, 0, 380, 120});
    auto strip = std::make_shared<Sprite>();
    for (int i = 0; i < 24; ++i) strip->addChild(at(std::make_shared<Image>(a[(i * 5) % 16]), float(i) * 70, 28));
    clip->addChild(strip);
    scroller_ = strip;
    auto turnedHolder = panel(s, 920, 170, 400, 120);
    auto turned = at(std::make_shared<Sprite>(), 200, 60);
    // Clip and checkerboard are both centred on the sprite's origin, so they turn in place. The
    // board reaches 100 from the centre, past the clip's corners at about 64.
    turned->setClipRect(Rect{-45, -45, 90, 90});
    turned->addChild(at(std::make_shared<Image>(demo::checker(200, 200, 20, 0xE0A040, 0x405080)), -100, -100));
    turnedHolder->addChild(turned);
    turnedClip_ = turned;
    // A pixel mask: a gradient seen through a moving ring and disc (the mask is hidden).
    auto maskPanel = panel(s, 500, 330, 380, 160);
    auto shape = std::make_shared<Sprite>();
    // addChild returns the child, so the scale applies to this image and not to the whole shape.
    shape->addChild(at(std::make_shared<Image>(a[0]), -32, -32))->setScale(2);
    shape->addChild(at(std::make_shared<Image>(a[1]), 60, -40));
    shape->setVisible(false);
    // The shape is handed to the mask container and not added to a panel; onFrame moves it through
    // this pointer.
    maskShape_ = shape;
    auto masked = std::make_shared<PixelMaskContainer>(shape);
    masked->addChild(std::make_shared<Image>(demo::gradient(380, 160, 0xF0E060, 0x30A0E0)));
    maskPanel->addChild(masked);
    // The three filters.
    auto filters = panel(s, 920, 330, 400, 160);
    filters->addChild(std::make_shared<Image>(demo::checker(400, 160, 20, 0x505860, 0x70787F)));
    auto blurred = at(std::make_shared<Image>(b[2]), 30, 40);
    blurred->setFilter(std::make_shared<BlurFilter>(1.0f, 1.0f, 0.5f));
    filters->addChild(blurred);
    // Centred so that the pulse in onFrame grows it around its middle.
    auto glowing = at(centred(a[3]), 200, 72);
    glowing->setFilter(std::make_shared<GlowFilter>(0xFF00FF, 1.5f, 0.5f, 0.5f));
    filters->addChild(glowing);
    pulse_ = glowing;
    auto shadowed = at(std::make_shared<Image>(b[7]), 300, 40);
    shadowed->setFilter(std::make_shared<DropShadowFilter>(8.0f, 0.7f, 0x000000, 0.6f, 1.0f, 0.5f));
    filters->addChild(shadowed);
    // A render texture: the sprite rings, redrawn every frame and shown small.
    auto thumbs = panel(s, 40, 530, 1286, 200);
    // The rings are drawn around (250, 250). The outer images reach about 190 + 27 = 217 from
    // there, so they fit.
    snapshot_ = std::make_shared<RenderTexture>(500, 500, 0.4f);
    for (int i = 0; i < 4; ++i) {
        // All four images share one texture, so one redraw per frame updates them all.
        auto img = at(std::make_shared<Image>(snapshot_->texture()), 20 + float(i) * 320, 0);
        img->setScale(0.4f);
        img->setAlpha(1.0f - float(i) * 0.2f);
        if (i == 3) img->setColor(0x80C0FF);
        thumbs->addChild(img);
    }
    // Solid quads: a row of swatches.
    for (int i = 0; i < 8; ++i) thumbs->addChild(at(std::make_shared<Quad>(40, 20, 0x203040 + i * 0x141008), 20 + float(i) * 50, 210 - 30));
}

void DemoScene::onFrame(double seconds) {
    time_ += seconds;
    float t = float(time_);
    // The nodes exist only after build(), hence the checks here and below.
    if (spinners_.size() == 2) {
        spinners_[0]->setRotation(t * 0.3f);
        spinners_[1]->setRotation(-t * 0.5f);
    }
    // Wraps after 840 units, which is 14 seconds. The strip ends at 23 * 70 + 64 = 1674, so the
    // 380 wide window, then ending at 840 + 380 = 1220, does not run past it.
    if (scroller_) scroller_->setX(-std::fmod(t * 60.0f, 70.0f * 12));
    if (turnedClip_) turnedClip_->setRotation(0.4f + t * 0.4f);
    if (maskShape_) maskShape_->setPosition(120 + 80 * std::sin(t), 80 + 20 * std::cos(t * 1.3f));
    // Swings between 0.75 and 1.05.
    if (pulse_) pulse_->setScale(0.9f + 0.15f * std::sin(t * 3));
    StageDriver::onFrame(seconds);
}

void DemoScene::onRender() {
    // The snapshot shows the rings as they stand this frame.
    if (snapshot_ && spinners_.size() == 2) {
        // Both rings are drawn onto the same texture, so without clearing, the poses of earlier
        // frames would remain under the new ones.
        snapshot_->clear();
        // Takes over each ring's turn and scale but fixes the offset to the middle of the texture,
        // so the snapshot does not depend on where the ring stands on the stage.
        for (const auto& ring : spinners_)
            snapshot_->draw(*ring, Matrix{ring->transformationMatrix().a, ring->transformationMatrix().b,
                                          ring->transformationMatrix().c, ring->transformationMatrix().d, 250, 250});
    }
    // Comes after the snapshot, since the stage shows its texture; the other way round the
    // thumbnails would lag a frame behind.
    renderer_.render();
}

}  // namespace platform
