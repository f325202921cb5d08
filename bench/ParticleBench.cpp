// Ten particle systems of 500 particles each on a 1366x768 stage: the advance of all
// 5,000 particles per frame, and advance plus draw (the GPU's own work waited for
// outside the timing), with the draw calls of a frame.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <memory>
#include <vector>

#include "platform/demo/DemoArt.h"
#include "platform/display/Stage.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Painter.h"
#include "platform/render/Renderer.h"
#include "support/BenchFixture.h"

using namespace platform;

namespace {

constexpr int kSystems = 10;
constexpr int kParticles = 500;

ParticleSettings sparks() {
    ParticleSettings s;
    s.maxParticles = kParticles;
    s.lifespan = 1.0f;
    s.lifespanVariance = 0.3f;
    s.speed = 120;
    s.speedVariance = 40;
    s.angleVariance = 180;
    s.gravityY = 90;
    s.radialAcceleration = 10;
    s.tangentialAcceleration = 20;
    s.sourceVarianceX = s.sourceVarianceY = 10;
    s.startSize = 18;
    s.startSizeVariance = 6;
    s.finishSize = 4;
    s.startColor = {1, 0.8f, 0.3f, 1};
    s.finishColor = {0.8f, 0.2f, 0.5f, 0};
    s.rotationEnd = 180;
    s.blendFuncSource = 770;
    s.blendFuncDestination = 1;
    return s;
}

std::vector<std::shared_ptr<ParticleSystem>> makeSystems(const std::shared_ptr<Texture>& texture) {
    std::vector<std::shared_ptr<ParticleSystem>> systems;
    for (int i = 0; i < kSystems; ++i) {
        auto ps = std::make_shared<ParticleSystem>(sparks(), texture);
        ps->setRandomSeed(std::uint64_t(i + 1));
        ps->setEmitterPosition(float(120 + (i % 5) * 280), float(200 + (i / 5) * 360));
        ps->start();
        ps->populate(kParticles);
        systems.push_back(ps);
    }
    return systems;
}

struct Scene {
    Renderer* renderer = nullptr;  // the run's screen's
    std::shared_ptr<Stage> stage;
    std::vector<std::shared_ptr<ParticleSystem>> systems;
};

Scene& scene() {
    static Scene s = [] {
        Scene sc;
        sc.renderer = qfbench::headlessScreen("4").renderer.get();
        sc.stage = std::make_shared<Stage>();
        sc.systems = makeSystems(demo::atlasCells(demo::spriteAtlas(0))[0]);
        for (auto& ps : sc.systems) sc.stage->addChild(ps);
        return sc;
    }();
    return s;
}

int living(const std::vector<std::shared_ptr<ParticleSystem>>& systems) {
    int n = 0;
    for (auto& ps : systems) n += ps->numParticles();
    return n;
}

// No GL needed: the simulation alone.
void BM_ParticlesAdvance(benchmark::State& state) {
    auto systems = makeSystems(nullptr);
    for (auto _ : state)
        for (auto& ps : systems) ps->advanceTime(1.0 / 60);
    state.counters["particles"] = living(systems);
}

void frame(benchmark::State& state, bool driver) {
    Scene& s = scene();
    StageFit fit = StageFit::compute(1366, 768);
    s.renderer->renderStage(*s.stage, fit, 1366, 768);  // warm-up: the texture uploaded
    glFinish();
    s.renderer->painter().setDiscardDraws(!driver);
    for (auto _ : state) {
        for (auto& ps : s.systems) ps->advanceTime(1.0 / 60);
        s.renderer->renderStage(*s.stage, fit, 1366, 768);
        state.PauseTiming();
        glFinish();
        state.ResumeTiming();
    }
    state.counters["draw_calls"] = s.renderer->drawCalls();
    state.counters["particles"] = living(s.systems);
    s.renderer->painter().setDiscardDraws(false);
}

// With the driver: on the software rasteriser its vertex work runs on this thread too.
void BM_ParticlesAdvanceAndDraw(benchmark::State& state) { frame(state, true); }
// The advance and the renderer's own batching, the batches counted but not sent.
void BM_ParticlesAdvanceAndBatch(benchmark::State& state) { frame(state, false); }

}  // namespace

BENCHMARK(BM_ParticlesAdvance)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_ParticlesAdvanceAndDraw)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_ParticlesAdvanceAndBatch)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
