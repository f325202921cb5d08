#pragma once
// A GL context for the renderer tests, opened once per test program, and the
// renderer's goldens (see support/GoldenImage.h).
#include <gtest/gtest.h>

#include <string>

#include "platform/app/Application.h"
#include "support/GoldenImage.h"

namespace qftest {

// The shared hidden window with its context; null when no context could be made.
platform::Application* gpuApp();

// Compares `image` (straight alpha) with the golden `name` of tests/platform/render/golden.
::testing::AssertionResult matchesGolden(const std::string& name, const platform::PixelImage& image,
                                         int tolerance = 2);

}  // namespace qftest

#define QF_REQUIRE_GPU()                                              \
    do {                                                              \
        if (!qftest::gpuApp()) GTEST_SKIP() << "no GL context here";   \
    } while (0)
