// Whole frames of two mini-games on the software rasteriser (run with LP_NUM_THREADS=8):
// the dagger with a ball rolling and its tail full at 400 sparks, and the doctor with a
// shadowed organ held while the glowing transplant flash plays. Each iteration is one
// game step, one clock step and one rendered frame waited for, against 16.7 ms.
#include <benchmark/benchmark.h>

#include <memory>

#include "mg/MG_mg_dagger.h"
#include "mg/MG_mg_doctor.h"
#include "mg/dagger/Ball.h"
#include "mg/docbag/Organ.h"
#include "platform/anim/Movie.h"
#include "platform/display/Stage.h"
#include "platform/input/TouchEvent.h"
#include "platform/particles/ParticleSystem.h"
#include "support/BenchFixture.h"

using namespace platform;

namespace {

void measure(benchmark::State& state, Stage& stage, const std::function<void()>& step) {
    step();
    qfbench::renderFrame(stage);
    for (auto _ : state) {
        step();
        qfbench::renderFrame(stage);
    }
    state.counters["frame_budget_ms"] = 1000.0 / 60;
}

struct Dagger : MG_mg_dagger {
    using MG_mg_dagger::isClickable;
};

void BM_DaggerFrameRollingWithFullTail(benchmark::State& state) {
    qfbench::headlessScreen();
    auto clock = std::make_shared<AnimationClock>();
    auto game = qfbench::openMinigame<Dagger>("mg_dagger", clock, &state);
    if (!game) return;
    clock->advanceTime(0.02);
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
    qfbench::headlessScreen();
    auto clock = std::make_shared<AnimationClock>();
    auto game = qfbench::openMinigame<MG_mg_doctor>("mg_doctor", clock, &state);
    if (!game) return;
    clock->advanceTime(0.02);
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
