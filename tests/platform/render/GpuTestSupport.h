#pragma once
// A GL context for the renderer tests, opened once per test program, and the
// golden-picture comparison.
//
// Goldens live in tests/platform/render/golden/. QF_UPDATE_GOLDENS=1 rewrites
// them from the current output instead of comparing (look at each one before
// committing it). A failed comparison leaves <name>.actual.png and
// <name>.diff.png in the build's test folder.
#include <gtest/gtest.h>

#include <string>

#include "platform/app/Application.h"

namespace qftest {

// The shared hidden window with its context; null when no context could be made.
platform::Application* gpuApp();

// Compares `image` (straight alpha) with the golden `name`; per-channel tolerance.
::testing::AssertionResult matchesGolden(const std::string& name, const platform::PixelImage& image,
                                         int tolerance = 2);

// One pixel, straight alpha.
struct Px {
    int r, g, b, a;
};
Px pixelAt(const platform::PixelImage& image, int x, int y);

}  // namespace qftest

#define QF_REQUIRE_GPU()                                              \
    do {                                                              \
        if (!qftest::gpuApp()) GTEST_SKIP() << "no GL context here";   \
    } while (0)
