// Two mini-game frames against the 16.7 ms frame: the chemistry box's step with 15
// balls (105 pairs), and the books screen (the shelf under both screen-blended movies)
// drawn on the software rasteriser. Run from the build folder, where the libraries of
// assets_external/ are; LP_NUM_THREADS=8 gives the rasteriser its eight threads.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>

#include "mg/MG_mg_books.h"
#include "mg/MG_mg_chemistry.h"
#include "mg/chemistry/Element.h"
#include "platform/anim/AnimationClock.h"
#include "platform/anim/Library.h"
#include "platform/display/Stage.h"
#include "platform/events/Event.h"
#include "qx/QXMath.h"
#include "support/BenchFixture.h"

namespace {

// Callers hold the game by reference, but startMinigame() wants shared ownership, so the pointer
// is fetched from the object. The game must already be owned by a shared_ptr.
template <class G>
void start(G& game, const std::shared_ptr<platform::anim::Library>& lib,
           const std::shared_ptr<platform::AnimationClock>& clock, bool normal) {
    qfbench::startMinigame(game.template sharedSelfAs<G>(), lib, clock, normal);
}

struct Chemistry : MG_mg_chemistry {
    // The cast is unchecked: T has to be the real type of the object, as it is where start()
    // passes its own deduced type.
    template <class T>
    std::shared_ptr<T> sharedSelfAs() { return std::static_pointer_cast<T>(sharedSelf()); }
    // The reagent held in a corner, shrunk so that the box keeps its balls.
    void holdInCorner() {
        playerElem->setActive(true);
        playerElem->setSize(2);
        // Written straight into the game's touch fields, so no touch event has to be sent during
        // the measurement.
        touchMovePt = {195, 102};
        diffPt = {0, 0};
    }
    std::size_t balls() const { return elements.size(); }
};

struct Books : MG_mg_books {
    template <class T>
    std::shared_ptr<T> sharedSelfAs() { return std::static_pointer_cast<T>(sharedSelf()); }
};

void BM_ChemistryFrameStep15Balls(benchmark::State& state) {
    auto lib = qfbench::demoLibrary("mg_chemistry");
    if (!lib) return state.SkipWithError("assets_external/mg_chemistry.zip is not here: run from the build folder");
    qx::QXMath::seed(7);
    auto clock = std::make_shared<platform::AnimationClock>();
    auto game = std::make_shared<Chemistry>();
    start(*game, lib, clock, true);
    // Lets 0.11 s of game time pass before the reagent is held, so that work of the start due by
    // then does not fall into the first measured step.
    clock->advanceTime(0.11);
    game->holdInCorner();
    double slowest = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        game->handleFrame();
        slowest = std::max(slowest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    // Read after the loop, so it shows whether the box still holds its balls. With 15 of them the
    // pairs are 15 * 14 / 2 = 105.
    state.counters["balls"] = double(game->balls());
    state.counters["slowest_ms"] = slowest;
    state.counters["frame_ms"] = 1000.0 / 60;
    // The clock is emptied before the game is torn down, so that no tween or delayed call left on
    // it runs on a destroyed game.
    clock->purge();
    game->destructor();
}

// Each measured frame is a clock step, the enter-frame event and the drawing, in that order. The
// event is sent by hand because the stage itself is not advanced here.
void BM_BooksFrameSoftwareRenderer(benchmark::State& state) {
    qfbench::headlessScreen();
    auto lib = qfbench::demoLibrary("mg_books");
    if (!lib) return state.SkipWithError("assets_external/mg_books.zip is not here: run from the build folder");
    qx::QXMath::seed(7);
    auto clock = std::make_shared<platform::AnimationClock>();
    auto stage = std::make_shared<platform::Stage>();
    auto game = std::make_shared<Books>();
    start(*game, lib, clock, true);
    stage->addChild(game);
    clock->advanceTime(2);  // set up and shuffled
    // An untimed first drawing, so that one-time work of the renderer stays out of the slowest
    // frame.
    qfbench::renderFrame(*stage);
    double slowest = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        clock->advanceTime(1.0 / 60);
        platform::EnterFrameEvent e(1.0 / 60);
        game->dispatchEvent(e);
        qfbench::renderFrame(*stage);
        slowest = std::max(slowest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    state.counters["slowest_ms"] = slowest;
    state.counters["frame_ms"] = 1000.0 / 60;
    // Read back from the environment because headlessScreen() without arguments leaves a value
    // that is already set. Zero means that the variable is not set or is not a number.
    const char* threads = std::getenv("LP_NUM_THREADS");
    state.counters["rasteriser_threads"] = threads ? std::atof(threads) : 0;
    clock->purge();
    game->destructor();
    game->removeFromParent(true);
}

}  // namespace

// The minimum times let the slowest value come from many frames instead of a handful.
BENCHMARK(BM_ChemistryFrameStep15Balls)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_BooksFrameSoftwareRenderer)->Unit(benchmark::kMillisecond)->MinTime(2.0);
