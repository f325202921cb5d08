// The shell maps window pixels through the stage fit before touches reach the stage.
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/app/Application.h"
#include "platform/input/StageDriver.h"

using namespace platform;

namespace {
struct Recorder : StageDriver {
    using StageDriver::StageDriver;
    std::vector<InputEvent> seen;
    void onStart() override {
        // A press at the screen's left edge, half way down.
        SDL_Event ev{};
        ev.type = SDL_MOUSEBUTTONDOWN;
        ev.button.button = SDL_BUTTON_LEFT;
        ev.button.x = 0;
        ev.button.y = 384;
        SDL_PushEvent(&ev);
    }
    void onInput(const InputEvent& e) override {
        seen.push_back(e);
        StageDriver::onInput(e);
    }
};
}  // namespace

TEST(StageFitShell, PointerInputArrivesInStageUnitsOfTheFit) {
    AppOptions options;
    options.headless = true;
    options.windowWidth = 1024;
    options.windowHeight = 768;
    options.frames = 2;
    options.fixedDtMs = 16;
    Application app(options);
    ASSERT_TRUE(app.open());
    if (app.drawableWidth() != 1024 || app.drawableHeight() != 768) GTEST_SKIP() << "window size not granted";
    auto stage = std::make_shared<Stage>();
    Recorder driver(stage);
    driver.attach(app);
    EXPECT_NEAR(stage->fit().dx, 171, 1e-3);
    std::vector<Touch> began;
    stage->addTouchListener([&](TouchEvent& e) { began.push_back(e.touches()[0]); });
    EXPECT_EQ(app.run(driver), 0);
    ASSERT_EQ(driver.seen.size(), 1u);
    EXPECT_NEAR(driver.seen[0].x, 171, 1e-3);
    EXPECT_NEAR(driver.seen[0].y, 384, 1e-3);
    ASSERT_EQ(began.size(), 1u);
    EXPECT_EQ(began[0].phase, TouchPhase::BEGAN);
    EXPECT_EQ(began[0].target.get(), stage.get());
}
