// Filters keep their off-screen picture while the subject would come out the same, and
// draw it again on any change that shows.
#include <gtest/gtest.h>

#include <functional>

#include "GpuTestSupport.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Image.h"
#include "platform/display/Quad.h"
#include "platform/demo/DemoArt.h"
#include "platform/render/FilterEffect.h"
#include "platform/render/Filters.h"
#include "platform/render/Painter.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Renderer.h"

using namespace platform;

namespace {

// Builds opaque RGBA pixels, four bytes each: 8 by 8 gives 256 bytes. The width is widened before
// multiplying, so the product is not worked out in int.
std::vector<std::uint8_t> solidPixels(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    std::vector<std::uint8_t> px(std::size_t(w) * h * 4);
    for (std::size_t i = 0; i < px.size(); i += 4) {
        px[i] = r;
        px[i + 1] = g;
        px[i + 2] = b;
        px[i + 3] = 255;
    }
    return px;
}

// Counts pixels in which some channel is off by more than 1, so 100 against 101 passes as rounding
// and 100 against 102 counts. Pictures of different size give -1, which fails both the checks for
// 0 and those for more than 0.
int differingPixels(const PixelImage& a, const PixelImage& b) {
    if (a.width != b.width || a.height != b.height) return -1;
    int n = 0;
    for (std::size_t i = 0; i < a.rgba.size(); i += 4)
        for (int c = 0; c < 4; ++c)
            if (std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c])) > 1) {
                ++n;
                // Leaves the channel loop, so a pixel that differs in several channels counts
                // once.
                break;
            }
    return n;
}

// Gives each test its own renderer. The tests tell a kept picture from a redrawn one by the number
// of draw calls, as the pixels must come out the same either way.
class FilterEffectTest : public ::testing::Test {
protected:
    void SetUp() override {
        QF_REQUIRE_GPU();
        renderer = std::make_unique<Renderer>();
        ASSERT_TRUE(renderer->valid());
    }
    // One size, scale and background for all draws, so any two results can be compared. The
    // draw-call count belongs to the latest draw and has to be read before the next one.
    PixelImage draw(const DisplayObject& root) { return renderer->renderToImage(root, Matrix{}, 160, 100, 1, 0x203040); }
    std::unique_ptr<Renderer> renderer;
};

TEST_F(FilterEffectTest, AStillSubjectKeepsItsPictureAndEveryVisibleChangeDrawsItAgain) {
    using MakeFilter = std::function<std::shared_ptr<Filter>()>;
    // Factories rather than filters, because every comparison needs a new one that has kept
    // nothing.
    const std::pair<const char*, MakeFilter> filters[] = {
        {"glow", [] { return std::make_shared<GlowFilter>(0xFFFF00, 1.5f, 1.0f, 0.5f); }},
        {"shadow", [] { return std::make_shared<DropShadowFilter>(6.0f, 0.7f, 0x000000, 0.8f, 0.5f, 1.0f); }},
        {"blur", [] { return std::make_shared<BlurFilter>(1.0f, 0.5f, 1.0f); }},
    };
    for (const auto& [kind, makeFilter] : filters) {
        auto picture = Texture::fromPixels(8, 8, solidPixels(8, 8, 200, 40, 40));
        // A texture whose contents can be drawn over later. The image made from it must then show
        // the new contents although no property of that image has changed.
        RenderTexture snapshot(16, 16);
        auto root = std::make_shared<Sprite>();
        auto subject = std::make_shared<Sprite>();
        subject->setPosition(40, 30);
        // Box, picture and snapshot lie apart: the box spans 0 to 30 by 0 to 20, the picture
        // starts at x 34 and the snapshot at y 26. A change to one is not hidden by another.
        auto box = std::make_shared<Quad>(30, 20, 0x40C040);
        subject->addChild(box);
        auto image = std::make_shared<Image>(picture);
        image->setPosition(34, 4);
        subject->addChild(image);
        auto snap = std::make_shared<Image>(snapshot.texture());
        snap->setPosition(10, 26);
        subject->addChild(snap);
        snapshot.draw(Quad(16, 16, 0x3030F0));
        root->addChild(subject);
        subject->setFilter(makeFilter());

        const PixelImage first = draw(*root);
        // The cost with nothing kept. The second draw must come in below it with the same pixels.
        const int fullCalls = renderer->drawCalls();
        const PixelImage again = draw(*root);
        EXPECT_LT(renderer->drawCalls(), fullCalls) << kind << ": the still subject was drawn off-screen again";
        EXPECT_EQ(differingPixels(first, again), 0) << kind;

        // The changes pile up in this order, so the half alpha lands on the already tinted box,
        // and hiding the box comes last because earlier rows need it visible. New pixels and
        // drawing into the snapshot alter texture contents only, without touching the display
        // tree.
        const std::pair<const char*, std::function<void()>> changes[] = {
            {"tint", [&] { box->setColor(0xC0C040); }},
            {"moved child", [&] { image->setX(image->x() + 3); }},
            {"moved subject", [&] { subject->setY(subject->y() + 2); }},
            {"alpha", [&] { box->setAlpha(0.5f); }},
            {"new pixels", [&] { picture->replacePixels(solidPixels(8, 8, 40, 40, 200)); }},
            {"drawn into", [&] { snapshot.draw(Quad(8, 8, 0xF0F0F0)); }},
            {"hidden child", [&] { box->setVisible(false); }},
        };
        PixelImage before = again;
        for (const auto& [change, apply] : changes) {
            apply();
            // Drawn with the long-lived filter first; that is the picture under test.
            const PixelImage shown = draw(*root);
            // The truth: a fresh filter, which has nothing kept.
            auto kept = subject->filter();
            subject->setFilter(makeFilter());
            const PixelImage fresh = draw(*root);
            // The old filter goes back with whatever it has kept, so that the next change meets a
            // stored picture. Leaving the fresh one in place would test something else.
            subject->setFilter(kept);
            EXPECT_EQ(differingPixels(shown, fresh), 0) << kind << ", " << change;
            // Guards the check above: a change that shows nothing would let a stale picture pass
            // as correct.
            EXPECT_GT(differingPixels(shown, before), 0) << kind << ", " << change << " shows no change at all";
            before = shown;
        }
    }
}

// What a subject's filter must show after each pose: the same as a fresh filter (nothing
// kept), whether the kept picture was reused (`kept`) or drawn again.
struct Pose {
    const char* name;
    // Absolute values, not steps: going from x 50 to x 53 is a move of 3.
    float x, y, rotation, scale;
    // True asks for fewer draw calls than a fresh filter needs, false for exactly as many.
    bool kept;
};

TEST_F(FilterEffectTest, AMovedSubjectKeepsItsPictureAndATurnedOneDrawsItAgainIntoItsKeptTargets) {
    using MakeFilter = std::function<std::shared_ptr<Filter>()>;
    const std::pair<const char*, MakeFilter> filters[] = {
        {"glow", [] { return std::make_shared<GlowFilter>(0xFFFF00, 1.5f, 1.0f, 0.5f); }},
        {"shadow", [] { return std::make_shared<DropShadowFilter>(6.0f, 0.7f, 0x000000, 0.8f, 0.5f, 1.0f); }},
        {"blur", [] { return std::make_shared<BlurFilter>(1.0f, 0.5f, 1.0f); }},
    };
    // Moves of whole and of part pixels keep the picture; a turn, a scale and a move that
    // takes the subject against the picture's edge (its box is cut there) draw again. The
    // turned poses leave the targets larger than the later, smaller boxes need.
    const Pose poses[] = {
        {"start", 50, 30, 0, 1, false},          {"moved whole pixels", 53, 28, 0, 1, true},
        {"moved part pixels", 55.375f, 31.6f, 0, 1, true}, {"turned", 55.375f, 31.6f, 0.6f, 1, false},
        {"turned further", 60, 30, 0.9f, 1, false}, {"straight again", 60, 30, 0, 1, false},
        {"moved after the turn", 48.5f, 33, 0, 1, true}, {"scaled down", 48.5f, 33, 0, 0.7f, false},
        {"against the edge", -12, 33, 0, 0.7f, false},
    };
    for (const auto& [kind, makeFilter] : filters) {
        auto picture = Texture::fromPixels(8, 8, solidPixels(8, 8, 200, 40, 40));
        auto root = std::make_shared<Sprite>();
        auto subject = std::make_shared<Sprite>();
        subject->addChild(std::make_shared<Quad>(30, 20, 0x40C040));
        auto image = std::make_shared<Image>(picture);
        image->setPosition(34, 4);
        subject->addChild(image);
        root->addChild(subject);
        subject->setFilter(makeFilter());
        int fullCalls = 0;
        // The order matters, since reuse depends on the pose before. The move after the turn can
        // reuse only what the straight pose just drew, and the pose at the edge has the same turn
        // and scale as its predecessor, so its position alone forces the redraw.
        for (const Pose& pose : poses) {
            subject->setPosition(pose.x, pose.y);
            subject->setRotation(pose.rotation);
            subject->setScale(pose.scale);
            const PixelImage shown = draw(*root);
            // Taken before the fresh filter draws, which replaces the count.
            const int calls = renderer->drawCalls();
            auto kept = subject->filter();
            subject->setFilter(makeFilter());
            const PixelImage fresh = draw(*root);
            const int freshCalls = renderer->drawCalls();
            // Puts back the filter with its history, so the turned poses really do leave their
            // larger targets to the later ones.
            subject->setFilter(kept);
            fullCalls = std::max(fullCalls, freshCalls);
            EXPECT_EQ(differingPixels(shown, fresh), 0) << kind << ", " << pose.name;
            // Pixels were compared above for both outcomes; this tells whether the right route led
            // to them. Too many calls mean wasted work, too few mean that a reuse happened where
            // none was expected.
            if (pose.kept)
                EXPECT_LT(calls, freshCalls) << kind << ", " << pose.name << ": drawn off-screen again";
            else
                EXPECT_EQ(calls, freshCalls) << kind << ", " << pose.name << ": an old picture was shown";
        }
    }
}

TEST_F(FilterEffectTest, ChangedSettingsOfTheFilterItselfDrawItAgain) {
    auto root = std::make_shared<Sprite>();
    auto subject = std::make_shared<Quad>(30, 20, 0x40C040);
    subject->setPosition(60, 40);
    root->addChild(subject);
    auto glow = std::make_shared<GlowFilter>(0xFFFF00, 1.0f, 0.5f, 0.5f);
    subject->setFilter(glow);
    const PixelImage narrow = draw(*root);
    // Changes the filter in place while the subject stays as it was, so the filter's own settings
    // must count toward whether its picture still holds.
    glow->setBlur(2.0f);
    const PixelImage wide = draw(*root);
    // The third constructor argument is the blur, so this fresh filter has the settings the first
    // one was changed to and must give the same picture.
    subject->setFilter(std::make_shared<GlowFilter>(0xFFFF00, 1.0f, 2.0f, 0.5f));
    EXPECT_EQ(differingPixels(wide, draw(*root)), 0);
    EXPECT_GT(differingPixels(wide, narrow), 0);
}

// A signature stands for what would be drawn: between begin and end, quads feed a value instead of
// the target. Equal drawing must give equal values, and work queued earlier has to survive.
TEST_F(FilterEffectTest, SigningDrawsNothingAndKeepsWhatWasQueued) {
    gpu::Painter& painter = renderer->painter();
    gpu::RenderTarget target(32, 32);
    painter.pushTarget(target, Rect{0, 0, 32, 32}, true);
    // Sets the count to zero, so the check for 0 draw calls covers just the signing.
    painter.resetCounters();
    // A quad queued before the signature must still reach the target afterwards.
    painter.quad(gpu::Affine{}, Rect{0, 0, 16, 32}, gpu::UvRect{}, nullptr, gpu::Rgba{1, 0, 0, 1}, gpu::Blend::Normal);
    // Signs one green quad 16 wide starting at x. The flush inside is deliberate: even that must
    // not send anything to the target while signing.
    auto sign = [&](float x) {
        painter.beginSignature();
        painter.quad(gpu::Affine{}, Rect{x, 0, 16, 32}, gpu::UvRect{}, nullptr, gpu::Rgba{0, 1, 0, 1},
                     gpu::Blend::Normal);
        painter.flush();
        return painter.endSignature();
    };
    // Two identical quads and one shifted by a single unit: the first two values must agree and
    // the third must differ.
    const auto a = sign(16), b = sign(16), c = sign(17);
    EXPECT_NE(a, 0u);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    // Still zero here, so the red quad is waiting in the queue and was not pushed out by the
    // signing.
    EXPECT_EQ(painter.drawCalls(), 0);
    // The target has to be popped before it is read; by then the queued red quad must have reached
    // it.
    painter.popTarget();
    const PixelImage img = target.read();
    // The point at x 4 lies in the red quad, which covers 0 to 16. The point at x 24 lies where
    // only signed quads were placed, so it must have stayed empty, alpha included.
    auto left = qftest::pixelAt(img, 4, 10), right = qftest::pixelAt(img, 24, 10);
    EXPECT_EQ(left.r, 255);
    EXPECT_EQ(right.g, 0) << "a signed quad was drawn";
    EXPECT_EQ(right.a, 0);
}


// The halo alone is the filtered picture less the subject's own picture over it, also
// when the effect keeps its result from the last time.
TEST_F(FilterEffectTest, TheHaloAloneIsTheFilteredPictureWithoutItsSubject) {
    gpu::FilterParams glow;
    glow.kind = gpu::FilterParams::Kind::Glow;
    glow.blurX = glow.blurY = 1;
    glow.color = 0xFF0000;
    glow.alpha = 2;
    // Starts as a copy of the glow, so colour, blur and strength match and just the kind and the
    // offset differ.
    gpu::FilterParams shadow = glow;
    shadow.kind = gpu::FilterParams::Kind::DropShadow;
    shadow.distance = 6;
    shadow.angle = 0.5f;
    const std::pair<const char*, gpu::FilterParams> kinds[] = {{"glow", glow}, {"shadow", shadow}};
    // Blue subject, red effect: the two stay in separate channels, so any blue in the halo picture
    // means the subject was drawn.
    Quad subject(30, 20, 0x0000FF);
    // The units span 90 by 80 from (-30, -30), one per pixel of the target, leaving 30 around the
    // subject for the halo. Subject point (0, 0) therefore lands on pixel (30, 30).
    const Rect bounds{0, 0, 30, 20}, units{-30, -30, 90, 80};
    gpu::Painter& painter = renderer->painter();
    for (const auto& [kind, params] : kinds) {
        // One effect serves all three draws below, so the later ones can meet a result it has
        // kept.
        gpu::FilterEffect effect(params);
        auto drawSubject = [&](gpu::Blend) { renderer->draw(subject, Matrix{}, 1); };
        // A new target per call, popped before it is read, so no picture carries anything over
        // from another.
        auto drawn = [&](bool withSubject) {
            gpu::RenderTarget target(90, 80);
            painter.pushTarget(target, units, true);
            if (withSubject) effect.render(painter, bounds, gpu::Blend::Normal, drawSubject);
            else effect.renderHalo(painter, bounds, gpu::Blend::Normal, drawSubject);
            painter.popTarget();
            return target.read();
        };
        // Initialised from left to right: the full picture first, then the halo, then the halo
        // once more from the same effect, which must not change.
        const PixelImage full = drawn(true), halo = drawn(false), haloAgain = drawn(false);
        EXPECT_EQ(differingPixels(halo, haloAgain), 0) << kind;
        int haloShown = 0;
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 90; ++x) {
                const auto h = qftest::pixelAt(halo, x, y), f = qftest::pixelAt(full, x, y);
                // The subject's 30 by 20 box in target pixels: x from 30 to 60 and y from 30 to
                // 50.
                const bool onSubject = x >= 30 && x < 60 && y >= 30 && y < 50;
                // Ends the test at the first blue pixel instead of reporting thousands.
                ASSERT_EQ(h.b, 0) << kind << ": the subject drawn at " << x << "," << y;
                if (onSubject) {
                    EXPECT_EQ(f.b, 255) << kind << " at " << x << "," << y;
                } else {
                    // Outside the subject both pictures hold nothing but halo and must agree, give
                    // or take one step of rounding. On the subject they are not compared, since
                    // there the full picture shows the subject.
                    EXPECT_NEAR(h.r, f.r, 1) << kind << " at " << x << "," << y;
                    EXPECT_NEAR(h.a, f.a, 1) << kind << " at " << x << "," << y;
                }
                haloShown += h.r > 100 ? 1 : 0;
            }
        // 600 is the subject's own area, 30 by 20, so the clearly red part must be larger than
        // that. An empty halo would pass the other halo checks.
        EXPECT_GT(haloShown, 600) << kind << ": no halo";
    }
}

}  // namespace

namespace {

// Adds nothing to the fixture; it gives these tests a suite name of their own with the same setup.
class FilterFadeTest : public FilterEffectTest {};

// A faded subject keeps its off-screen halo where the faded halo is provably the halo
// faded; where its parts overlap, the halo saturates or it is a blur, it is drawn again.
TEST_F(FilterFadeTest, AFadedSubjectKeepsItsPictureOnlyWhereFadingTheResultGivesTheSamePicture) {
    using MakeFilter = std::function<std::shared_ptr<Filter>()>;
    struct Case {
        const char* name;
        MakeFilter filter;
        // Overlap matters because fading parts is not fading their sum. An opaque picture on a box
        // of alpha 0.8 is opaque, and fading that to 0.6 gives 0.6; fading the parts first gives
        // 0.6 + 0.4 x 0.48 = 0.792.
        bool overlapping, kept;
    } cases[] = {
        {"shadow", [] { return std::make_shared<DropShadowFilter>(24.0f, 0.7f, 0xFFFFFF, 1.0f, 0.25f, 1.0f); }, false, true},
        {"glow", [] { return std::make_shared<GlowFilter>(0xFFFF00, 1.0f, 1.0f, 0.5f); }, false, true},
        {"blur", [] { return std::make_shared<BlurFilter>(1.0f, 0.5f, 1.0f); }, false, false},
        {"saturating glow", [] { return std::make_shared<GlowFilter>(0xFFFF00, 2.0f, 1.0f, 0.5f); }, false, false},
        {"shadow of overlapping parts", [] { return std::make_shared<DropShadowFilter>(24.0f, 0.7f, 0xFFFFFF, 1.0f, 0.25f, 1.0f); }, true, false},
        {"blur of overlapping parts", [] { return std::make_shared<BlurFilter>(1.0f, 0.5f, 1.0f); }, true, false},
    };
    for (const auto& c : cases) {
        auto root = std::make_shared<Sprite>();
        auto subject = std::make_shared<Sprite>();
        subject->setPosition(40, 30);
        auto box = std::make_shared<Quad>(30, 20, 0x40C040);
        // Not fully opaque even before the fade, so the box's own alpha has to be multiplied with
        // the fade and not replaced by it.
        box->setAlpha(0.8f);
        subject->addChild(box);
        auto image = std::make_shared<Image>(Texture::fromPixels(8, 8, solidPixels(8, 8, 200, 40, 40)));
        // Overlapping, the picture lies wholly on the box.
        image->setPosition(c.overlapping ? 10 : 34, 6);
        subject->addChild(image);
        root->addChild(subject);
        subject->setFilter(c.filter());
        // Fills the filter at full alpha, so the first fade already has a picture it might keep.
        draw(*root);
        // Two fades and then back to full. For the rows that keep nothing, the return must redraw
        // as well, because the last picture was made at 0.25.
        const float fades[] = {0.6f, 0.25f, 1.0f};
        for (float fade : fades) {
            // The fade sits on the parent, so neither the subject nor its parts change; just the
            // alpha they inherit does.
            root->setAlpha(fade);
            const PixelImage shown = draw(*root);
            const int calls = renderer->drawCalls();
            // The truth: a fresh filter over a subject at full alpha whose parts carry the fade.
            auto kept = subject->filter();
            subject->setFilter(c.filter());
            // Back to 1 before the parts take the fade, or it would count twice. At 0.6 the box
            // gets 0.8 x 0.6 = 0.48 and the picture 0.6.
            root->setAlpha(1);
            box->setAlpha(0.8f * fade);
            image->setAlpha(fade);
            const PixelImage fresh = draw(*root);
            const int freshCalls = renderer->drawCalls();
            // Parts and filter are restored before the next round, whose first draw must differ
            // from the last one in the parent's alpha alone.
            box->setAlpha(0.8f);
            image->setAlpha(1);
            subject->setFilter(kept);
            EXPECT_EQ(differingPixels(shown, fresh), 0) << c.name << " at " << fade;
            // The pixels must be right in either case; this separates a halo that was kept and
            // faded from one that was drawn anew.
            if (c.kept)
                EXPECT_LT(calls, freshCalls) << c.name << " at " << fade << ": drawn off-screen again";
            else
                EXPECT_EQ(calls, freshCalls) << c.name << " at " << fade << ": a faded picture was kept";
        }
    }
}

}  // namespace
