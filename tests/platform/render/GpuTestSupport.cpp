/*
 * Opens one headless 320 by 200 application on the first request and hands the same one to later
 * callers, making its context current again each time. A failed opening is remembered, so later
 * calls return null without another try. A global test environment owns the closing.
 */
#include "GpuTestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>

#include "support/TestPaths.h"

namespace qftest {
namespace {

std::unique_ptr<platform::Application> g_app;
bool g_tried = false;

class GpuEnvironment : public ::testing::Environment {
public:
    // Runs after the last test, so the window closes before static objects are destroyed.
    void TearDown() override { g_app.reset(); }
};
[[maybe_unused]] auto* g_env = ::testing::AddGlobalTestEnvironment(new GpuEnvironment);

}  // namespace

platform::Application* gpuApp() {
    if (!g_tried) {
        g_tried = true;
        platform::AppOptions o;
        o.headless = true;
        o.windowWidth = 320;
        o.windowHeight = 200;
        auto app = std::make_unique<platform::Application>(o);
        if (app->open()) {
            app->lendLoadingContext();
            g_app = std::move(app);
        }
    }
    // A test of its own window may have made its context current meanwhile.
    if (g_app && !g_app->makeCurrent()) return nullptr;
    return g_app.get();
}

::testing::AssertionResult matchesGolden(const std::string& name, const platform::PixelImage& image, int tolerance) {
    return matchesGoldenFile(sourceDir() + "/platform/render/golden/" + name + ".png", name, image, tolerance);
}

}  // namespace qftest
