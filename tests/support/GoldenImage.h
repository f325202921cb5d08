#pragma once
// Comparison of a rendered picture with a golden PNG kept in the source tree.
// QF_UPDATE_GOLDENS=1 rewrites the golden from the picture instead of comparing
// (look at each one before committing it). A failed comparison leaves
// <name>.actual.png and <name>.diff.png in the test program's build folder.
#include <gtest/gtest.h>

#include <string>

#include "platform/app/Application.h"

namespace qftest {

// `goldenPath` is the PNG to compare with; `name` names the leftovers of a failure. Up to
// `strayPixels` pixels may differ by more than `tolerance`.
::testing::AssertionResult matchesGoldenFile(const std::string& goldenPath, const std::string& name,
                                             const platform::PixelImage& image, int tolerance = 2,
                                             long strayPixels = 0);

// `image` averaged down to `width` by `height`, each pixel the mean of the box it covers:
// a small golden of a whole screen, over which a one-pixel drift of the full picture fades.
platform::PixelImage shrunk(const platform::PixelImage& image, int width, int height);

// One pixel, straight alpha.
struct Px {
    int r, g, b, a;
};
Px pixelAt(const platform::PixelImage& image, int x, int y);

}  // namespace qftest
