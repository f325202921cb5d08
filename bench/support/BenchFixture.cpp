/*
 * Gives the benchmarks one hidden window with a renderer, a way to draw a complete frame, and the
 * loading of demo libraries. The screen is made by whichever call needs it first and is then
 * shared, so a benchmark that wants its own thread count must ask for the screen before it draws.
 * Loading comes in two kinds, a direct one for setup and the background one that is itself
 * measured.
 */
#include "support/BenchFixture.h"

#include <epoxy/gl.h>

#include <cstdlib>
#include <filesystem>

#include "platform/display/Stage.h"
#include "platform/util/MainThread.h"
#include "platform/display/StageFit.h"

namespace qfbench {

HeadlessScreen& headlessScreen(const char* rasteriserThreads, bool overrideEnvironment) {
    static HeadlessScreen screen = [&] {
        // Both variables must be set before the application opens its window. The zero keeps a
        // video driver already named in the environment.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("LP_NUM_THREADS", rasteriserThreads, overrideEnvironment ? 1 : 0);
        HeadlessScreen s;
        platform::AppOptions o;
        o.headless = true;
        s.app = std::make_unique<platform::Application>(o);
        if (!s.app->open()) std::abort();
        s.renderer = std::make_unique<platform::Renderer>();
        return s;
    }();
    return screen;
}

void renderFrame(platform::Stage& stage) {
    static const platform::StageFit fit = platform::StageFit::compute(1366, 768);
    // Called with the defaults, which count only if no screen exists yet.
    headlessScreen().renderer->renderStage(stage, fit, 1366, 768);
    glFinish();
}

std::shared_ptr<platform::anim::Library> demoLibrary(const std::string& id, benchmark::State* state) {
    const std::string path = "assets_external/" + id + ".zip";
    std::string error;
    auto library = std::filesystem::exists(path) ? platform::anim::Library::loadNow(path, 1, error) : nullptr;
    if (!library && state) state->SkipWithError(("run from the build folder: " + path + " is not here").c_str());
    return library;
}

void timeLibraryLoadAndParse(benchmark::State& state, const std::vector<std::string>& ids) {
    if (ids.empty() || !std::filesystem::exists("assets_external/" + ids.front() + ".zip"))
        return state.SkipWithError("run from the build folder: the demo content is not here");
    auto clock = std::make_shared<platform::AnimationClock>();
    std::size_t i = 0;
    for (auto _ : state) {
        // The ids are taken in a circle: with three of them the rounds use 0, 1, 2, 0.
        const std::string path = std::filesystem::absolute("assets_external").string() + "/" + ids[i++ % ids.size()] + ".zip";
        std::shared_ptr<platform::anim::Library> library;
        bool failed = false;
        platform::anim::Library::load(
            path, 1, [&](std::shared_ptr<platform::anim::Library> l) { library = std::move(l); },
            [&](const std::string&) { failed = true; });
        // The main thread's queue has to be served here for the load to report back, and a failure
        // ends the wait too.
        platform::MainThread::pumpUntil([&] { return library || failed; });
        if (!library) return state.SkipWithError("the library did not load");
        auto art = LibraryParser::parseGraphicsMovie(library, nullptr, clock);
        benchmark::DoNotOptimize(art);
        state.PauseTiming();
        // The art goes before the library whose content it was parsed from.
        art.reset();
        clock->purge();
        library->dispose();
        state.ResumeTiming();
    }
}

}  // namespace qfbench
