// Places: a scene load from "load_scene" to the scene shown (the 0.5 s cover left
// out) against loading and parsing that scene's library alone, in one run; and a
// full frame of the busiest demo scene at scale 2 with the HUD art and particles on
// the software renderer. Run from the build folder (the demo content is there).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>


#include "Core/EngineVars.h"
#include "MainController.h"
#include "Scroller.h"
#include "UI/ISceneMovie.h"
#include "UI/SceneMovie.h"
#include "platform/anim/Library.h"
#include "platform/assets/AssetStore.h"
#include "platform/display/Stage.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "utils/LibraryParser.h"
#include "support/BenchFixture.h"
#include "support/DemoGame.h"

using namespace platform;

namespace {

bool demoHere() { return std::filesystem::exists("assets_external/sc_hall.zip"); }

struct Game : qfbench::DemoGame {
    Game() { start(); }
};

void BM_SceneLoadFadeExcluded(benchmark::State& state) {
    if (!demoHere()) return state.SkipWithError("run from the build folder: the demo content is not here");
    Game g;
    const char* scenes[] = {"sc_library", "sc_tower"};
    int i = 0;
    for (auto _ : state) {
        const std::string next = scenes[i++ % 2];
        g.mc->processLoadScene(next);
        // The cover's half second is not the load's work.
        state.PauseTiming();
        g.mc->interfaceJuggler->advanceTime(0.49);
        state.ResumeTiming();
        g.mc->interfaceJuggler->advanceTime(0.02);  // the switch-over
        g.waitFor(next);
        state.PauseTiming();
        // The scene's opening script and its locks are not part of the load either.
        g.settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SceneLoadFadeExcluded)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_LibraryLoadAndParseAlone(benchmark::State& state) { qfbench::timeLibraryLoadAndParse(state, {"sc_library", "sc_tower"}); }
BENCHMARK(BM_LibraryLoadAndParseAlone)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The library scene (the busiest: every hidden object with its shadow) at scale 2,
// the HUD art over it and a glint emitter, drawn by the software renderer.
void BM_BusiestSceneFrameAtScale2(benchmark::State& state) {
    if (!demoHere()) return state.SkipWithError("run from the build folder: the demo content is not here");
    // The run's one window, with eight rasteriser threads unless the environment says otherwise.
    Renderer& renderer = *qfbench::headlessScreen().renderer;
    Game g;
    g.stage->addChild(g.place);
    g.mc->processLoadScene("sc_library");
    g.stage->advanceTime(0.6);
    g.waitFor("sc_library");
    std::string error;
    auto ifc = anim::Library::loadNow("assets_external/ui_ingame.zip", 1, error);
    if (ifc && ifc->hasSymbol("mc_ingame_ui"))
        g.place->addChild(LibraryParser::parseGraphicsMovie(ifc, nullptr, g.mc->interfaceJuggler, "mc_ingame_ui"));
    auto assets = std::make_shared<AssetStore>();
    assets->enqueue("app/particles");
    assets->loadQueue(nullptr);
    assets->pumpUntilIdle();
    std::shared_ptr<ParticleSystem> glints;
    if (auto settings = assets->getXml("particle_glint"))
        if (auto tex = ifc ? ifc->getImageTexture(ifc->hasSymbol("particle_glint") ? "particle_glint" : "dot") : nullptr) {
            glints = ParticleSystem::fromXml(settings.get(), tex);
            if (glints) {
                glints->setPosition(683, 384);
                glints->start();
                g.mc->sceneJuggler->add(glints);
                g.mc->scenePlace->addChild(glints);
            }
        }
    Scroller::instance()->zoom(2, 0, Point{683, 384});
    g.stage->advanceTime(0.1);
    qfbench::renderFrame(*g.stage);
    for (auto _ : state) {
        g.stage->advanceTime(1.0 / 60);
        qfbench::renderFrame(*g.stage);
    }
    state.counters["scale"] = Scroller::instance()->scale();
    state.counters["particles"] = glints ? 1 : 0;
    state.counters["draw_calls"] = renderer.drawCalls();
}
BENCHMARK(BM_BusiestSceneFrameAtScale2)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
