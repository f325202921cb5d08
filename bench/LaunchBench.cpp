// From launch to the main menu: the interface build against parsing the same symbols
// alone, and the whole start on the demo content with every wait skipped, with the
// longest single main-thread step of it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "Constants.h"
#include "Core/EngineVars.h"
#include "Core/ExternalUtils.h"
#include "Core/PlayerManager.h"
#include "Core/SoundManager.h"
#include "Interactive/InteractiveAbstractClass.h"
#include "Main.h"
#include "MainController.h"
#include "Root.h"
#include "UI/IUIMain.h"
#include "UI/UICheat.h"
#include "UI/UIMain.h"
#include "UI/VideoPlayer.h"
#include "platform/anim/Library.h"
#include "platform/anim/Movie.h"
#include "platform/assets/AssetStore.h"
#include "platform/display/Stage.h"
#include "platform/util/Log.h"
#include "platform/util/MainThread.h"
#include "utils/FontManager.h"
#include "utils/LibraryParser.h"

using namespace platform;
using Clock = std::chrono::steady_clock;

namespace {

// Starts from the running program's own path, so the content is found from any working directory;
// the link exists on Linux only, and read_symlink throws if it cannot be read. A program at
// /x/build/bench gives "/x/build/", and the closing slash lets callers append names directly.
std::string buildFolder() { return std::filesystem::read_symlink("/proc/self/exe").parent_path().string() + "/"; }

// Loaded once, on the first call, and shared by the two benchmarks that need it, so neither
// includes the loading in its figure.
std::shared_ptr<anim::Library> interfaceLibrary() {
    static std::shared_ptr<anim::Library> library = [] {
        std::string error;
        return anim::Library::loadNow(buildFolder() + "assets_external/ui_ingame.zip", 1, error);
    }();
    return library;
}

// The order matters: the worker has to finish before its results can be waiting for the main
// thread. It is one round only, so background work started by the drained callbacks is not waited
// for.
void settle() {
    BackgroundWorker::shared().waitIdle();
    MainThread::drain();
}

// Times onIfcLoaded alone. Each iteration gets a new stage and controller, made and torn down
// while the timer is paused, and the statics the build fills are reset for the next one.
void BM_InterfaceBuild(benchmark::State& state) {
    // Log lines to stderr would be counted as build time, so they are off until the benchmark
    // ends.
    Log::setStderr(false);
    Constants::EXTERNAL_STORAGE_URL = buildFolder() + "assets_external/";
    ExternalUtils::setSaveFolder(buildFolder() + "bench_save/");
    auto library = interfaceLibrary();
    for (auto _ : state) {
        state.PauseTiming();
        auto stage = std::make_shared<Stage>();
        InteractiveAbstractClass::mainJuggler = stage->clock();
        auto place = std::make_shared<DisplayObjectContainer>();
        stage->addChild(place);
        auto mc = std::make_unique<MainController>();
        mc->setWorkingPlace(place);
        state.ResumeTiming();
        mc->onIfcLoaded(library);
        state.PauseTiming();
        settle();  // the menu library's load, started by the build
        // Comes after settle, so that the results of the load are delivered while the controller
        // still exists.
        mc.reset();
        UICheat::btnShow.reset();
        PlayerManager::instance().resetForTests();
        state.ResumeTiming();
    }
    InteractiveAbstractClass::mainJuggler.reset();
    Log::setStderr(true);
}
BENCHMARK(BM_InterfaceBuild)->Unit(benchmark::kMillisecond);

// The symbols the build parses, parsed alone on a clock of their own.
void BM_ParseInterfaceSymbolsAlone(benchmark::State& state) {
    Log::setStderr(false);
    auto library = interfaceLibrary();
    // This list is kept by hand. A symbol added to the build has to be added here as well, or the
    // two figures no longer cover the same parsing.
    const char* containers[] = {"mc_ingame_ui",       "text_informer",           "mc_dialogue_ui",
                                "i_hint_msg_mc",      "mc_universal_alert",      "mc_universal_alert_text",
                                "ui_message",         "mc_options_window",       "mc_achievements_ui",
                                "mc_collectibles_shop",    "mc_cat_face_and_cloth"};
    const char* movies[] = {"mc_splash_screen_quobos", "mc_loading_scr"};
    for (auto _ : state) {
        auto clock = std::make_shared<AnimationClock>();
        std::vector<std::shared_ptr<DisplayObject>> built;
        for (const char* s : containers) built.push_back(LibraryParser::parseGraphicsMovie(library, nullptr, clock, s));
        for (const char* s : movies) {
            auto m = library->createMovie(s);
            LibraryParser::parseMovie(m, clock, true);
            built.push_back(m);
        }
        benchmark::DoNotOptimize(built.data());
        // Disposing is within the timed part, whereas the interface build pauses the timer for its
        // teardown; bear this in mind when comparing the two.
        for (auto& b : built) b->dispose();
    }
    Log::setStderr(true);
}
BENCHMARK(BM_ParseInterfaceSymbolsAlone)->Unit(benchmark::kMillisecond);

// Root.start to the visible main menu; the splash picture's 5 s, the studio movie and the
// intro are skipped as soon as each is up. "stall_ms" is the longest single step.
void BM_LaunchToVisibleMenu(benchmark::State& state) {
    Log::setStderr(false);
    FontManager::defineLocale({"en"});
    const std::string app = buildFolder() + "app/";
    Constants::EXTERNAL_STORAGE_URL = buildFolder() + "assets_external/";
    ExternalUtils::setSaveFolder(buildFolder() + "bench_save/");
    double longest = 0;
    for (auto _ : state) {
        auto stage = std::make_shared<Stage>();
        InteractiveAbstractClass::mainJuggler = stage->clock();
        MainController* mc = nullptr;
        // Root calls this when it wants its controller and owns the result. The raw pointer kept
        // aside lets the benchmark reach the controller, and it is null until that call, hence the
        // checks of mc below.
        auto root = std::make_shared<Root>(app, [&mc] {
            auto c = std::make_unique<MainController>();
            mc = c.get();
            return c;
        });
        stage->addChild(root);
        auto assets = std::make_shared<AssetStore>();
        for (const auto& e : Main::startupQueue(app)) assets->enqueue(e);
        root->start(assets);
        // One frame of the start. The wait for the worker comes before the clock is read, so
        // longest holds main-thread work only, and loads are finished before the stage's time
        // moves on.
        auto step = [&] {
            BackgroundWorker::shared().waitIdle();
            const auto t0 = Clock::now();
            MainThread::drain();
            stage->advanceTime(0.016);
            longest = std::max(longest, std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        };
        // Tests before each step, so nothing runs if the condition already holds. It gives up
        // after 2,000 steps, 2,000 * 0.016 = 32 s of stage time, without reporting it, so the code
        // after each call checks again what it needs.
        auto until = [&](const std::function<bool()>& done) {
            for (int i = 0; i < 2000 && !done(); ++i) step();
        };
        until([&] { return mc && mc->splash1; });
        if (mc) mc->completeTween2();
        until([&] { return mc && mc->mcSplash; });
        if (mc && mc->mcSplash) mc->handleSplashLastFrameReached();
        // The player is told that its video has ended, which takes the same route as a film played
        // to its end.
        if (mc && mc->videoplayer) {
            Event end(VideoPlayer::ON_VIDEO_END);
            mc->videoplayer->dispatchEvent(end);
        }
        until([&] {
            // The cast gives null while uiMain is empty or is some other kind of menu, so the wait
            // goes on until a UIMain is both visible and built.
            auto* menu = mc ? dynamic_cast<UIMain*>(mc->uiMain.get()) : nullptr;
            return menu && menu->visible() && menu->built();
        });
        state.PauseTiming();
        // Root owned the controller, so mc must not be used from here on.
        root.reset();
        stage.reset();
        // These statics would carry one start over into the next: the next iteration has to find
        // no library, sounds, player or button left.
        Root::resetForTests();
        UICheat::btnShow.reset();
        LibraryParser::stuffLibrary.reset();
        LibraryParser::setApplicationAssets(nullptr);
        EngineVars::interfaceLibrary.reset();
        SoundManager::instance().resetForTests();
        PlayerManager::instance().resetForTests();
        settle();
        state.ResumeTiming();
    }
    // The longest step of all iterations together, not a mean, so one slow start decides it.
    state.counters["stall_ms"] = longest;
    InteractiveAbstractClass::mainJuggler.reset();
    Log::setStderr(true);
}
BENCHMARK(BM_LaunchToVisibleMenu)->Unit(benchmark::kMillisecond);

}  // namespace
