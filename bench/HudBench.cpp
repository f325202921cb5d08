// The HUD on the demo content: a hidden-object list redraw of 8 kinds, a drawer layout
// of 24 items, and a whole frame of the library scene under the HUD with an 8-kind list
// and a drawer of 12 items (clocks advanced and the stage rendered).
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <pugixml.hpp>

#include "CONFIG/Config.h"
#include "Core/ActionsDiary.h"
#include "Core/Chapter.h"
#include "Core/EngineVars.h"
#include "Core/GameMap.h"
#include "Core/HOScene.h"
#include "Core/SubTitleSet.h"
#include "Interactive/InteractiveAbstractClass.h"
#include "Tracer.h"
#include "UI/SceneMovie.h"
#include "UI/UIIngame.h"
#include "platform/anim/Library.h"
#include "platform/display/Stage.h"
#include "platform/render/Renderer.h"
#include "platform/text/BitmapFont.h"
#include "utils/LibraryParser.h"
#include "support/BenchFixture.h"

using namespace platform;
using platform::anim::Library;

namespace {

// The stage, clocks and HUD shared by the benchmarks below. The constructor returns early when
// some content is missing and leaves ok false, so each benchmark has to test ok before it touches
// hud or view, which may still be null.
struct Hud {
    // Not owned: the renderer belongs to the shared headless screen.
    Renderer* renderer = nullptr;
    std::shared_ptr<Stage> stage = std::make_shared<Stage>();
    std::shared_ptr<AnimationClock> ui = std::make_shared<AnimationClock>();
    std::shared_ptr<AnimationClock> sceneClock = std::make_shared<AnimationClock>();
    std::shared_ptr<AnimationClock> main = std::make_shared<AnimationClock>();
    std::shared_ptr<UIIngame> hud;
    std::shared_ptr<HOScene> list8 = std::make_shared<HOScene>();
    std::shared_ptr<SceneMovie> view;
    std::shared_ptr<Library> sceneLibrary;
    bool ok = false;

    Hud() {
        // One window for the whole run, shared with the other benchmarks.
        renderer = qfbench::headlessScreen().renderer.get();
        std::string error;
        // The path is relative, so the content is found only when the working directory is the
        // build folder.
        if (!std::filesystem::exists("assets_external/ui_ingame.zip")) return;
        EngineVars::interfaceLibrary = Library::loadNow("assets_external/ui_ingame.zip", 1, error);
        sceneLibrary = Library::loadNow("assets_external/sc_library.zip", 1, error);
        if (!EngineVars::interfaceLibrary || !sceneLibrary) return;
        FontRegistry::registerMiniFont();
        FontRegistry::registerFont(BitmapFont::createMiniFont(), "Candara");
        Tracer::linesProduced = false;
        // The clocks are published before the scene and the HUD are built, so that code reading
        // these statics during the build finds them set. The benchmarks advance ui and sceneClock,
        // but not main.
        EngineVars::interfaceJuggler = ui;
        EngineVars::sceneJuggler = sceneClock;
        InteractiveAbstractClass::mainJuggler = main;
        // The scene view under the HUD.
        static pugi::xml_document doc;
        if (!doc.load_file("app/config/Config.xml")) return;
        // The document is static, so it outlives this constructor together with any nodes still
        // referred to.
        CONFIG::Config::setXml(doc);
        ActionsDiary::resetForTests();
        EngineVars::subtitlesSets = std::make_shared<ObjectList<std::shared_ptr<SubTitleSet>>>();
        // The map is a local and goes when the constructor ends; the scene found in it is passed
        // on to the view.
        GameMap map;
        ScenePtr library;
        for (const auto& c : map.chapters)
            if (auto s = c->getSceneById("sc_library")) library = s;
        if (!library) return;
        view = std::make_shared<SceneMovie>();
        view->setMovie(LibraryParser::parseGraphicsMovie(sceneLibrary, nullptr, sceneClock, ""));
        view->setScene(library);
        view->initialize();
        stage->addChild(view->movie());
        auto root = LibraryParser::parseGraphicsMovie(EngineVars::interfaceLibrary, nullptr, ui, "mc_ingame_ui");
        // Added after the scene's movie, so it is drawn above it.
        stage->addChild(root);
        hud = std::make_shared<UIIngame>();
        hud->initialize(root);
        // Eight kinds of three objects each.
        list8->type = "hiddenobject";
        // This makes 8 * 3 = 24 items, from o0_0 to o7_2, with three sharing each of kind0 to
        // kind7. They all have the same name key, so it is the kind that tells the groups apart.
        for (int k = 0; k < 8; ++k)
            for (int i = 0; i < 3; ++i) {
                auto it = std::make_shared<SceneItem>("o" + std::to_string(k) + "_" + std::to_string(i));
                it->kind = "kind" + std::to_string(k);
                it->name = "HO_ITEM_KEY";
                it->difficulty_norm = false;
                it->type = "hiddenobject";
                list8->addItem(it);
            }
        ok = true;
    }
    // Empties the drawer first, so the count is exactly n whatever an earlier benchmark put in.
    // The four ids repeat in turn: 24 items hold each id six times, and item 5 is an "amulet".
    void fill(int n) {
        hud->inventory().clear();
        const char* ids[] = {"key", "amulet", "amulet_half", "amulet_other"};
        for (int i = 0; i < n; ++i) hud->inventory().addItem(std::make_shared<SceneItem>(ids[i % 4]), false);
    }
};

// Built on first use, so a run that filters these benchmarks out does not load the content. Later
// calls get the same object with the HUD as the previous benchmark left it, which is why each sets
// up the contents it needs.
Hud& hud() {
    static Hud h;
    return h;
}

struct ListView : ISceneMovie {
    ScenePtr s;
    ScenePtr scene() const override { return s; }
    std::shared_ptr<DisplayObject> getChildByName(const std::string&) const override { return nullptr; }
    void doGlint() override {}
    void glowAll() override {}
    void playAnimation(const std::string&) override {}
    void tweenFade(const std::string&, double, double, bool) override {}
    void tween(const std::string&, double, const std::string&, const std::string&, const std::string&) override {}
    void showHide(const std::string&, bool) override {}
    void activateDeactivate(const std::string&, bool) override {}
    void handleSceneTouch(TouchEvent&) override {}
    void doIntercation(Point) override {}
};

void BM_HOListRedraw8Kinds(benchmark::State& state) {
    Hud& h = hud();
    if (!h.ok) return state.SkipWithError("run from the build folder: the demo content is not here");
    auto view = std::make_shared<ListView>();
    view->s = h.list8;
    h.hud->setState(UIIngame::UI_INGAME_STATE_HO);
    h.hud->hoMenu().draw(view);  // the entries are made once per scene
    for (auto _ : state) h.hud->hoMenu().draw(view);
}
BENCHMARK(BM_HOListRedraw8Kinds)->Unit(benchmark::kMicrosecond);

void BM_DrawerLayout24Items(benchmark::State& state) {
    Hud& h = hud();
    if (!h.ok) return state.SkipWithError("run from the build folder: the demo content is not here");
    // Filled once outside the loop, so an iteration is the layout of the same 24 items and not
    // their creation.
    h.fill(24);
    for (auto _ : state) h.hud->inventory().redraw();
}
BENCHMARK(BM_DrawerLayout24Items)->Unit(benchmark::kMicrosecond);

// The library scene, the HUD in its hidden-object state with 8 kinds listed and a drawer
// of 12 items: the clocks of one 16 ms frame and the render on the software rasteriser.
void BM_LibraryFrameWithHud(benchmark::State& state) {
    Hud& h = hud();
    if (!h.ok) return state.SkipWithError("run from the build folder: the demo content is not here");
    h.hud->setState(UIIngame::UI_INGAME_STATE_QUEST);
    h.fill(12);
    h.hud->inventory().redraw();
    h.hud->inventory().show();  // the drawer drawn too, over the list
    auto view = std::make_shared<ListView>();
    view->s = h.list8;
    h.hud->setState(UIIngame::UI_INGAME_STATE_HO);
    h.hud->hoMenu().draw(view);
    // Asked for again after the change of state, so that the drawer is up in the timed frames
    // whatever that change did to it.
    h.hud->inventory().show();
    StageFit fit = StageFit::compute(1366, 768);
    // One frame is drawn before timing starts, so that work done only on a first draw does not
    // land in the first iteration.
    h.renderer->renderStage(*h.stage, fit, 1366, 768);
    glFinish();
    for (auto _ : state) {
        // The clocks move before the render, so each picture shows the state of its own step.
        h.sceneClock->advanceTime(0.016);
        h.ui->advanceTime(0.016);
        h.stage->advanceTime(0.016);
        h.renderer->renderStage(*h.stage, fit, 1366, 768);
        // Waits until the drawing is really done. Without it the commands could still be queued
        // when the iteration ends, and their cost would fall into a later one.
        glFinish();
    }
    state.counters["draw_calls"] = h.renderer->drawCalls();
}
BENCHMARK(BM_LibraryFrameWithHud)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
