// The snapshot of a display object, drawn on the software GL of the test machine.
#include <gtest/gtest.h>

#include <memory>

#include "Core/Utils.h"
#include "platform/app/Application.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Image.h"
#include "platform/display/Quad.h"
#include "platform/render/Renderer.h"

namespace {

std::uint32_t rgbAt(const platform::PixelImage& p, int x, int y) {
    // Pixels are stored row by row, four bytes each: in a 20-wide image (15, 6) starts at byte (6
    // * 20 + 15) * 4 = 540. The fourth byte, alpha, is left out of the result.
    const auto* px = &p.rgba[std::size_t((y * p.width + x) * 4)];
    return (std::uint32_t(px[0]) << 16) | (std::uint32_t(px[1]) << 8) | px[2];
}

}  // namespace

TEST(UtilsCopy, SnapshotHasTheObjectsSizeAndPixels) {
    platform::AppOptions options;
    options.headless = true;
    options.windowWidth = 64;
    options.windowHeight = 64;
    platform::Application app(options);
    if (!app.open()) GTEST_SKIP() << "no GL context here";
    platform::Renderer renderer;
    ASSERT_TRUE(renderer.valid());

    auto icon = std::make_shared<platform::DisplayObjectContainer>();
    icon->addChild(std::make_shared<platform::Quad>(10, 12, 0xFF0000));
    auto right = std::make_shared<platform::Quad>(10, 12, 0x00FF00);
    // Placed beside the first quad, this one makes the container 10 + 10 = 20 wide and 12 high.
    right->setX(10);
    icon->addChild(right);

    auto copy = Utils::getCopy(*icon);
    ASSERT_TRUE(copy);
    EXPECT_FLOAT_EQ(copy->width(), 20);
    EXPECT_FLOAT_EQ(copy->height(), 12);

    // The copy stays as it was when the original changes afterwards.
    right->setColor(0x0000FF);
    auto shown = renderer.renderToImage(*copy, platform::Matrix{}, 20, 12, 1, 0x000000);
    // x 5 and x 15 are the middles of the two halves. A copy that still followed the original
    // would show blue at 15, not green.
    EXPECT_EQ(rgbAt(shown, 5, 6), 0xFF0000u);
    EXPECT_EQ(rgbAt(shown, 15, 6), 0x00FF00u);
}
