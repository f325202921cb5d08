// Test main of every test program: headless drivers, a bounded software
// rasteriser, and GL libraries pinned so sanitizer reports stay readable.
#include <gtest/gtest.h>

#include "platform/app/Application.h"

#include <cstdlib>

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("LP_NUM_THREADS", "2", 0);
    platform::Application::pinGraphicsDrivers();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
