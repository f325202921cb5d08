// The shop on the demo content: a whole frame of the open shop at the peak of the buy
// particles with the unowned views glowing (clocks advanced and the stage rendered on the
// software rasteriser, 8 threads), and one dressing walk of the skin factory over a
// working place of the interface's screens holding ten skinnable places.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include <pugixml.hpp>

#include "Core/EngineVars.h"
#include "Core/GlobalVariables.h"
#include "Core/PlayerManager.h"
#include "Core/Shop.h"
#include "Core/SkinFactory.h"
#include "Tracer.h"
#include "UI/UIShopControl.h"
#include "platform/anim/Library.h"
#include "platform/assets/AssetStore.h"
#include "platform/display/Stage.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/text/BitmapFont.h"
#include "support/BenchFixture.h"
#include "utils/LibraryParser.h"

using namespace platform;

namespace {

struct ShopScene {
    std::shared_ptr<Stage> stage = std::make_shared<Stage>();
    std::shared_ptr<AnimationClock> ui = std::make_shared<AnimationClock>();
    std::shared_ptr<AssetStore> assets = std::make_shared<AssetStore>();
    std::shared_ptr<DisplayObjectContainer> screen;
    std::shared_ptr<DisplayObjectContainer> workingPlace = std::make_shared<DisplayObjectContainer>();
    bool ok = false;

    ShopScene() {
        qfbench::headlessScreen("8");
        EngineVars::interfaceLibrary = qfbench::demoLibrary("ui_ingame");
        if (!EngineVars::interfaceLibrary) return;
        assets->enqueue("app/config");
        assets->enqueue("app/particles");
        assets->loadQueue([](double) {});
        if (!assets->pumpUntilIdle()) return;
        LibraryParser::setApplicationAssets(assets);
        FontRegistry::registerMiniFont();
        FontRegistry::registerFont(BitmapFont::createMiniFont(), "Candara");
        Tracer::linesProduced = false;
        EngineVars::interfaceJuggler = ui;
        auto init = assets->getXml("Init");
        if (!init) return;
        Shop::instance().load(init->document_element());
        auto player = std::make_shared<Player>();
        player->variables.setVarValue("VAR_GL_COLLECT_HAVE", "40");
        PlayerManager::instance().addPlayer(player);
        player->setActive(true);
        screen = LibraryParser::parseGraphicsMovie(EngineVars::interfaceLibrary, nullptr, ui, "mc_collectibles_shop");
        UIShopControl::instance()->initialize(screen);
        screen->setVisible(false);

        // The working place: the interface's screens, ten skinnable places among them.
        for (const char* symbol : {"mc_ingame_ui", "text_informer", "mc_options_window", "mc_dialogue_ui",
                                   "mc_achievements_ui", "mc_universal_alert", "mc_player_select"})
            workingPlace->addChild(LibraryParser::parseGraphicsMovie(EngineVars::interfaceLibrary, nullptr, ui, symbol));
        for (int i = 0; i < 8; ++i) {
            auto holder = std::make_shared<DisplayObjectContainer>();
            auto place = std::make_shared<DisplayObjectContainer>();
            place->setName("i_mc_skinnable_bench_" + std::to_string(i));
            holder->addChild(place);
            workingPlace->getChildAt(i % workingPlace->numChildren())->asContainer()->addChild(holder);
        }
        workingPlace->addChild(screen);
        stage->addChild(workingPlace);
        ok = true;
    }
    // The shop lives on after this scene: let its glow and particles go while the GL
    // context is still there.
    ~ShopScene() {
        UIShopControl::instance()->resetForTests();
        PlayerManager::instance().resetForTests();
        EngineVars::interfaceLibrary.reset();
        EngineVars::interfaceJuggler.reset();
    }
};

ShopScene& scene() {
    static ShopScene s;
    return s;
}

// The open shop with 40 paws (three chip stacks), the hat just bought and its particles
// kept at their fullest, the other four articles glowing.
void BM_ShopFrameAtBuyParticlePeak(benchmark::State& state) {
    ShopScene& s = scene();
    if (!s.ok) return state.SkipWithError("run from the build folder: the demo content is not here");
    for (auto& child : s.workingPlace->children()) child->setVisible(child == s.screen);
    auto& shop = *UIShopControl::instance();
    shop.show();
    s.ui->advanceTime(0.6);
    if (!shop.getItemById("cat_hat")->isOwn) {
        shop.windowShow(shop.getItemById("cat_hat"));
        shop.handleClickBuy();
        shop.windowHide();
    }
    if (!shop.particles()) return state.SkipWithError("no buy particles");
    shop.particles()->start();  // emitting without end keeps the pool at its fullest
    for (int i = 0; i < 60; ++i) s.ui->advanceTime(0.016);
    qfbench::renderFrame(*s.stage);
    for (auto _ : state) {
        s.ui->advanceTime(0.016);
        s.stage->advanceTime(0.016);
        qfbench::renderFrame(*s.stage);
    }
    state.counters["particles"] = double(shop.particles()->numParticles());
    state.counters["draw_calls"] = qfbench::headlessScreen().renderer->drawCalls();
    shop.particles()->stop(true);
}
BENCHMARK(BM_ShopFrameAtBuyParticlePeak)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// One walk of the skin factory: a fresh dressed face for each of the ten places.
void BM_ApplySkinTenPlaces(benchmark::State& state) {
    ShopScene& s = scene();
    if (!s.ok) return state.SkipWithError("run from the build folder: the demo content is not here");
    auto& shop = *UIShopControl::instance();
    if (shop.visible()) shop.hide();
    SkinFactory::instance()->applySkin(s.workingPlace);
    for (auto _ : state) SkinFactory::instance()->applySkin(s.workingPlace);
}
BENCHMARK(BM_ApplySkinTenPlaces)->Unit(benchmark::kMicrosecond);

}  // namespace
