// The frog's frame step during a shot that never ends: ten spiders in play and every
// strand tested each frame, against the 0.1 ms it may take.
#include <benchmark/benchmark.h>

#include "mg/MG_mg_frog.h"
#include "mg/frog/Spider.h"
#include "platform/anim/Movie.h"
#include "qx/QXMath.h"
#include "support/BenchFixture.h"

namespace {

struct Frog : MG_mg_frog {
    using MG_mg_frog::startTongue;
};

void BM_FrogFrameStepTenSpidersAllStrands(benchmark::State& state) {
    qx::QXMath::seed(1);
    auto clock = std::make_shared<platform::AnimationClock>();
    auto game = qfbench::openMinigame<Frog>("mg_frog", clock, &state);
    if (!game) return;
    clock->advanceTime(0.11);
    // Spiders far off the tongue's line and strands that never cross it: every test runs
    // and none stops the shot.
    for (const auto& s : game->spiders) {
        s->stopFloating();
        s->mc->setPosition(s->mc->x(), -2000);
    }
    for (const auto& l : game->hitLines) l->setY(l->y() + 5000);
    const std::size_t spiders = game->spiders.size(), strands = game->hitLines.size();
    game->tongueMaxDistance = 1e12;
    game->startTongue();
    for (auto _ : state) {
        game->handleEFrame();
        if (game->tongueTipMc->x() > 1e9) game->tongueTipMc->setX(1);
    }
    state.counters["spiders"] = double(spiders);
    state.counters["strands"] = double(strands);
    game->destructor();
    Constants::EXTERNAL_STORAGE_URL = "";
}
BENCHMARK(BM_FrogFrameStepTenSpidersAllStrands)->Unit(benchmark::kMicrosecond);

}  // namespace
