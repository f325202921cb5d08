// The scene view: the build of a view against the parse of the same symbol (a
// generated 300-item scene and the busiest demo scene, in one run), the unload of
// the busiest demo view, and 200 eyes and 200 floating pieces per frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include "CONFIG/Config.h"
#include "Core/ActionsDiary.h"
#include "Core/Chapter.h"
#include "Core/EngineVars.h"
#include "Core/GameMap.h"
#include "Core/HOScene.h"
#include "Core/SubTitleSet.h"
#include "Interactive/EyeMovingControllerInt.h"
#include "Interactive/InteractiveObjectFloat.h"
#include "Tracer.h"
#include "UI/SceneMovie.h"
#include "platform/anim/AnimationClock.h"
#include "platform/anim/Library.h"
#include "platform/anim/LibraryData.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Quad.h"
#include "platform/text/BitmapFont.h"
#include "utils/LibraryParser.h"

using nlohmann::json;
using namespace platform;
using namespace platform::anim;

namespace {

using Clock = std::chrono::steady_clock;
// Seconds as a double; the callers add these up and scale by 1e3 only when they report
// milliseconds.
double since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// Keyframes for a layer that never changes: a single one at index 0, lasting one frame, that
// places ref at (x, y).
json frame0(const std::string& ref, float x, float y) {
    return json::array({{{"index", 0}, {"duration", 1}, {"ref", ref}, {"loc", {x, y}}}});
}

// 300 items over their art: clickable items, hidden objects with shadows, areas,
// background loops, and movies no item names.
std::shared_ptr<Library> generatedLibrary() {
    // The description is built as JSON and put through parseLibraryData, so the content has the
    // same form as one read from text. Layers refer to movies by id, and the movies refer to the
    // image "pic".
    json movies = json::array();
    movies.push_back({{"id", "mc_item"}, {"layers", json::array({{{"name", "face"}, {"keyframes", frame0("pic", 0, 0)}}})}});
    json loop = json::array();
    // Six one-frame keyframes, each a pixel further right, so that mc_loop has real movement where
    // mc_item has one still frame.
    for (int f = 0; f < 6; ++f) loop.push_back({{"index", f}, {"duration", 1}, {"ref", "pic"}, {"loc", {float(f), 0}}});
    movies.push_back({{"id", "mc_loop"}, {"layers", json::array({{{"name", "face"}, {"keyframes", loop}}})}});
    json layers = json::array();
    for (int i = 0; i < 300; ++i) {
        const std::string n = "obj" + std::to_string(i);
        // A grid of 30 columns and, by integer division, 10 rows: item 31 lands at x 40, y 60.
        const float x = float(i % 30) * 40, y = float(i / 30) * 60;
        // The 100 indices with i % 3 == 1 are the ones generatedScene makes hidden objects, so
        // each of those gets a shadow layer, pushed just before its own. Change the two conditions
        // together.
        if (i % 3 == 1) layers.push_back({{"name", n + "_shadow"}, {"keyframes", frame0("mc_item", x + 2, y + 2)}});
        layers.push_back({{"name", n}, {"keyframes", frame0(i % 15 == 0 ? "mc_loop" : "mc_item", x, y)}});
    }
    // Names that match no item of generatedScene, set in a row at y 700, below the grid's last row
    // at 540.
    for (int i = 0; i < 30; ++i)
        layers.push_back({{"name", "decor" + std::to_string(i)}, {"keyframes", frame0("mc_item", float(i) * 40, 700)}});
    movies.push_back({{"id", "mc_graphics"}, {"layers", layers}});
    json desc = {{"frameRate", 30}, {"md5", ""}, {"movies", movies}, {"textureGroups", json::array()}};
    LibraryContent content;
    std::string error;
    parseLibraryData(desc.dump(), content.data, error);
    // The description lists no texture groups, so the art is supplied by hand: an opaque white 8x8
    // atlas, four bytes a pixel, with "pic" covering the whole of it.
    auto atlas = Texture::fromPixels(8, 8, std::vector<std::uint8_t>(8 * 8 * 4, 255));
    content.images["pic"] = ImageSymbolData{Texture::fromRegion(atlas, Rect{0, 0, 8, 8}), Point{0, 0}};
    content.atlases.push_back(atlas);
    return Library::fromContent(std::move(content), "generated");
}

// The model that goes with generatedLibrary: item ids repeat the layer names obj0 to obj299, and
// the tests on i must stay in step with those used there. Each call returns a new scene, which
// buildBench relies on.
ScenePtr generatedScene() {
    auto scene = std::make_shared<HOScene>();
    scene->setId("sc_generated");
    scene->type = "hiddenobject";
    for (int i = 0; i < 300; ++i) {
        auto item = std::make_shared<SceneItem>("obj" + std::to_string(i));
        item->instance = item->id();
        // The first match wins, so the order matters: 105 is a background animation although it
        // divides by 7, 7 is a hidden object because 7 % 3 is 1, and 14 is an active area.
        item->type = i % 15 == 0  ? "background_animation"
                     : i % 3 == 1 ? "hiddenobject"
                     : i % 7 == 0 ? "active_area"
                                  : "clickable_item";
        item->kind = "kind" + std::to_string(i % 12);
        item->difficulty_norm = i % 2 == 0;
        item->x = i % 5 == 0 ? 10 : -1;
        scene->addItem(item);
    }
    return scene;
}

// Puts fresh clocks and quiet debug flags into the globals. There is no restoring on destruction,
// so the settings last until something else replaces them. Create it before any view or controller
// is initialized.
struct Clocks {
    Clocks() {
        EngineVars::sceneJuggler = scene;
        EngineVars::interfaceJuggler = ui;
        InteractiveAbstractClass::mainJuggler = main;
        Tracer::linesProduced = false;
        LibraryParser::FOR_DEBUG = false;
    }
    // Member initializers run before the constructor's body, so the clocks already exist when the
    // body hands them out, though they are declared below it.
    std::shared_ptr<AnimationClock> scene = std::make_shared<AnimationClock>();
    std::shared_ptr<AnimationClock> ui = std::make_shared<AnimationClock>();
    std::shared_ptr<AnimationClock> main = std::make_shared<AnimationClock>();
};

// Parse and build timed apart in every iteration; the scene model is made afresh
// outside the timing, as the build appends items to it.
void buildBench(benchmark::State& state, const std::shared_ptr<Library>& library,
                const std::function<ScenePtr()>& makeScene) {
    FontRegistry::registerMiniFont();
    Clocks clocks;
    double parse = 0, build = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ScenePtr scene = makeScene();
        state.ResumeTiming();
        // The two counters cover only the parse and initialize(). The framework's own time also
        // takes in making the view, setting its movie and scene, and releasing the locals at the
        // end of the iteration, so compare the counters rather than that total.
        auto t0 = Clock::now();
        auto tree = LibraryParser::parseGraphicsMovie(library, nullptr, clocks.scene, "");
        parse += since(t0);
        auto view = std::make_shared<SceneMovie>();
        view->setMovie(tree);
        view->setScene(scene);
        auto t1 = Clock::now();
        view->initialize();
        build += since(t1);
        state.PauseTiming();
        view->unload();
        state.ResumeTiming();
    }
    const double n = double(state.iterations());
    // Means per iteration: 0.5 s of parsing over 100 iterations reports 5 ms. The guards avoid
    // dividing by zero when no iteration ran or no parse time was measured.
    if (n > 0) {
        state.counters["parse_ms"] = parse * 1e3 / n;
        state.counters["build_ms"] = build * 1e3 / n;
        state.counters["build_per_parse"] = parse > 0 ? build / parse : 0;
    }
}

void BM_BuildGeneratedScene(benchmark::State& state) {
    // The framework may call this function several times while it settles the iteration count; the
    // static keeps the library from being generated again each time.
    static auto library = generatedLibrary();
    buildBench(state, library, generatedScene);
}
BENCHMARK(BM_BuildGeneratedScene)->Unit(benchmark::kMillisecond);

// The demo game script's scene of that id, read afresh.
ScenePtr demoScene(const std::string& id) {
    // The script is read from disk once, by a path relative to the working folder, while the game
    // objects below are rebuilt on every call. A failed load is remembered too, and gives null
    // each time.
    static pugi::xml_document doc;
    static bool loaded = doc.load_file("app/config/Config.xml");
    if (!loaded) return nullptr;
    CONFIG::Config::setXml(doc);
    ActionsDiary::resetForTests();
    EngineVars::subtitlesSets = std::make_shared<ObjectList<std::shared_ptr<SubTitleSet>>>();
    // The map is local and goes away on return; the shared pointer keeps the found scene alive. An
    // id that no chapter has gives null.
    GameMap map;
    for (const auto& c : map.chapters)
        if (auto s = c->getSceneById(id)) return s;
    return nullptr;
}

// Null when the archive is not in the working folder, which the benchmarks turn into a skip.
std::shared_ptr<Library> demoLibrary(const std::string& name) {
    const std::string path = "assets_external/" + name + ".zip";
    std::string error;
    return std::filesystem::exists(path) ? Library::loadNow(path, 1, error) : nullptr;
}

void BM_BuildBusiestDemoScene(benchmark::State& state) {
    static auto library = demoLibrary("sc_library");
    // Checks the archive and the script's scene before any timing. SkipWithError does not leave
    // the function, hence the return.
    if (!library || !demoScene("sc_library")) {
        state.SkipWithError("run from the build folder: the demo content is not here");
        return;
    }
    buildBench(state, library, [] { return demoScene("sc_library"); });
}
BENCHMARK(BM_BuildBusiestDemoScene)->Unit(benchmark::kMillisecond);

void BM_UnloadBusiestDemoView(benchmark::State& state) {
    static auto library = demoLibrary("sc_library");
    if (!library || !demoScene("sc_library")) {
        state.SkipWithError("run from the build folder: the demo content is not here");
        return;
    }
    FontRegistry::registerMiniFont();
    Clocks clocks;
    double worst = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto view = std::make_shared<SceneMovie>();
        view->setMovie(LibraryParser::parseGraphicsMovie(library, nullptr, clocks.scene, ""));
        view->setScene(demoScene("sc_library"));
        view->initialize();
        // Gives the view's movie a parent, so that the unload is measured on a tree attached to a
        // container.
        auto holder = std::make_shared<Sprite>();
        holder->addChild(view->movie());
        state.ResumeTiming();
        auto t = Clock::now();
        view->unload();
        // Keeps the slowest single unload, which the framework's mean would hide.
        worst = std::max(worst, since(t));
    }
    state.counters["worst_ms"] = worst * 1e3;
}
BENCHMARK(BM_UnloadBusiestDemoView)->Unit(benchmark::kMillisecond);

// 200 eyes and 200 floating pieces, one frame of each per iteration.
void BM_EyesAndFloatsFrame(benchmark::State& state) {
    // Must come before the controllers, since it sets the main clock that the loop advances.
    Clocks clocks;
    auto place = std::make_shared<Sprite>();
    auto anchor = std::make_shared<Sprite>();
    // The anchor is a sibling of the eyes, not their parent: the controller is handed only this
    // object, and the eyes sit beside it under the same container.
    anchor->setName("eyes");
    place->addChild(anchor);
    for (int i = 0; i < 200; ++i) {
        auto eye = std::make_shared<Quad>(6, 6);
        eye->setName("eye" + std::to_string(i) + "_movingeyeclip__rad5");
        eye->setPosition(float(i % 20) * 30, float(i / 20) * 30);
        place->addChild(eye);
    }
    auto floats = std::make_shared<Sprite>();
    for (int i = 0; i < 200; ++i) {
        auto piece = std::make_shared<Quad>(10, 10);
        piece->setPosition(float(i % 20) * 30, float(i / 20) * 30);
        floats->addChild(piece);
    }
    EyeMovingControllerInt eyes;
    // The pointer is converted to the base DisplayObject type first, so the Value is made from
    // that type and not from a Sprite pointer.
    eyes.initialize(qx::Value(std::shared_ptr<DisplayObject>(anchor)), false);
    InteractiveObjectFloat floating;
    floating.initialize(qx::Value(std::shared_ptr<DisplayObject>(floats)), false);
    for (auto _ : state) {
        // The eyes are stepped by a direct call, the floating pieces by moving the main clock on a
        // sixtieth of a second.
        eyes.onFrame();
        clocks.main->advanceTime(1.0 / 60);
    }
    // Reported so that a run shows how many objects the controllers really took up, 200 of each
    // being placed. Read before destructor() is called on them.
    state.counters["eyes"] = double(eyes.eyes().size());
    state.counters["pieces"] = double(floating.pieces().size());
    // Ordinary methods despite the name, called while the clocks and the display objects still
    // exist; the C++ destructors run later, at the end of the scope.
    eyes.destructor();
    floating.destructor();
}
BENCHMARK(BM_EyesAndFloatsFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
