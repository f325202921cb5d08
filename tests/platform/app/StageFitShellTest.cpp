// The shell maps window pixels through the stage fit before touches reach the stage.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/app/Application.h"
#include "platform/display/Quad.h"
#include "platform/input/StageDriver.h"
#include "support/TestPaths.h"

using namespace platform;

namespace {
// Keeps each input event as the shell delivers it, then hands it to the base driver so that the
// stage still receives its touches.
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
        // SDL copies the event into its queue, so a local variable is enough.
        SDL_PushEvent(&ev);
    }
    void onInput(const InputEvent& e) override {
        seen.push_back(e);
        StageDriver::onInput(e);
    }
};

// Pushes the given events when the run starts and records what the shell delivers.
struct Pusher : AppDelegate {
    std::vector<SDL_Event> events;
    std::vector<InputEvent> seen;
    void onStart() override {
        for (auto& e : events) SDL_PushEvent(&e);
    }
    void onInput(const InputEvent& e) override { seen.push_back(e); }
};
}  // namespace

// SDL can report one press twice, as a finger and as a mouse, and marks the copy with a special
// device id. The shell must drop the marked copies, so four pushed events leave two, still in the
// order they were pushed.
TEST(StageFitShell, EachPressArrivesOnceThoughSdlReportsFingersAsMiceAndMiceAsFingers) {
    AppOptions options;
    options.headless = true;
    options.frames = 2;
    options.fixedDtMs = 16;
    Application app(options);
    ASSERT_TRUE(app.open());
    Pusher p;
    SDL_Event mouseFromFinger{};
    mouseFromFinger.type = SDL_MOUSEBUTTONDOWN;
    mouseFromFinger.button.button = SDL_BUTTON_LEFT;
    mouseFromFinger.button.which = SDL_TOUCH_MOUSEID;
    SDL_Event fingerFromMouse{};
    fingerFromMouse.type = SDL_FINGERDOWN;
    fingerFromMouse.tfinger.touchId = SDL_MOUSE_TOUCHID;
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.touchId = 1;
    // SDL finger ids are arbitrary 64-bit numbers, even negative ones, so the shell has to map
    // them into 1 to 9; 0 stands for the mouse.
    finger.tfinger.fingerId = -2;
    // Finger positions are fractions of the window, while mouse positions are in pixels. That is
    // why the expected x below starts from half the drawable width.
    finger.tfinger.x = 0.5f;
    finger.tfinger.y = 0.5f;
    SDL_Event mouse{};
    mouse.type = SDL_MOUSEBUTTONDOWN;
    mouse.button.button = SDL_BUTTON_LEFT;
    mouse.button.x = 10;
    mouse.button.y = 20;
    p.events = {mouseFromFinger, fingerFromMouse, finger, mouse};
    // The expected positions are computed from this fit, so it has to be in place before the run
    // maps the events.
    app.fitStage();
    EXPECT_EQ(app.run(p), 0);
    ASSERT_EQ(p.seen.size(), 2u);
    EXPECT_EQ(p.seen[0].type, InputEvent::Type::PointerDown);
    EXPECT_GE(p.seen[0].finger, 1);  // touch fingers never pose as the mouse
    EXPECT_LE(p.seen[0].finger, 9);
    EXPECT_NEAR(p.seen[0].x, app.stageFit().screenToStage({float(app.drawableWidth()) / 2, 0}).x, 1e-3);
    EXPECT_EQ(p.seen[1].finger, 0);
    EXPECT_NEAR(p.seen[1].y, app.stageFit().screenToStage({10, 20}).y, 1e-3);
}

TEST(StageFitShell, PointerInputArrivesInStageUnitsOfTheFit) {
    AppOptions options;
    options.headless = true;
    options.windowWidth = 1024;
    options.windowHeight = 768;
    options.frames = 2;
    options.fixedDtMs = 16;
    Application app(options);
    ASSERT_TRUE(app.open());
    // The figures 171 and 384 hold only for this window size, and the system may grant another.
    if (app.drawableWidth() != 1024 || app.drawableHeight() != 768) GTEST_SKIP() << "window size not granted";
    auto stage = std::make_shared<Stage>();
    Recorder driver(stage);
    driver.attach(app);
    EXPECT_NEAR(stage->fit().dx, 171, 1e-3);
    std::vector<Touch> began;
    stage->addTouchListener([&](TouchEvent& e) { began.push_back(e.touches()[0]); });
    EXPECT_EQ(app.run(driver), 0);
    ASSERT_EQ(driver.seen.size(), 1u);
    // Window x 0 lands at stage x 171, the offset of the fit, while y stays at 384. The driver
    // sees stage units already, so it must not map the point again.
    EXPECT_NEAR(driver.seen[0].x, 171, 1e-3);
    EXPECT_NEAR(driver.seen[0].y, 384, 1e-3);
    ASSERT_EQ(began.size(), 1u);
    EXPECT_EQ(began[0].phase, TouchPhase::BEGAN);
    // The stage has no children, so the touch targets the stage itself.
    EXPECT_EQ(began[0].target.get(), stage.get());
}

TEST(StageFitShell, InputScriptTapsBecomeTouchesWithTapCounts) {
    // The process id keeps test processes running side by side from sharing one script file.
    std::string path = qftest::binaryDir() + "/display_taps_" + std::to_string(getpid()) + ".txt";
    {
        // The stream closes with this block, so the whole script is on disk before the application
        // reads it.
        std::ofstream f(path);
        f << "at 1 tap 100 100\nat 4 tap 104 100\nat 40 tap 100 100\nat 42 key escape\n";
    }
    AppOptions options;
    options.headless = true;
    // The run must outlast the script, whose last command presses a key at frame 42 and releases
    // it at 43.
    options.frames = 45;
    options.fixedDtMs = 16;
    options.inputFile = path;
    Application app(options);
    ASSERT_TRUE(app.open());
    auto stage = std::make_shared<Stage>();
    auto button = std::make_shared<Quad>(50, 50);
    // Both tap points, (100, 100) and (104, 100), lie on the button, and their 4 units of distance
    // still count as one spot for a double tap.
    button->setPosition(80, 80);
    stage->addChild(button);
    StageDriver driver(stage);
    driver.attach(app);
    std::vector<std::string> seen;
    button->addEventListener(TouchEvent::TOUCH, [&](Event& e) {
        // Each touch event adds one entry, its phase name followed by its tap count, so the press
        // of a double tap reads "began2".
        const Touch* t = e.as<TouchEvent>()->getTouch(button.get());
        seen.push_back(std::string(touchPhaseName(t->phase)) + std::to_string(t->tapCount));
    });
    // The script's "escape" reaches the stage under the name "Back". Only key presses are listened
    // for, so the release adds no entry.
    stage->addEventListener(KeyboardEvent::KEY_DOWN,
                            [&](Event& e) { seen.push_back(e.as<KeyboardEvent>()->keyName()); });
    EXPECT_EQ(app.run(driver), 0);
    std::filesystem::remove(path);
    // The release on frame 2 and the press on frame 4 lie 32 ms apart: a double tap;
    // frame 40 is far too late for a third.
    EXPECT_EQ(seen, (std::vector<std::string>{"began1", "ended1", "began2", "ended2", "began1", "ended1", "Back"}));
}
