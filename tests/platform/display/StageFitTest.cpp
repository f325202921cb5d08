#include <gtest/gtest.h>

#include "platform/display/StageFit.h"

using namespace platform;

TEST(StageFit, ScreenSizes) {
    struct Case {
        float w, h;
        Rect viewport;
        float dx, dy;
    } cases[] = {
        {1366, 768, {0, 0, 1366, 768}, 0, 0},
        {1024, 768, {-171, 0, 1366, 768}, 171, 0},
        {800, 480, {-26.875f, 0, 853.75f, 480}, 43, 0},
        {1024, 552, {0, 0, 1024, 552}, 0, 20},          // the one squeezed screen
        {1366, 600, {0, -84, 1366, 768}, 0, 0},         // wider: top and bottom cropped
        {2732, 1536, {0, 0, 2732, 1536}, 0, 0},
        {1920, 1080, {-0.46875f, 0, 1920.9375f, 1080}, 1.0f / 3.0f, 0},  // a little narrower
    };
    for (auto& c : cases) {
        StageFit f = StageFit::compute(c.w, c.h);
        SCOPED_TRACE(std::to_string(int(c.w)) + "x" + std::to_string(int(c.h)));
        EXPECT_NEAR(f.viewport.x, c.viewport.x, 1e-3);
        EXPECT_NEAR(f.viewport.y, c.viewport.y, 1e-3);
        EXPECT_NEAR(f.viewport.width, c.viewport.width, 1e-3);
        EXPECT_NEAR(f.viewport.height, c.viewport.height, 1e-3);
        EXPECT_NEAR(f.dx, c.dx, 1e-4);
        EXPECT_EQ(f.dy, c.dy);
    }
}

TEST(StageFit, MapsScreenPointsToStageUnitsAndBack) {
    StageFit f = StageFit::compute(800, 480);
    EXPECT_NEAR(f.contentScaleFactor(), 0.625, 1e-6);
    // The screen's left edge is 43 units into the stage; its centre is the stage centre.
    Point left = f.screenToStage({0, 0});
    EXPECT_NEAR(left.x, 43, 1e-3);
    Point centre = f.screenToStage({400, 240});
    EXPECT_NEAR(centre.x, 683, 1e-3);
    EXPECT_NEAR(centre.y, 384, 1e-3);
    Point back = f.stageToScreen(centre);
    EXPECT_NEAR(back.x, 400, 1e-3);

    // The squeezed screen scales each axis on its own.
    StageFit s = StageFit::compute(1024, 552);
    Point corner = s.screenToStage({1024, 552});
    EXPECT_NEAR(corner.x, 1366, 1e-3);
    EXPECT_NEAR(corner.y, 768, 1e-3);
}
