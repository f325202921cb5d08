// A cutscene frame and the diary's opening frame on the software rasteriser.
// Cutscene: the demo tower cutscene (1366x768 at 25 pictures a second) streamed on frame
// time into the interface frame with its subtitle line: the frame's clocks, the stream's
// step and the render, split into frames that upload a new picture and frames that do not
// (their difference is the main thread's cost of the upload).
// Diary: the diary open at the tower's page with its thumbnails, turned, zoomed and faded
// as in the middle of its opening spin, rendered.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <numbers>
#include <string>

#include "Constants.h"
#include "Core/Diary.h"
#include "Core/DiaryItem.h"
#include "Core/EngineVars.h"
#include "Core/SubTitleSet.h"
#include "Core/SubtitleItem.h"
#include "Tracer.h"
#include "UI/UIDiary.h"
#include "UI/VideoPlayer.h"
#include "platform/anim/Library.h"
#include "platform/display/Stage.h"
#include "platform/render/Renderer.h"
#include "platform/text/BitmapFont.h"
#include "platform/util/MainThread.h"
#include "platform/util/RealTime.h"
#include "platform/video/VideoStream.h"
#include "support/BenchFixture.h"

using namespace platform;

namespace {

struct Screens {
    Renderer* renderer = nullptr;
    std::shared_ptr<Stage> stage = std::make_shared<Stage>();
    std::shared_ptr<AnimationClock> ui = std::make_shared<AnimationClock>();
    bool ok = false;

    Screens() {
        // One window for the whole run, shared with the other benchmarks.
        renderer = qfbench::headlessScreen().renderer.get();
        if (!std::filesystem::exists("assets_external/video/tower_fall.flv")) return;
        std::string error;
        EngineVars::interfaceLibrary = anim::Library::loadNow("assets_external/ui_ingame.zip", 1, error);
        if (!EngineVars::interfaceLibrary) return;
        FontRegistry::registerMiniFont();
        FontRegistry::registerFont(BitmapFont::createMiniFont(), "Candara");
        FontRegistry::registerFont(BitmapFont::createMiniFont(), "Diary");
        Tracer::linesProduced = false;
        EngineVars::interfaceJuggler = ui;
        Constants::EXTERNAL_STORAGE_URL = (std::filesystem::current_path() / "assets_external").string() + "/";
        ok = true;
    }
    void render() {
        static const StageFit fit = StageFit::compute(1366, 768);
        renderer->renderStage(*stage, fit, 1366, 768);
        glFinish();
    }
};

Screens& screens() {
    static Screens s;
    return s;
}

double msSince(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

void BM_CutsceneFrame(benchmark::State& state) {
    Screens& s = screens();
    if (!s.ok) return state.SkipWithError("run from the build folder: the demo content is not here");
    RealTime::useFixedStep(true);
    auto set = std::make_shared<SubTitleSet>();
    auto line = std::make_shared<SubtitleItem>();
    line->text = "The old tower groaned in the wind.";
    line->startFrame = 0;
    line->endFrame = 100;
    set->params = {line};
    auto player = std::make_shared<VideoPlayer>();
    player->playVideo("tower_fall.flv", set, "mc_video_frame_default");
    s.stage->addChild(player);
    player->tick(1);
    double newMs = 0, sameMs = 0, stepMs = 0;
    long newFrames = 0, sameFrames = 0;
    for (auto _ : state) {
        auto stream = player->stream();
        if (stream->time() > 4.5) stream->seek(0);  // around again before the end
        const int before = stream->picturesShown();
        auto t0 = std::chrono::steady_clock::now();
        MainThread::drain();
        auto t1 = std::chrono::steady_clock::now();
        s.stage->advanceTime(1.0 / 60);  // the picture's step: the new picture into its texture
        stepMs += msSince(t1);
        s.ui->advanceTime(1.0 / 60);
        s.render();  // the texture goes to the rasteriser here when it changed
        const double ms = msSince(t0);
        if (stream->picturesShown() != before) {
            newMs += ms;
            ++newFrames;
        } else {
            sameMs += ms;
            ++sameFrames;
        }
    }
    if (newFrames) state.counters["new_picture_ms"] = newMs / double(newFrames);
    if (sameFrames) state.counters["same_picture_ms"] = sameMs / double(sameFrames);
    if (newFrames && sameFrames) state.counters["upload_ms"] = newMs / double(newFrames) - sameMs / double(sameFrames);
    state.counters["stream_step_ms"] = stepMs / double(std::max<long>(1, newFrames + sameFrames));
    player->removeFromParent(true);
    RealTime::useFixedStep(false);
}
BENCHMARK(BM_CutsceneFrame)->Unit(benchmark::kMillisecond)->Iterations(600)->UseRealTime();

void BM_DiaryOpeningFrame(benchmark::State& state) {
    Screens& s = screens();
    if (!s.ok) return state.SkipWithError("run from the build folder: the demo content is not here");
    static pugi::xml_document doc;
    doc.load_file("app/config/DiaryStructure.xml");
    auto world = std::make_shared<Diary>();
    for (const char* id : {"d_key", "d_half1", "d_library", "d_tower"}) {
        auto record = std::make_shared<DiaryItem>(id);
        record->visible = true;
        world->addItem(record);
    }
    auto diary = std::make_shared<UIDiary>();
    diary->initWithDiary(world);
    auto structure = std::make_shared<pugi::xml_document>();
    structure->reset(doc);
    diary->useStructure(structure);
    s.stage->addChild(diary);
    diary->showHideDiaryRecord("d_tower", true);
    diary->show();
    if (!MainThread::pumpUntil([&] { return diary->library() != nullptr; }, std::chrono::seconds(20)))
        return state.SkipWithError("the diary library did not load");
    for (int i = 0; i < 70; ++i) s.ui->advanceTime(1.0 / 60);  // opened; now pose it as mid-spin
    int frame = 0;
    for (auto _ : state) {
        const double r = 0.25 + 0.5 * double(frame++ % 30) / 30.0;
        diary->setRotation(std::numbers::pi * (1 + r));
        diary->setScale(float(r));
        diary->setAlpha(float(r));
        s.ui->advanceTime(1.0 / 60);
        s.render();
    }
    state.counters["draw_calls"] = s.renderer->drawCalls();
    diary->removeFromParent();
    Diary::currentPage = Diary::lastPage = 0;
}
BENCHMARK(BM_DiaryOpeningFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

}  // namespace
