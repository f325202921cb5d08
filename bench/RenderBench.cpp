// A 1366x768 frame of 1,000 atlas images (two atlases, in runs that batch), 20 solid
// quads, 3 clipped containers and 2 filtered objects: the CPU time of traversal and
// submission (the GPU's own work is waited for outside the timing) and the draw calls,
// batched against one draw call per quad.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <memory>

#include "platform/demo/DemoArt.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Image.h"
#include "platform/display/Quad.h"
#include "platform/display/Stage.h"
#include "platform/render/Filters.h"
#include "platform/render/Painter.h"
#include "platform/render/Renderer.h"
#include "support/BenchFixture.h"

using namespace platform;

namespace {

struct Scene {
    Renderer* renderer = nullptr;  // the run's screen's
    std::shared_ptr<Stage> stage;
    int expectedBatches = 0;  // texture/blend/clip changes along the paint order
    int filterPasses = 0;
};

Scene& scene() {
    static Scene s = [] {
        Scene sc;
        sc.renderer = qfbench::headlessScreen("4").renderer.get();
        sc.stage = std::make_shared<Stage>();
        auto a = demo::atlasCells(demo::spriteAtlas(0));
        auto b = demo::atlasCells(demo::spriteAtlas(1));
        int n = 0;
        auto place = [&](DisplayObjectContainer& parent, const std::shared_ptr<Texture>& t) {
            auto img = std::make_shared<Image>(t);
            img->setPosition(float((n * 37) % 1300), float((n * 53) % 700));
            img->setScale(0.5f);
            img->setRotation(float(n % 7) * 0.1f);
            parent.addChild(img);
            ++n;
        };
        // 17 runs of 50 images, alternating atlases.
        for (int run = 0; run < 17; ++run) {
            for (int i = 0; i < 50; ++i) place(*sc.stage, (run % 2 ? b : a)[i % 16]);
            ++sc.expectedBatches;
        }
        // 3 clipped containers of 50 images each.
        for (int c = 0; c < 3; ++c) {
            auto box = std::make_shared<Sprite>();
            box->setClipRect(Rect{float(c) * 400, 100, 380, 500});
            for (int i = 0; i < 50; ++i) place(*box, (c % 2 ? a : b)[i % 16]);
            sc.stage->addChild(box);
            ++sc.expectedBatches;
        }
        // 20 solid quads.
        for (int i = 0; i < 20; ++i) {
            auto q = std::make_shared<Quad>(30, 30, 0x204060 + i * 0x0A0A0A);
            q->setPosition(float(i) * 60, 720);
            sc.stage->addChild(q);
        }
        ++sc.expectedBatches;
        // 2 filtered objects: content, two blur passes, the halo and the object itself.
        auto glow = std::make_shared<Image>(a[3]);
        glow->setPosition(600, 300);
        glow->setFilter(std::make_shared<GlowFilter>(0xFF00FF, 1.5f, 0.5f, 0.5f));
        sc.stage->addChild(glow);
        auto shadow = std::make_shared<Image>(b[5]);
        shadow->setPosition(800, 300);
        shadow->setFilter(std::make_shared<DropShadowFilter>(6.0f, 0.7f, 0, 0.6f, 1.0f, 0.5f));
        sc.stage->addChild(shadow);
        sc.filterPasses = 2 * 5;
        return sc;
    }();
    return s;
}

void frame(benchmark::State& state, bool batching, bool driver) {
    Scene& s = scene();
    s.renderer->painter().setBatching(batching);
    StageFit fit = StageFit::compute(1366, 768);
    // Warm-up: textures uploaded, filter targets made.
    s.renderer->renderStage(*s.stage, fit, 1366, 768);
    glFinish();
    s.renderer->painter().setDiscardDraws(!driver);
    for (auto _ : state) {
        s.renderer->renderStage(*s.stage, fit, 1366, 768);
        state.PauseTiming();
        glFinish();
        state.ResumeTiming();
    }
    state.counters["draw_calls"] = s.renderer->drawCalls();
    state.counters["changes+passes"] = s.expectedBatches + s.filterPasses;
    s.renderer->painter().setBatching(true);
    s.renderer->painter().setDiscardDraws(false);
}

// With the driver: on the software rasteriser its vertex work runs on this thread too.
void BM_RenderFrameBatched(benchmark::State& state) { frame(state, true, true); }
void BM_RenderFrameOneDrawPerQuad(benchmark::State& state) { frame(state, false, true); }
// The renderer's own traversal and batching, the batches counted but not sent.
void BM_TraverseAndBatch(benchmark::State& state) { frame(state, true, false); }
void BM_TraverseOneBatchPerQuad(benchmark::State& state) { frame(state, false, false); }

}  // namespace

BENCHMARK(BM_RenderFrameBatched)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_RenderFrameOneDrawPerQuad)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_TraverseAndBatch)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_TraverseOneBatchPerQuad)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
