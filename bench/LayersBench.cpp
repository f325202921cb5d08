// A window's layers over a screen, as the shop and options draw them: two full-screen
// dims (translucent pictures drawn texel for pixel), a panel and a few buttons. The whole
// frame to the rasteriser's end, with pictures on whole pixels sampled nearest (as the
// painter does) against sampled linearly. The process's CPU time counts the rasteriser's
// threads too, so it shows the saving on a loaded machine where wall time does not.
// The kept variant draws the lower part once and copies it back each frame.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <memory>
#include <vector>

#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Image.h"
#include "platform/display/Stage.h"
#include "platform/render/Painter.h"
#include "platform/render/Renderer.h"
#include "support/BenchFixture.h"

using namespace platform;

namespace {

std::shared_ptr<Texture> picture(int w, int h, std::uint8_t grey, std::uint8_t alpha) {
    std::vector<std::uint8_t> px(std::size_t(w) * h * 4);
    for (std::size_t i = 0; i < px.size(); i += 4) {
        const std::uint8_t g = std::uint8_t((grey + (i / 4) % 7) * alpha / 255);
        px[i] = px[i + 1] = px[i + 2] = g;
        px[i + 3] = alpha;
    }
    return Texture::fromPixels(w, h, std::move(px));
}

struct Layers {
    Renderer* renderer = nullptr;
    std::shared_ptr<Stage> stage;
};

Layers& layers() {
    static Layers l = [] {
        Layers s;
        s.renderer = qfbench::headlessScreen().renderer.get();
        s.stage = std::make_shared<Stage>();
        auto dim = picture(1366, 768, 0, 153);
        auto panel = picture(760, 480, 200, 255);
        auto button = picture(300, 70, 120, 230);
        for (int window = 0; window < 2; ++window) {
            s.stage->addChild(std::make_shared<Image>(dim));
            auto p = std::make_shared<Image>(panel);
            p->setPosition(303, 144);
            s.stage->addChild(p);
            for (int i = 0; i < 4; ++i) {
                auto b = std::make_shared<Image>(button);
                b->setPosition(533, float(200 + 90 * i));
                s.stage->addChild(b);
            }
        }
        return s;
    }();
    return l;
}

void frame(benchmark::State& state, bool nearest, bool keptLayer = false) {
    Layers& l = layers();
    l.renderer->painter().setNearestOnPixels(nearest);
    l.renderer->setWindowLayers(keptLayer);
    StageFit fit = StageFit::compute(1366, 768);
    l.renderer->renderStage(*l.stage, fit, 1366, 768);
    glFinish();
    for (auto _ : state) {
        l.renderer->renderStage(*l.stage, fit, 1366, 768);
        glFinish();
    }
    l.renderer->painter().setNearestOnPixels(true);
    l.renderer->setWindowLayers(false);
}

void BM_WindowLayersNearestOnPixels(benchmark::State& state) { frame(state, true); }
void BM_WindowLayersAllLinear(benchmark::State& state) { frame(state, false); }
// Everything up to the second dim kept as one picture while it holds still (as the game's
// window does): one copy and the upper window's panel and buttons a frame.
void BM_WindowLayersKeptLowerPart(benchmark::State& state) { frame(state, true, true); }

}  // namespace

BENCHMARK(BM_WindowLayersNearestOnPixels)->Unit(benchmark::kMillisecond)->MinTime(2.0)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_WindowLayersKeptLowerPart)->Unit(benchmark::kMillisecond)->MinTime(2.0)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_WindowLayersAllLinear)->Unit(benchmark::kMillisecond)->MinTime(2.0)->MeasureProcessCPUTime()->UseRealTime();
