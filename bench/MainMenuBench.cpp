// The main menu's arrival: from the load of "ui_mainmenu.zip" being asked for to the
// built menu with the profile window listing five rows. "stall_ms" is the longest
// single main-thread step (a drain of the posted work plus a frame's advance); the
// decoding runs on the background worker and is not counted; the atlas upload is.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "AnimationManager.h"
#include "Constants.h"
#include "Core/EngineVars.h"
#include "Core/ExternalUtils.h"
#include "Core/Player.h"
#include "Core/PlayerManager.h"
#include "UI/UIMain.h"
#include "UI/UIPlayers.h"
#include "platform/anim/Library.h"
#include "platform/assets/AssetStore.h"
#include "platform/display/Stage.h"
#include "platform/text/BitmapFont.h"
#include "platform/util/Log.h"
#include "platform/util/MainThread.h"
#include "support/BenchFixture.h"
#include "utils/LibraryParser.h"

using namespace platform;
using Clock = std::chrono::steady_clock;

namespace {

std::string buildFolder() { return std::filesystem::read_symlink("/proc/self/exe").parent_path().string() + "/"; }

struct MenuSetup {
    std::shared_ptr<AssetStore> assets = std::make_shared<AssetStore>();
    std::shared_ptr<AnimationClock> clock = std::make_shared<AnimationClock>();
    bool ok = false;
    MenuSetup() {
        // The run's GL context, so that the atlases go to the GPU on the main thread as in the game.
        qfbench::headlessScreen();
        std::string error;
        EngineVars::interfaceLibrary =
            anim::Library::loadNow(buildFolder() + "assets_external/ui_ingame.zip", 1, error);
        if (!EngineVars::interfaceLibrary) return;
        assets->enqueue(buildFolder() + "app/config");
        assets->loadQueue([](double) {});
        if (!assets->pumpUntilIdle()) return;
        LibraryParser::setApplicationAssets(assets);
        FontRegistry::registerMiniFont();
        FontRegistry::registerFont(BitmapFont::createMiniFont(), "Candara");
        EngineVars::interfaceJuggler = clock;
        Constants::EXTERNAL_STORAGE_URL = buildFolder() + "assets_external/";
        ExternalUtils::setSaveFolder(buildFolder() + "bench_save/");
        PlayerManager::instance().resetForTests();
        for (int i = 0; i < 5; ++i) {
            auto p = std::make_shared<Player>();
            p->name = "PLAYER " + std::to_string(i + 1);
            PlayerManager::instance().addPlayer(p);
        }
        PlayerManager::instance().getPlayer(4)->setActive(true);
        ok = true;
    }
};

void BM_MainMenuArrivalToRows(benchmark::State& state) {
    Log::setStderr(false);
    static MenuSetup setup;
    if (!setup.ok) return state.SkipWithError("run from the build folder: the demo content is not here");
    double longest = 0;
    for (auto _ : state) {
        auto stage = std::make_shared<Stage>();
        auto menu = std::make_shared<UIMain>();
        stage->addChild(menu);
        menu->show();
        for (int i = 0; i < 5000 && !menu->built(); ++i) {
            BackgroundWorker::shared().waitIdle();
            const auto t0 = Clock::now();
            MainThread::drain();
            if (menu->built()) {
                auto players = std::static_pointer_cast<UIPlayers>(menu->playersWindow());
                players->show();
            }
            setup.clock->advanceTime(0.016);
            stage->advanceTime(0.016);
            longest = std::max(longest, std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        }
        state.PauseTiming();
        menu->hide();
        stage.reset();
        state.ResumeTiming();
    }
    state.counters["stall_ms"] = longest;
    Log::setStderr(true);
}
BENCHMARK(BM_MainMenuArrivalToRows)->Unit(benchmark::kMillisecond);

}  // namespace
