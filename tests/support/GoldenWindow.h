#pragma once
// A small headless window and its renderer, for golden pictures drawn by the real
// renderer. `open()` is false where no GL context can be made (the test skips).
#include <optional>

#include "platform/app/Application.h"
#include "platform/render/Renderer.h"

namespace qftest {

struct GoldenWindow {
    platform::Application app{[] {
        platform::AppOptions o;
        o.headless = true;
        o.windowWidth = 64;
        o.windowHeight = 64;
        return o;
    }()};
    std::optional<platform::Renderer> renderer;

    // The renderer is made once the window's context is there.
    bool open() {
        if (!app.open()) return false;
        renderer.emplace();
        return true;
    }
};

}  // namespace qftest
