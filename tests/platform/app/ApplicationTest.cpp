// The shell's own lifetime and clock: windows that come and go beside each other, and
// the play time one frame may advance.
#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <chrono>
#include <thread>
#include <vector>

#include "platform/app/Application.h"
#include "platform/render/GpuTestSupport.h"

using namespace platform;

namespace {

AppOptions headless(int frames, double fixedDtMs = 0) {
    AppOptions o;
    o.headless = true;
    o.windowWidth = 64;
    o.windowHeight = 48;
    o.frames = frames;
    o.fixedDtMs = fixedDtMs;
    return o;
}

// Records the advance of every frame; the first frame stalls for `stallMs`.
struct Stopwatch : AppDelegate {
    int stallMs = 0;
    std::vector<double> advances;
    void onFrame(double seconds) override { advances.push_back(seconds); }
    void onRender() override {
        // The frame's advance is recorded before it renders, so a size of 1 means the first frame.
        // The sleep then falls into the time measured for the second.
        if (advances.size() == 1) std::this_thread::sleep_for(std::chrono::milliseconds(stallMs));
    }
};

}  // namespace

TEST(ApplicationLifetime, ASecondWindowComingAndGoingLeavesTheFirstOnesContext) {
    QF_REQUIRE_GPU();
    {
        // This window is destroyed at the end of the block, so all that follows runs after its
        // teardown.
        Application other(headless(1));
        ASSERT_TRUE(other.open());
    }
    Application* shared = qftest::gpuApp();
    ASSERT_NE(shared, nullptr) << "the shared window lost its context";
    // Framebuffer 0 is the window's own. Clearing it to green and reading back 255 in the green
    // byte and 0 in the red one shows that GL calls still reach the shared window.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, shared->drawableWidth(), shared->drawableHeight());
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    PixelImage image = shared->readBackBuffer();
    ASSERT_GT(image.width, 0);
    EXPECT_EQ(image.rgba[1], 255);
    EXPECT_EQ(image.rgba[0], 0);
}

TEST(ApplicationClock, AStalledFrameAdvancesPlayByATenthOfASecondAtMost) {
    struct Case {
        const char* name;
        // Zero leaves the frame time to be measured; a positive value replaces the measurement.
        double fixedDtMs;
        int stallMs;
        double most;
    } cases[] = {
        {"measured frame after a stall", 0, 250, Application::MAX_FRAME_SECONDS},
        {"fixed step above the cap", 400, 0, Application::MAX_FRAME_SECONDS},
        {"fixed step below the cap", 16, 0, 0.016},
    };
    for (const Case& c : cases) {
        Application app(headless(3, c.fixedDtMs));
        ASSERT_TRUE(app.open()) << c.name;
        Stopwatch watch;
        watch.stallMs = c.stallMs;
        ASSERT_EQ(app.run(watch), 0) << c.name;
        ASSERT_EQ(watch.advances.size(), 3u) << c.name;
        // The frame after the stall is the second one.
        EXPECT_LE(watch.advances[1], c.most + 1e-9) << c.name;
        // A fixed step is exact, so 400 ms must come out as the cap itself and 16 ms as 0.016. A
        // measured frame has only bounds: the lower one fails if the 250 ms stall went missing.
        if (c.fixedDtMs > 0) EXPECT_DOUBLE_EQ(watch.advances[1], c.most) << c.name;
        else EXPECT_GT(watch.advances[1], 0.09) << c.name << ": the stall was not measured";
    }
}
