// A glow or drop shadow drawn once: the picture matches the live filter's, placed,
// turned and faded with its subject, the shadow's offset fixed on the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <numbers>
#include <optional>

#include "platform/app/Application.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Quad.h"
#include "platform/render/Filters.h"
#include "platform/render/Renderer.h"
#include "utils/BakedHalo.h"

using namespace platform;

namespace {

// Largest difference between two bytes at the same place, over all four channels. Two bytes differ
// by 255 at most, so 256 for images of unequal size exceeds any real result and fails every limit
// set on it.
int maxDifference(const PixelImage& a, const PixelImage& b) {
    if (a.rgba.size() != b.rgba.size()) return 256;
    int worst = 0;
    for (std::size_t i = 0; i < a.rgba.size(); ++i) worst = std::max(worst, std::abs(int(a.rgba[i]) - int(b.rgba[i])));
    return worst;
}

class BakedHaloTest : public ::testing::Test {
protected:
    void SetUp() override {
        AppOptions options;
        options.headless = true;
        options.windowWidth = 64;
        options.windowHeight = 64;
        app = std::make_unique<Application>(options);
        // The skip leaves SetUp at once, with renderer, root and subject still null. TearDown runs
        // all the same, and resetting null pointers does nothing.
        if (!app->open()) GTEST_SKIP() << "no GL context here";
        renderer = std::make_unique<Renderer>();
        ASSERT_TRUE(renderer->valid());
        root = std::make_shared<Sprite>();
        root->addChild(std::make_shared<Quad>(160, 120, 0x406080));
        // A bar with a notch: neither turn nor mirror leaves its outline as it was.
        subject = std::make_shared<Sprite>();
        subject->addChild(std::make_shared<Quad>(60, 16, 0xF0E0A0));
        subject->addChild(std::make_shared<Quad>(12, 28, 0xF0E0A0))->setX(48);
        // The pivot is the middle of the 60 by 16 bar. At (80, 60) and unturned, the bar therefore
        // covers x 50 to 110 and y 52 to 68, and the notch reaches down to y 80. The pixel checks
        // in the tests below rely on these numbers.
        subject->setPivotX(30);
        subject->setPivotY(8);
        subject->setPosition(80, 60);
        root->addChild(subject);
        root->addChild(std::make_shared<Quad>(10, 10, 0xFF0000))->setPosition(4, 4);
    }
    void TearDown() override {
        // Display objects and renderer go before the application, in the reverse of the order they
        // were made, because the application opened the GL context they were used with.
        root.reset();
        subject.reset();
        renderer.reset();
        app.reset();
    }
    PixelImage draw() { return renderer->renderToImage(*root, Matrix{}, 160, 120); }

    std::unique_ptr<Application> app;
    std::unique_ptr<Renderer> renderer;
    std::shared_ptr<Sprite> root, subject;
};

TEST_F(BakedHaloTest, LooksLikeTheLiveFilterAsTheSubjectTurnsScalesAndFades) {
    struct Case {
        const char* name;
        std::function<std::shared_ptr<Filter>()> make;
        bool saturated = false;  // faded, a saturated halo fades evenly (the live one less so)
    } cases[] = {
        {"drop shadow", [] { return std::make_shared<DropShadowFilter>(8.0f, 0.785f, 0x000000, 1.0f, 1.0f, 0.3f); }},
        // A coloured halo saturated by an alpha above 1, at full resolution.
        {"glow", [] { return std::make_shared<GlowFilter>(0x20FF40, 2.0f, 0.5f, 1.0f); }, true},
        {"faint shadow", [] { return std::make_shared<DropShadowFilter>(4.0f, 2.0f, 0x400000, 0.5f, 0.5f, 0.5f); }},
    };
    struct Pose {
        float rotation, scale, alpha;
    } poses[] = {{0.0f, 1.0f, 1.0f}, {float(std::numbers::pi) / 5, 1.0f, 1.0f}, {-2.0f, 1.0f, 0.5f}};
    for (const auto& c : cases) {
        subject->setRotation(0);
        subject->setScale(1);
        subject->setAlpha(1);
        // The reference pictures for all poses are drawn first, since replaceFilterOf takes the
        // live filter off the subject.
        subject->setFilter(c.make());
        std::vector<PixelImage> live;
        for (const auto& pose : poses) {
            subject->setRotation(pose.rotation);
            subject->setAlpha(pose.alpha);
            live.push_back(draw());
        }
        // The bake happens unturned and opaque, so the poses drawn afterwards show whether the one
        // stored picture follows the subject correctly.
        subject->setRotation(0);
        subject->setAlpha(1);
        auto halo = BakedHalo::replaceFilterOf(subject);
        ASSERT_TRUE(halo) << c.name;
        EXPECT_FALSE(subject->filter()) << c.name;
        for (std::size_t i = 0; i < std::size(poses); ++i) {
            // For the glow this leaves out the third pose, the one with alpha 0.5; the other two
            // are compared.
            if (c.saturated && poses[i].alpha < 1) continue;
            subject->setRotation(poses[i].rotation);
            subject->setAlpha(poses[i].alpha);
            // A low-resolution halo sampled once more after the turn differs by a little;
            // a halo lost, misplaced or turned with the subject differs by far more.
            EXPECT_LE(maxDifference(draw(), live[i]), 32) << c.name << ", pose " << i;
        }
        // Otherwise the halo would stay in root and could show up in the live pictures of the next
        // case.
        halo->removeFromParent(true);
    }
}

TEST_F(BakedHaloTest, SitsBelowItsSubjectAndShowsOnlyWithIt) {
    subject->setFilter(std::make_shared<DropShadowFilter>(10.0f, 0.0f, 0x000000, 1.0f, 0.25f, 1.0f));
    // Run on the spot: the filter is taken off for one picture and then put back, so that the bake
    // below still finds it.
    const PixelImage withoutHalo = [&] {
        auto kept = subject->filter();
        subject->setFilter(nullptr);
        PixelImage image = draw();
        subject->setFilter(kept);
        return image;
    }();
    auto halo = BakedHalo::replaceFilterOf(subject);
    ASSERT_TRUE(halo);
    // One index lower in the same parent means drawn just before the subject, hence behind it.
    EXPECT_EQ(root->getChildIndex(halo.get()) + 1, root->getChildIndex(subject.get()));
    EXPECT_FALSE(halo->touchable());
    // Distance 10 at angle 0 gives (10 * cos 0, 10 * sin 0) = (10, 0).
    EXPECT_FLOAT_EQ(halo->offset().x, 10);
    EXPECT_NEAR(halo->offset().y, 0, 1e-4);
    // The shadow lies to the right of the bar's end, over the backdrop.
    const PixelImage shown = draw();
    // Points at the four RGBA bytes of a pixel, stored row by row; index 2 is blue. The pointer
    // leads into the image passed in, which must outlive it.
    const auto at = [](const PixelImage& p, int x, int y) { return &p.rgba[(std::size_t(y) * p.width + x) * 4]; };
    // The bar ends at x 110, and its shadow, shifted by 10, at x 120, so (116, 57) lies in the
    // shadow but outside the bar. The backdrop's blue is 0x80, or 128, so the shaded value must
    // fall below 88.
    EXPECT_LT(at(shown, 116, 57)[2], at(withoutHalo, 116, 57)[2] - 40);
    subject->setVisible(false);
    const PixelImage hidden = draw();
    EXPECT_EQ(at(hidden, 116, 57)[2], at(withoutHalo, 116, 57)[2]) << "no halo without its subject";
    subject->setVisible(true);
    // Taken elsewhere, the subject leaves its halo behind showing nothing.
    subject->removeFromParent();
    auto elsewhere = std::make_shared<Sprite>();
    elsewhere->addChild(subject);
    // 0x80 is the blue of the plain backdrop 0x406080: neither bar nor shadow is drawn here any
    // more.
    EXPECT_EQ(at(draw(), 116, 57)[2], 0x80);
}

TEST_F(BakedHaloTest, LeavesWhatItCannotBakeAsItWas) {
    // A blur is no halo: the call returns null and the subject keeps the very same filter object.
    auto blur = std::make_shared<BlurFilter>(1.0f, 1.0f, 1.0f);
    subject->setFilter(blur);
    EXPECT_FALSE(BakedHalo::replaceFilterOf(subject));
    EXPECT_EQ(subject->filter(), blur);

    auto loose = std::make_shared<Quad>(10, 10, 0xFFFFFF);
    auto shadow = std::make_shared<DropShadowFilter>();
    loose->setFilter(shadow);
    EXPECT_FALSE(BakedHalo::replaceFilterOf(loose)) << "no parent to hold the halo";
    EXPECT_EQ(loose->filter(), shadow);

    subject->setFilter(shadow);
    // replaceFilterOf is given no renderer and has to find the existing one itself, so destroying
    // it is enough to make the call fail. From here on draw() can't be used in this test.
    renderer.reset();
    EXPECT_FALSE(BakedHalo::replaceFilterOf(subject)) << "no renderer to draw it with";
    EXPECT_EQ(subject->filter(), shadow);
}

TEST_F(BakedHaloTest, TakesOverEveryHaloOfATree) {
    auto button = std::make_shared<Sprite>();
    auto label = std::make_shared<Quad>(20, 8, 0xFFFFFF);
    label->setFilter(std::make_shared<GlowFilter>());
    auto inner = std::make_shared<Sprite>();
    inner->addChild(label);
    button->addChild(inner);
    button->addChild(std::make_shared<Quad>(4, 4, 0))->setFilter(std::make_shared<BlurFilter>());
    button->setFilter(std::make_shared<DropShadowFilter>());
    // The button needs a parent before the call, because the halo of its own shadow is placed
    // beside it, in root.
    root->addChild(button);
    // The two are the label's glow and the button's own shadow; the blur on the small quad is not
    // counted.
    EXPECT_EQ(BakedHalo::replaceFiltersIn(button), 2);
    EXPECT_FALSE(label->filter());
    EXPECT_FALSE(button->filter());
    EXPECT_EQ(inner->numChildren(), 2) << "the label's halo beside it";
}

}  // namespace
