// Loading a save whose lists are long: the time per record must stay the same
// from 10,000 to 100,000 records.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include <pugixml.hpp>

#include "CONFIG/Config.h"
#include "Core/ActionsDiary.h"
#include "Core/EngineVars.h"
#include "Core/GameCore.h"
#include "Core/GameMap.h"
#include "Core/GlobalVariables.h"
#include "Core/PlayerManager.h"
#include "Core/SubTitleSet.h"
#include "Tracer.h"

namespace {

// Built from this source file's path as the compiler was given it, so the fixture is found
// relative to the sources; a relative path there makes the result relative to the working
// directory.
std::string fixturePath() {
    std::string here = __FILE__;
    return here.substr(0, here.rfind('/')) + "/../../tests/game/fixtures/world/Config.xml";
}

// Resets the global state that outlives a GameCore, so that every core is built and loaded from
// the same starting point. The player is deliberately outside this: setUpGame adds it once and it
// stays active through all passes.
void freshWorld() {
    GameMap::partitialLoad = false;
    EngineVars::subtitlesInitialized = false;
    EngineVars::subtitlesSets = std::make_shared<ObjectList<std::shared_ptr<SubTitleSet>>>();
    EngineVars::particles.clear();
    // Assigns through the reference, so the singleton object stays where it is and only its
    // contents are replaced.
    GlobalVariables::instance() = GlobalVariables();
    ActionsDiary::resetForTests();
}

// Each of the three benchmarks calls this, at both sizes, but the static flag lets the body run
// once per process.
void setUpGame() {
    static bool done = false;
    if (done) return;
    done = true;
    Tracer::linesProduced = false;
    pugi::xml_document script;
    script.load_file(fixturePath().c_str());
    CONFIG::Config::setXml(script);
    PlayerManager::instance().resetForTests();
    auto player = std::make_shared<Player>();
    player->name = "Bench";
    PlayerManager::instance().addPlayer(player);
    player->setActive(true);
}

enum class Shape {
    ChapterEvents,      // saved events past the end of the script's list, each fired with one action
    SameIdEvents,       // every saved event names the script's first event, so each one is looked up by id
    DiaryRecords,       // visible diary records of chapters the map has not read
};

// The fixture game's own save with `count` records of the shape added.
void makeSave(pugi::xml_document& doc, Shape shape, int count) {
    freshWorld();
    // This core exists only to write the base save and is gone when the function returns, before
    // loadSave builds the cores it measures.
    GameCore core;
    auto chapter = core.gameMap->getChapterById("ch1");
    core.gameMap->setCurrentChapter(chapter);
    auto root = doc.append_child("data");
    root.append_attribute("savedScene") = "sc_hall";
    root.append_child("vars").append_attribute("scene") = "sc_hall";
    core.save(root);
    // The event shapes are appended to the chapter node that save has just written, so this lookup
    // has to come after it.
    auto chapterNode = root.child("chapter");
    // Needs a chapter with at least one event in the script. The id is kept as a copy for use in
    // the loop.
    const std::string firstId = chapter->events->getEvent(0)->id();
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        switch (shape) {
            case Shape::ChapterEvents:
            case Shape::SameIdEvents: {
                auto e = chapterNode.append_child("event");
                // For i = 7 this gives "ev_7" in one shape and the script's first id in the other.
                // The temporary string lives until the end of the statement, long enough for
                // pugixml to copy the text.
                e.append_attribute("id") = (shape == Shape::SameIdEvents ? firstId : "ev_" + n).c_str();
                e.append_attribute("key") = "false";
                e.append_attribute("fired") = "1";
                auto a = e.append_child("a");
                a.append_attribute("id") = ("a_" + n).c_str();
                a.append_attribute("type") = "show_message";
                a.append_attribute("p0") = "MSG";
                break;
            }
            case Shape::DiaryRecords:
                root.append_child("visibleDiaryRecord").append_attribute("id") = ("d_" + n).c_str();
                break;
        }
    }
}

// The save is built once, outside the timed loop, and the same document is loaded in every pass.
void loadSave(benchmark::State& state, Shape shape) {
    setUpGame();
    const int count = int(state.range(0));
    pugi::xml_document doc;
    makeSave(doc, shape, count);
    std::unique_ptr<GameCore> core;
    for (auto _ : state) {
        state.PauseTiming();
        // The old core is destroyed while the clock is paused and before the globals are replaced,
        // so its teardown is neither timed nor run against the next pass's state.
        core.reset();
        freshWorld();
        core = std::make_unique<GameCore>();
        state.ResumeTiming();
        benchmark::DoNotOptimize(core->load(doc));
    }
    core.reset();
    // Reports records per second, which makes the two sizes comparable: 10,000 records in 50 ms
    // and 100,000 in 500 ms both give 200,000 a second, while a lower rate at the larger size
    // means the cost per record grows.
    state.SetItemsProcessed(std::int64_t(state.iterations()) * count);
}

void BM_LoadSaveChapterEvents(benchmark::State& state) { loadSave(state, Shape::ChapterEvents); }
void BM_LoadSaveSameIdEvents(benchmark::State& state) { loadSave(state, Shape::SameIdEvents); }
void BM_LoadSaveDiaryRecords(benchmark::State& state) { loadSave(state, Shape::DiaryRecords); }

}  // namespace

BENCHMARK(BM_LoadSaveChapterEvents)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadSaveSameIdEvents)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadSaveDiaryRecords)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
