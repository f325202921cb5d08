// Whole frames of two mini-games on the software rasteriser (run with LP_NUM_THREADS=8):
// the dagger with a ball rolling and its tail full at 400 sparks, and the doctor with a
// shadowed organ held while the glowing transplant flash plays. Each iteration is one
// game step, one clock step and one rendered frame waited for, against 16.7 ms.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "Constants.h"
#include "mg/MG_mg_dagger.h"
#include "mg/MG_mg_doctor.h"
#include "mg/dagger/Ball.h"
#include "mg/docbag/Organ.h"
#include "platform/anim/Library.h"
#include "platform/anim/Movie.h"
#include "platform/app/Application.h"
#include "platform/display/Stage.h"
#include "platform/input/TouchEvent.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "utils/LibraryParser.h"

using namespace platform;

namespace {

struct Screen {
    std::unique_ptr<Application> app;
    std::unique_ptr<Renderer> renderer;
};

Screen& screen() {
    static Screen s = [] {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("LP_NUM_THREADS", "8", 0);
        Screen sc;
        AppOptions o;
        o.headless = true;
        sc.app = std::make_unique<Application>(o);
        if (!sc.app->open()) std::abort();
        sc.renderer = std::make_unique<Renderer>();
        return sc;
    }();
    return s;
}

template <class G>
std::shared_ptr<G> openGame(const std::string& id, const std::shared_ptr<AnimationClock>& clock, benchmark::State& state) {
    const std::string path = "assets_external/" + id + ".zip";
    std::string error;
    auto library = std::filesystem::exists(path) ? anim::Library::loadNow(path, 1, error) : nullptr;
    if (!library) {
        state.SkipWithError(("run from the build folder: " + path + " is not here").c_str());
        return nullptr;
    }
    Constants::EXTERNAL_STORAGE_URL = "no-such-folder/";
    auto game = std::make_shared<G>();
    game->setJugglerParent(clock);
    game->library = library;
    LibraryParser::parseGraphicsMovie(library, game, clock);
    game->setDifficulty(true);
    clock->advanceTime(0.02);
    return game;
}

void measure(benchmark::State& state, Stage& stage, const std::function<void()>& step) {
    Screen& s = screen();
    const StageFit fit = StageFit::compute(1366, 768);
    step();
    s.renderer->renderStage(stage, fit, 1366, 768);
    glFinish();
    for (auto _ : state) {
        step();
        s.renderer->renderStage(stage, fit, 1366, 768);
        glFinish();
    }
    state.counters["frame_budget_ms"] = 1000.0 / 60;
}

struct Dagger : MG_mg_dagger {
    using MG_mg_dagger::isClickable;
};

void BM_DaggerFrameRollingWithFullTail(benchmark::State& state) {
    screen();
    auto clock = std::make_shared<AnimationClock>();
    auto game = openGame<Dagger>("mg_dagger", clock, state);
    if (!game) return;
    auto stage = std::make_shared<Stage>();
    stage->addChild(game);
    // A roll back and forth along the board, the tail already full.
    auto ball = game->pearls[0];
    auto lay = [&] {
        game->currentPearl = ball;
        game->currentPixelPath.clear();
        for (int i = 0; i < 700; ++i) game->currentPixelPath.push_back({float(320 + i), 300});
        game->indexPath = 0;
        game->currentBallSpeed = MG_mg_dagger::BALL_SPEED;
    };
    lay();
    game->tailPS->start();
    game->tailPS->populate(400);
    double particles = 0;
    long frames = 0;
    measure(state, *stage, [&] {
        if (game->indexPath + 30 >= int(game->currentPixelPath.size())) lay();
        game->handleFrame();
        clock->advanceTime(1.0 / 60);
        particles += game->tailPS->numParticles();
        ++frames;
    });
    state.counters["particles"] = frames ? particles / double(frames) : 0;
    game->currentPixelPath.clear();
    game->destructor();
    stage->removeChild(game.get(), true);
}
BENCHMARK(BM_DaggerFrameRollingWithFullTail)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_DoctorFrameOrganHeldFlashPlaying(benchmark::State& state) {
    screen();
    auto clock = std::make_shared<AnimationClock>();
    auto game = openGame<MG_mg_doctor>("mg_doctor", clock, state);
    if (!game) return;
    auto stage = std::make_shared<Stage>();
    stage->addChild(game);
    auto organ = game->organs()[0];
    auto touch = [&](TouchPhase phase, float x, float y) {
        Touch t;
        t.id = 1, t.phase = phase, t.globalX = x, t.globalY = y, t.target = game;
        TouchEvent e({t});
        game->dispatchEvent(e);
    };
    touch(TouchPhase::BEGAN, organ->x(), organ->y());
    auto flash = std::dynamic_pointer_cast<anim::Movie>(game->getChildByName("i_anim_transplant"));
    float x = organ->x();
    measure(state, *stage, [&] {
        if (flash && flash->currentFrame() == flash->numFrames() - 1) flash->goToAndPlay(0);
        x = x > 1200 ? 200 : x + 3;
        touch(TouchPhase::MOVED, x, 400);
        clock->advanceTime(1.0 / 60);
    });
    state.counters["organ_shadowed"] = organ->filter() ? 1 : 0;
    game->destructor();
    stage->removeChild(game.get(), true);
}
BENCHMARK(BM_DoctorFrameOrganHeldFlashPlaying)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
