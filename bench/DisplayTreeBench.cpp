// One frame of a busy display tree: 5,000 nodes on the stage, 500 of them tweened.
#include <benchmark/benchmark.h>

#include "platform/display/Quad.h"
#include "platform/display/Stage.h"

using namespace platform;

namespace {

// The listener set in the constructor captures this, so a BusyStage must stay where it was built;
// the benchmarks hold it as a local and never copy or move it.
struct BusyStage {
    std::shared_ptr<Stage> stage = std::make_shared<Stage>();
    std::shared_ptr<AnimationClock> clock = std::make_shared<AnimationClock>();

    BusyStage() {
        // 50 containers of 99 quads: 5,000 nodes with the containers.
        std::vector<std::shared_ptr<Quad>> quads;
        for (int g = 0; g < 50; ++g) {
            auto group = std::make_shared<Sprite>();
            group->setPosition(float(g * 20), float(g * 10));
            stage->addChild(group);
            for (int i = 0; i < 99; ++i) {
                auto q = std::make_shared<Quad>(10, 10);
                q->setPosition(float(i), float(i % 7));
                group->addChild(q);
                quads.push_back(q);
            }
        }
        // 500 tweens that never end, moving, turning, scaling and fading.
        for (int i = 0; i < 500; ++i) {
            // Every ninth quad gets a tween, which spreads them over the groups. The last index is
            // 499 * 9 = 4,491, within the 50 * 99 = 4,950 quads.
            auto t = clock->tween(quads[std::size_t(i) * 9], 2.0, Transitions::easeInOut);
            t->moveTo(500, 300).animate("rotation", 3.14).scaleTo(1.5).fadeTo(0.2);
            // Without the endless repeat the tweens would be over after 2 s, which is 120 steps of
            // 1/60 s, and the remaining iterations would measure an idle clock.
            t->setRepeatCount(0);
        }
        // The game's own clocks run from an enter-frame listener.
        stage->getChildAt(0)->addEventListener(Event::ENTER_FRAME, [this](Event& e) {
            clock->advanceTime(e.as<EnterFrameEvent>()->passedTime());
        });
    }
};

void BM_FrameOf5000NodesWith500Tweens(benchmark::State& state) {
    BusyStage s;
    // This single call reaches the tweens as well, through the enter-frame listener.
    for (auto _ : state) s.stage->advanceTime(1.0 / 60.0);
    state.SetLabel("5000 nodes, 500 tweens");
}
BENCHMARK(BM_FrameOf5000NodesWith500Tweens)->Unit(benchmark::kMicrosecond);

void BM_StageBoundsOf5000Nodes(benchmark::State& state) {
    BusyStage s;
    // Nothing is advanced here, so each pass measures the tree in its starting pose.
    for (auto _ : state) benchmark::DoNotOptimize(s.stage->getBounds(s.stage.get()));
}
BENCHMARK(BM_StageBoundsOf5000Nodes)->Unit(benchmark::kMicrosecond);

void BM_HitTestOf5000Nodes(benchmark::State& state) {
    BusyStage s;
    float x = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(s.stage->hitTest({x, 300}));
        // The point moves right in steps of 7 from 0 to 1,302 and then starts again, so the hits
        // and misses of 187 places are averaged.
        x = x > 1300 ? 0 : x + 7;
    }
}
BENCHMARK(BM_HitTestOf5000Nodes)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {
void BM_TweensOnlyOf500(benchmark::State& state) {
    BusyStage s;
    // Driving the clock directly leaves out the walk over the tree; the gap to the whole frame's
    // figure is the cost of that walk.
    for (auto _ : state) s.clock->advanceTime(1.0 / 60.0);
}
BENCHMARK(BM_TweensOnlyOf500)->Unit(benchmark::kMicrosecond);
}  // namespace
