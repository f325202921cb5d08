// Saves and mini-games: a game save of the demo game and of a generated 30-chapter
// world against the world's part and the file write alone; the play button's load to
// the scene shown against that scene's load alone; a mini-game's opening against
// loading and parsing its library alone (the 0.5 s covers left out). Run from the
// build folder (the demo content is there).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include <pugixml.hpp>

#include "CONFIG/Config.h"
#include "Constants.h"
#include "Core/ActionsDiary.h"
#include "Core/EngineVars.h"
#include "Core/ExternalUtils.h"
#include "Core/GameCore.h"
#include "Core/GlobalVariables.h"
#include "Core/Locker.h"
#include "Core/Player.h"
#include "Core/PlayerManager.h"
#include "Interactive/InteractiveAbstractClass.h"
#include "MainController.h"
#include "UI/ISceneMovie.h"
#include "mg/MinigameAbstract.h"
#include "platform/anim/Library.h"
#include "platform/display/Stage.h"
#include "platform/text/BitmapFont.h"
#include "platform/util/MainThread.h"
#include "utils/LibraryParser.h"
#include "support/BenchFixture.h"
#include "support/DemoGame.h"

using namespace platform;

namespace {

bool demoHere() { return std::filesystem::exists("assets_external/sc_hall.zip"); }

// The demo script, or the same with its chapter repeated until there are `chapters`.
void repeatChapter(pugi::xml_document& doc, int chapters) {
    doc.load_file("app/config/Config.xml");
    auto root = doc.child("xml");
    auto first = root.child("chapter");
    for (int i = 2; i <= chapters; ++i) {
        auto copy = root.append_copy(first);
        copy.attribute("id").set_value(("ch" + std::to_string(i)).c_str());
    }
}

struct Game : qfbench::DemoGame {
    std::shared_ptr<Player> player = std::make_shared<Player>();
    std::filesystem::path folder = std::filesystem::temp_directory_path() / "qf_saves_bench";

    explicit Game(int chapters = 1) {
        repeatChapter(doc, chapters);
        useScript();
        std::filesystem::remove_all(folder);
        ExternalUtils::setSaveFolder(folder.string());
        player->name = "Bench";
        player->filename = "benchgame0";
        PlayerManager::instance().resetForTests();
        PlayerManager::instance().addPlayer(player);
        player->setActive(true);
        openHall([&] {
            // Every chapter read, as in a game far along.
            for (int i = 2; i <= chapters; ++i) mc->gameCore->gameMap->loadFromXMLAndConfigure("ch" + std::to_string(i));
        });
        settle();
    }
    ~Game() {
        close();
        PlayerManager::instance().resetForTests();
        std::filesystem::remove_all(folder);
    }
    // After the request: the cover's fade untimed, then the hall's load up to its
    // showing; the settling after it untimed again.
    void showHallTimed(benchmark::State& state) {
        state.PauseTiming();
        mc->interfaceJuggler->advanceTime(0.49);
        state.ResumeTiming();
        mc->interfaceJuggler->advanceTime(0.02);
        waitFor("sc_hall");
        state.PauseTiming();
        settle();
        state.ResumeTiming();
    }
};

void saveGame(benchmark::State& state, int chapters) {
    if (!demoHere()) return state.SkipWithError("run from the build folder: the demo content is not here");
    Game g(chapters);
    for (auto _ : state) g.mc->saveGame();
}

// The world's part and the atomic write, with the controller's root made as a save makes it.
void worldSaveAndWrite(benchmark::State& state, int chapters) {
    if (!demoHere()) return state.SkipWithError("run from the build folder: the demo content is not here");
    Game g(chapters);
    for (auto _ : state) {
        pugi::xml_document doc;
        auto root = doc.append_child("data");
        root.append_attribute("savedScene").set_value(g.mc->savedScene.c_str());
        root.append_child("vars").append_attribute("scene").set_value("sc_hall");
        g.mc->gameCore->save(root);
        benchmark::DoNotOptimize(ExternalUtils::save(doc, g.player->filename + ".xml"));
    }
}

void BM_SaveGameDemo(benchmark::State& state) { saveGame(state, 1); }
void BM_WorldSaveAndWriteDemo(benchmark::State& state) { worldSaveAndWrite(state, 1); }
void BM_SaveGame30Chapters(benchmark::State& state) { saveGame(state, 30); }
void BM_WorldSaveAndWrite30Chapters(benchmark::State& state) { worldSaveAndWrite(state, 30); }
BENCHMARK(BM_SaveGameDemo)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_WorldSaveAndWriteDemo)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_SaveGame30Chapters)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_WorldSaveAndWrite30Chapters)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The play button on the save of the hall: read, restore, the hall built and shown.
void BM_PlayButtonToSceneShown(benchmark::State& state) {
    if (!demoHere()) return state.SkipWithError("run from the build folder: the demo content is not here");
    Game g;
    g.mc->saveGame();
    for (auto _ : state) {
        auto press = std::make_shared<Action>("action_start_game_pressed");
        g.mc->doProcessAction(press);
        g.showHallTimed(state);
    }
}
BENCHMARK(BM_PlayButtonToSceneShown)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same scene's load alone, from "load_scene" in another scene.
void BM_HallLoadAlone(benchmark::State& state) {
    if (!demoHere()) return state.SkipWithError("run from the build folder: the demo content is not here");
    Game g;
    for (auto _ : state) {
        state.PauseTiming();
        g.mc->processLoadScene("sc_tower");
        g.mc->interfaceJuggler->advanceTime(0.51);
        g.waitFor("sc_tower");
        g.settle();
        state.ResumeTiming();
        g.mc->processLoadScene("sc_hall");
        g.showHallTimed(state);
    }
}
BENCHMARK(BM_HallLoadAlone)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The hall's load as it opens the chapter (a new game's first scene, its save included).
void BM_HallLoadOpeningTheChapter(benchmark::State& state) {
    if (!demoHere()) return state.SkipWithError("run from the build folder: the demo content is not here");
    Game g;
    for (auto _ : state) {
        g.mc->openChapter("ch1", "sc_hall");
        g.showHallTimed(state);
    }
}
BENCHMARK(BM_HallLoadOpeningTheChapter)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// "open_minigame" to the game built and shown; the close is not timed.
void BM_MinigameOpening(benchmark::State& state) {
    if (!demoHere()) return state.SkipWithError("run from the build folder: the demo content is not here");
    Game g;
    for (auto _ : state) {
        g.mc->processOpenMinigameAction("mg_books");
        state.PauseTiming();
        g.mc->interfaceJuggler->advanceTime(0.49);
        state.ResumeTiming();
        g.mc->interfaceJuggler->advanceTime(0.02);
        MainThread::pumpUntil([&] { return g.mc->currentGame() != nullptr; });
        state.PauseTiming();
        g.mc->closeMinigame(false);
        g.mc->interfaceJuggler->advanceTime(0.01);
        g.settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MinigameOpening)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_MinigameLibraryLoadAndParseAlone(benchmark::State& state) { qfbench::timeLibraryLoadAndParse(state, {"mg_books"}); }
BENCHMARK(BM_MinigameLibraryLoadAndParseAlone)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
