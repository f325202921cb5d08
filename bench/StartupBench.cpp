// Start-up on the demo application folder, from Root.start to the controller's
// initializeUIIngame, and its parts: the queue, the flower and the font library.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "Constants.h"
#include "Interactive/InteractiveAbstractClass.h"
#include "Main.h"
#include "MainController.h"
#include "Root.h"
#include "platform/anim/Library.h"
#include "platform/assets/AssetStore.h"
#include "platform/display/Stage.h"
#include "platform/util/Log.h"
#include "platform/util/MainThread.h"
#include "utils/FontManager.h"

using namespace platform;

namespace {

// The path comes from the running binary's own link, so the result doesn't depend on the working
// directory. The trailing slash matters because callers append file names directly, as in
// appFolder() + "flower.zip".
std::string appFolder() {
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "app").string() + "/";
}

// Alternates between letting the background worker go idle and draining the main-thread queue,
// because finishing one can give the other new work. There is no time limit: a condition that
// never turns true keeps this looping. Without a stage no display time passes, which suits waits
// that depend on loading alone.
void pumpUntil(const std::function<bool()>& done, Stage* stage = nullptr) {
    while (!done()) {
        BackgroundWorker::shared().waitIdle();
        MainThread::drain();
        // The scripted 0.05 s pause passes in one step of stage time.
        if (stage) stage->advanceTime(0.05);
    }
}

void BM_StartupRootToController(benchmark::State& state) {
    Log::setStderr(false);
    FontManager::defineLocale({"en"});
    for (auto _ : state) {
        bool done = false;
        auto stage = std::make_shared<Stage>();
        // The static juggler is set before Root is built and let go at the end of the pass, so
        // each pass starts on the clock of its own new stage.
        InteractiveAbstractClass::mainJuggler = stage->clock();
        // Root goes on with the controller in the same step, to its initializeUIIngame.
        auto root = std::make_shared<Root>(appFolder(), [&done] {
            done = true;
            return std::make_unique<MainController>();
        });
        stage->addChild(root);
        auto assets = std::make_shared<AssetStore>();
        for (const auto& e : Main::startupQueue(appFolder())) assets->enqueue(e);
        root->start(assets);
        pumpUntil([&] { return done; }, stage.get());
        // Root's static state is cleared inside the loop so that the next pass makes a full start
        // again; this clean-up is part of the measured time.
        Root::resetForTests();
        InteractiveAbstractClass::mainJuggler.reset();
    }
    Log::setStderr(true);
}
BENCHMARK(BM_StartupRootToController)->Unit(benchmark::kMillisecond);

void BM_StartupQueueOnly(benchmark::State& state) {
    Log::setStderr(false);
    FontManager::defineLocale({"en"});
    for (auto _ : state) {
        AssetStore assets;
        for (const auto& e : Main::startupQueue(appFolder())) assets.enqueue(e);
        bool done = false;
        // The flag latches: once a ratio of exactly 1.0 has been reported, later calls can't clear
        // it. No stage is handed to the pump here, since nothing but the queue is being waited
        // for.
        assets.loadQueue([&](double r) { done = done || r == 1.0; });
        pumpUntil([&] { return done; });
    }
    Log::setStderr(true);
}
BENCHMARK(BM_StartupQueueOnly)->Unit(benchmark::kMillisecond);

// The file name is relative to the application folder and is bound by each registration below. The
// library goes out of scope at the end of every pass, so letting go of it is timed along with the
// load.
void BM_StartupLibrary(benchmark::State& state, const char* file) {
    for (auto _ : state) {
        std::string error;
        auto lib = anim::Library::loadNow(appFolder() + file, 1.0f, error);
        benchmark::DoNotOptimize(lib);
    }
}
BENCHMARK_CAPTURE(BM_StartupLibrary, flower, "flower.zip")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StartupLibrary, fonts, "locale/fonts.zip")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StartupLibrary, korean_fonts, "locale/ko/fonts.zip")->Unit(benchmark::kMillisecond);

}  // namespace
