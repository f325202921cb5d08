#pragma once
// What the frame benchmarks share: the run's one offscreen window with its renderer, a
// frame drawn and waited for, and a mini-game opened from its library in the build folder.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "Constants.h"
#include "platform/anim/AnimationClock.h"
#include "platform/anim/Library.h"
#include "platform/app/Application.h"
#include "platform/render/Renderer.h"
#include "utils/LibraryParser.h"

namespace platform {
class Stage;
}

namespace qfbench {

struct HeadlessScreen {
    std::unique_ptr<platform::Application> app;
    std::unique_ptr<platform::Renderer> renderer;
};

// Opened on first use and kept for the run (aborts without a display). The software
// rasteriser takes `rasteriserThreads` unless the environment says otherwise, or always
// with `overrideEnvironment`; it reads the count once, at the first window.
HeadlessScreen& headlessScreen(const char* rasteriserThreads = "8", bool overrideEnvironment = false);

// The stage at 1366 by 768 on the run's screen, the GPU's work waited for.
void renderFrame(platform::Stage& stage);

// A library of assets_external/ (benchmarks run from the build folder); null, with the
// benchmark skipped when `state` is given, where it is not there.
std::shared_ptr<platform::anim::Library> demoLibrary(const std::string& id, benchmark::State* state = nullptr);

// Times the game's road for each library of `ids` in turn: the background load of
// assets_external/<id>.zip, then the parse of its art; the tear-down is not timed.
void timeLibraryLoadAndParse(benchmark::State& state, const std::vector<std::string>& ids);

// A mini-game built from its library on `clock` and started in the difficulty, as the
// host does it; its sounds look for their files in a folder that is not there.
template <class G>
void startMinigame(const std::shared_ptr<G>& game, const std::shared_ptr<platform::anim::Library>& library,
                   const std::shared_ptr<platform::AnimationClock>& clock, bool difficultyNormal) {
    Constants::EXTERNAL_STORAGE_URL = "no-such-folder/";
    game->setJugglerParent(clock);
    game->library = library;
    LibraryParser::parseGraphicsMovie(library, game, clock);
    game->setDifficulty(difficultyNormal);
}

// The same from the library of `id`; null (and the benchmark skipped) without it.
template <class G>
std::shared_ptr<G> openMinigame(const std::string& id, const std::shared_ptr<platform::AnimationClock>& clock,
                                benchmark::State* state, bool difficultyNormal = true) {
    auto library = demoLibrary(id, state);
    if (!library) return nullptr;
    auto game = std::make_shared<G>();
    startMinigame(game, library, clock, difficultyNormal);
    return game;
}

}  // namespace qfbench
