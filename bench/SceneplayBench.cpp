// Scene play: one tap on a generated scene of 300 direct children (the scan down to
// the bottom-most item and its click), the drawer's question whether a usable item lies
// under the dragged icon on the same scene, and a frame of the hall during a drag with
// the held item's particle trail on the software renderer. Run from the build folder
// for the last one (the demo content is there).
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>


#include "Core/EngineVars.h"
#include "MainController.h"
#include "UI/SceneMovie.h"
#include "UI/UIInventoryItem.h"
#include "platform/anim/Library.h"
#include "platform/assets/AssetStore.h"
#include "platform/display/Quad.h"
#include "platform/display/Stage.h"
#include "platform/input/TouchEvent.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "utils/LibraryParser.h"
#include "support/BenchFixture.h"
#include "support/DemoGame.h"

using namespace platform;

namespace {

// 300 items, each its own 40 x 40 picture, spread over the stage; the first (the
// bottom-most child) at (10, 10), which nothing above it covers.
struct Generated {
    std::shared_ptr<Stage> stage = std::make_shared<Stage>();
    std::shared_ptr<AnimationClock> clock = std::make_shared<AnimationClock>();
    std::shared_ptr<DisplayObjectContainer> root = std::make_shared<DisplayObjectContainer>();
    std::shared_ptr<SceneMovie> view = std::make_shared<SceneMovie>();

    Generated() {
        EngineVars::sceneJuggler = clock;
        EngineVars::interfaceJuggler = clock;
        auto scene = std::make_shared<Scene>();
        scene->type = "quest";
        for (int i = 0; i < 300; ++i) {
            auto item = std::make_shared<SceneItem>("it_" + std::to_string(i));
            item->type = "clickable_item";
            item->instance = item->id();
            auto ev = std::make_shared<GameEvent>("on_interact");
            ev->conditions.add("key");
            item->events->addEvent(ev);
            scene->addItem(item);
            auto art = std::make_shared<Sprite>();
            art->setName(item->id());
            art->addChild(std::make_shared<Quad>(40, 40, 0x808080));
            art->setPosition(i == 0 ? 10.0f : 60.0f + float((i * 53) % 1250), i == 0 ? 10.0f : 60.0f + float((i * 31) % 650));
            root->addChild(art);
        }
        stage->addChild(root);
        view->setMovie(root);
        view->setScene(scene);
        view->initialize();
    }
    ~Generated() {
        view->unload();
        EngineVars::inventoryItemInHand.reset();
        EngineVars::sceneJuggler.reset();
        EngineVars::interfaceJuggler.reset();
    }
    void send(TouchPhase phase, Point p) {
        Touch t;
        t.phase = phase;
        t.globalX = p.x;
        t.globalY = p.y;
        t.target = root;
        TouchEvent e({t});
        view->handleSceneTouch(e);
    }
};

void BM_TapOnTheBottomItemOf300(benchmark::State& state) {
    Generated g;
    for (auto _ : state) {
        g.send(TouchPhase::BEGAN, {30, 30});
        g.send(TouchPhase::ENDED, {30, 30});
        state.PauseTiming();
        g.clock->purge();  // the click's "on_click" waits on the scene clock
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TapOnTheBottomItemOf300)->Unit(benchmark::kMicrosecond);

void BM_ItemUnderTheDraggedIconOf300(benchmark::State& state) {
    Generated g;
    auto held = std::make_shared<UIInventoryItem>();
    held->item = std::make_shared<SceneItem>("key");
    held->inhandIcon = std::make_shared<Sprite>();
    held->inhandIcon->setPosition(30, 30);
    held->state = UIInventoryItem::UI_INVENTORY_ITEM_STATE_MOVING;
    EngineVars::inventoryItemInHand = held;
    bool found = false;
    for (auto _ : state) benchmark::DoNotOptimize(found = g.view->hasItemUnderInventory());
    if (!found) state.SkipWithError("the bottom item was not under the icon");
}
BENCHMARK(BM_ItemUnderTheDraggedIconOf300)->Unit(benchmark::kMicrosecond);

// The hall with the HUD art over it; the key's picture dragged back and forth over the
// chest, its particles on while the chest would take it, as the drawer does on each move.
void BM_HallFrameDuringADragWithTheTrail(benchmark::State& state) {
    if (!std::filesystem::exists("assets_external/sc_hall.zip"))
        return state.SkipWithError("run from the build folder: the demo content is not here");
    // The run's one window, with eight rasteriser threads unless the environment says otherwise.
    Renderer& renderer = *qfbench::headlessScreen().renderer;
    qfbench::DemoGame game;
    game.start();
    auto& stage = game.stage;
    auto& place = game.place;
    auto& mc = game.mc;
    auto view = std::dynamic_pointer_cast<SceneMovie>(mc->currentSceneMovie());
    std::string error;
    auto ifc = anim::Library::loadNow("assets_external/ui_ingame.zip", 1, error);
    if (!ifc || !view) return state.SkipWithError("no interface library or no hall");
    EngineVars::interfaceLibrary = ifc;
    if (ifc->hasSymbol("mc_ingame_ui"))
        place->addChild(LibraryParser::parseGraphicsMovie(ifc, nullptr, mc->interfaceJuggler, "mc_ingame_ui"));
    auto assets = std::make_shared<AssetStore>();
    assets->enqueue("app/particles");
    assets->loadQueue(nullptr);
    assets->pumpUntilIdle();
    auto settings = assets->getXml("particle_inv");
    auto texture = ifc->isImageSymbol("particle_inv") ? ifc->getImageTexture("particle_inv") : nullptr;
    auto trail = settings && texture ? ParticleSystem::fromXml(settings.get(), texture) : nullptr;
    if (!trail) return state.SkipWithError("no particle_inv settings or picture");
    auto held = std::make_shared<UIInventoryItem>();
    held->item = mc->currentChapter->getItemById("key_floor");
    held->inhandIcon = ifc->createDisplay(ifc->hasSymbol("key_floor_hand") ? "key_floor_hand" : "key_floor");
    held->setParticles(trail);
    held->state = UIInventoryItem::UI_INVENTORY_ITEM_STATE_MOVING;
    EngineVars::inventoryItemInHand = held;
    stage->addChild(trail);
    stage->addChild(held->inhandIcon);
    mc->interfaceJuggler->add(trail);
    // 0: the same drag with the trail kept off, for comparison.
    const bool withTrail = state.range(0) != 0;
    double t = 0;
    int framesOn = 0, frames = 0;
    auto move = [&] {
        t += 1.0 / 60;
        const float x = 705 + 70 * float(std::sin(t * 2)), y = 600;
        held->inhandIcon->setPosition(x, y);
        trail->setEmitterPosition(x, y);
        if (view->hasItemUnderInventory() && withTrail) {
            if (!trail->isEmitting()) trail->start();
            ++framesOn;
        } else {
            trail->stop();
        }
        ++frames;
    };
    for (int i = 0; i < 30; ++i) {
        move();
        stage->advanceTime(1.0 / 60);
    }
    qfbench::renderFrame(*stage);
    for (auto _ : state) {
        move();
        stage->advanceTime(1.0 / 60);
        qfbench::renderFrame(*stage);
    }
    state.counters["trail_on_share"] = frames ? double(framesOn) / frames : 0;
    state.counters["draw_calls"] = renderer.drawCalls();
    EngineVars::inventoryItemInHand.reset();
    EngineVars::interfaceLibrary.reset();
    game.close();
}
BENCHMARK(BM_HallFrameDuringADragWithTheTrail)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
