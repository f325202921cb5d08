// Parsing a library symbol into a display tree, reported per 1,000 nodes of the tree
// it yields: a generated full scene (plain pictures, text fields, buttons, clip and
// pixel masks, static and animated nested movies), and the demo showcase screen when
// the build's external assets are beside the working folder.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/anim/AnimationClock.h"
#include "platform/anim/Library.h"
#include "platform/anim/LibraryData.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/text/BitmapFont.h"
#include "utils/LibraryParser.h"

using nlohmann::json;
using namespace platform;
using namespace platform::anim;

namespace {

// Builds a synthetic library as JSON plus two pictures, or loads a zip, then times how long
// turning one of its movies into a display tree takes. Both benchmarks hand their library and a
// symbol name to one shared loop, which parses, counts the nodes and tears the tree down again on
// each pass. Each library is held in a function-level static, so building or loading it stays out
// of the timed loop.
json frame0(const std::string& ref, float x, float y) {
    return json::array({{{"index", 0}, {"duration", 1}, {"ref", ref}, {"loc", {x, y}}}});
}

// A scene the size of a big hidden-object location.
std::shared_ptr<Library> sceneLibrary() {
    json movies = json::array();
    // Nine layers: eight pictures one unit apart and a pixel mask named after the fourth, i_part3.
    // Each nested use of this movie repeats them all.
    json inner = json::array();
    for (int i = 0; i < 8; ++i) inner.push_back({{"name", "i_part" + std::to_string(i)}, {"keyframes", frame0("pic", float(i), 0)}});
    inner.push_back({{"name", "mask_pixel_i_part3"}, {"keyframes", frame0("pic", 0, 0)}});
    movies.push_back({{"id", "mc_static"}, {"layers", inner}});
    // Each layer holds two five-frame keyframes, 0 to 4 and 5 to 9, the second moved 10 to the
    // right, so the movie spans ten frames.
    json anim = json::array();
    for (int i = 0; i < 4; ++i)
        anim.push_back({{"name", "i_frame" + std::to_string(i)},
                        {"keyframes", json::array({{{"index", 0}, {"duration", 5}, {"ref", "pic"}},
                                                   {{"index", 5}, {"duration", 5}, {"ref", "pic"}, {"loc", {10, 0}}}})}});
    movies.push_back({{"id", "mc_anim"}, {"layers", anim}});
    // Two one-frame keyframes with different pictures; the button layers below refer to this
    // movie.
    movies.push_back({{"id", "mc_key"},
                      {"layers", json::array({{{"name", "state"},
                                               {"keyframes", json::array({{{"index", 0}, {"duration", 1}, {"ref", "pic"}},
                                                                          {{"index", 1}, {"duration", 1}, {"ref", "pic2"}}})}}})}});
    json layers = json::array();
    // Objects fill a grid of 40 columns and 10 rows, 30 apart: i = 45 lands at x = 150, y = 30.
    for (int i = 0; i < 400; ++i) {
        std::string n = "i_obj" + std::to_string(i);
        layers.push_back({{"name", n}, {"keyframes", frame0("pic", float(i % 40) * 30, float(i / 40) * 30)}});
        // The extras overlap by divisibility: 50 shadows, 16 masks and 10 pixel masks. Objects 0
        // and 200 get all three.
        if (i % 8 == 0) layers.push_back({{"name", n + "_shadow"}, {"keyframes", frame0("pic", 0, 0)}});
        if (i % 25 == 0) layers.push_back({{"name", "mask_" + n}, {"keyframes", frame0("pic", 0, 0)}});
        if (i % 40 == 0) layers.push_back({{"name", "mask_pixel_" + n}, {"keyframes", frame0("pic", 0, 0)}});
    }
    for (int i = 0; i < 30; ++i) layers.push_back({{"name", "i_txt_" + std::to_string(i)}, {"keyframes", frame0("pic", 0, 0)}});
    for (int i = 0; i < 10; ++i) layers.push_back({{"name", "i_btn_" + std::to_string(i)}, {"keyframes", frame0("mc_key", 0, 0)}});
    for (int i = 0; i < 30; ++i) layers.push_back({{"name", "mc_static" + std::to_string(i)}, {"keyframes", frame0("mc_static", 0, 0)}});
    for (int i = 0; i < 30; ++i) layers.push_back({{"name", "mc_anim" + std::to_string(i)}, {"keyframes", frame0("mc_anim", 0, 0)}});
    movies.push_back({{"id", "mc_graphics"}, {"layers", layers}});

    json desc = {{"frameRate", 30}, {"md5", ""}, {"movies", movies}, {"textureGroups", json::array()}};
    LibraryContent content;
    std::string error;
    parseLibraryData(desc.dump(), content.data, error);
    // One opaque white 16x8 atlas, four bytes a pixel; its left and right 8x8 halves become the
    // two pictures the keyframes refer to.
    auto atlas = Texture::fromPixels(16, 8, std::vector<std::uint8_t>(16 * 8 * 4, 255));
    content.images["pic"] = ImageSymbolData{Texture::fromRegion(atlas, Rect{0, 0, 8, 8}), Point{0, 0}};
    content.images["pic2"] = ImageSymbolData{Texture::fromRegion(atlas, Rect{8, 0, 8, 8}), Point{0, 0}};
    content.atlases.push_back(atlas);
    return Library::fromContent(std::move(content), "scene");
}

// Counts the object itself plus everything below it, so a container with three leaves gives 4 and
// a leaf gives 1.
int countNodes(const DisplayObject& o) {
    int n = 1;
    if (const DisplayObjectContainer* c = o.asContainer())
        for (const auto& child : c->children()) n += countNodes(*child);
    return n;
}

void parseBench(benchmark::State& state, const std::shared_ptr<Library>& library, const std::string& symbol) {
    FontRegistry::registerMiniFont();
    auto clock = std::make_shared<AnimationClock>();
    int nodes = 0;
    double parseSeconds = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        auto tree = LibraryParser::parseGraphicsMovie(library, nullptr, clock, symbol);
        // Summed by hand, and read before the pause, so the per-node figure leaves out counting,
        // disposal and the cost of pausing the timer.
        parseSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        nodes = countNodes(*tree);
        tree->dispose();
        // The clock is shared by all iterations, so it is purged after each tree is disposed of,
        // before the next parse uses it.
        clock->purge();
        state.ResumeTiming();
    }
    state.counters["nodes"] = nodes;
    // Guards both divisions. For example, 0.5 s over 10 iterations of a 2,000-node tree is 50 ms a
    // parse, or 25 ms per 1,000 nodes.
    if (state.iterations() > 0 && nodes > 0)
        state.counters["ms_per_1000_nodes"] = parseSeconds * 1e3 / double(state.iterations()) / nodes * 1000;
}

void BM_ParseGeneratedScene(benchmark::State& state) {
    // The library runs this function several times while settling the iteration count; the static
    // keeps the scene from being rebuilt.
    static auto library = sceneLibrary();
    parseBench(state, library, "mc_graphics");
}
BENCHMARK(BM_ParseGeneratedScene)->Unit(benchmark::kMillisecond);

void BM_ParseShowcaseScreen(benchmark::State& state) {
    const std::string path = "assets_external/showcase.zip";
    std::string error;
    // Evaluated on the first call only: a null result stays for the rest of the process, even if
    // the archive appears later.
    static auto library = std::filesystem::exists(path) ? Library::loadNow(path, 1, error) : nullptr;
    if (!library) {
        state.SkipWithError("run from the build folder: assets_external/showcase.zip is not here");
        // Skipping only marks the run, so the return is what keeps a null library from reaching
        // the parser setup.
        return;
    }
    parseBench(state, library, "mc_showcase");
}
BENCHMARK(BM_ParseShowcaseScreen)->Unit(benchmark::kMillisecond);

}  // namespace
