// The labyrinth's slowest move event with four long trails (the walk back from the finger
// and every sample tested against every foreign stamp), and the labyrinth's and the
// garbage board's frames on the renderer (the garbage tail at its 400 particles), against
// the 16.7 ms frame. Run from the build folder, alone (--benchmark_filter=Labyrinth|Garbage),
// so that the software rasteriser starts with 8 threads.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>

#include "mg/MG_mg_garbage.h"
#include "mg/MG_mg_labyrinth.h"
#include "mg/labyrinth/ChalkBase.h"
#include "platform/anim/AnimationClock.h"
#include "platform/display/Stage.h"
#include "platform/input/TouchEvent.h"
#include "platform/particles/ParticleSystem.h"
#include "qx/QXMath.h"
#include "support/BenchFixture.h"

using namespace platform;

namespace {

// The using declarations make the inherited members public here, so the benchmarks can read the
// chalks and the one in hand without a change to the game class.
struct Exposed : MG_mg_labyrinth {
    using MG_mg_labyrinth::chalks;
    using MG_mg_labyrinth::currentChalk;
};
struct ExposedGarbage : MG_mg_garbage {
    using MG_mg_garbage::tail;
};

template <class G>
struct Opened {
    std::shared_ptr<AnimationClock> clock = std::make_shared<AnimationClock>();
    std::shared_ptr<G> game = std::make_shared<G>();
    std::shared_ptr<anim::Library> library;
    std::shared_ptr<Stage> stage = std::make_shared<Stage>();
    bool ok = false;

    // Leaves ok false when the library is not there, with the game built but not started, so
    // callers test ok before they use what the start sets up.
    explicit Opened(const std::string& id) {
        // Run alone so that the rasteriser gets its eight threads.
        qfbench::headlessScreen("8", true);
        library = qfbench::demoLibrary(id);
        if (!library) return;
        qfbench::startMinigame(game, library, clock, false);
        stage->addChild(game);
        // 90 steps of 1/60 s make 1.5 s of game time, so that delayed work of the start due within
        // it is done before anything is measured.
        for (int i = 0; i < 90; ++i) clock->advanceTime(1.0 / 60);
        ok = true;
    }
    // Sends one finger's touch straight to the game, past the stage. The id stays 1, so that
    // BEGAN, the MOVED calls and ENDED belong to one gesture.
    void touch(TouchPhase phase, float x, float y) {
        Touch t;
        t.id = 1, t.phase = phase, t.globalX = x, t.globalY = y, t.target = game;
        TouchEvent e({t});
        game->dispatchEvent(e);
    }
    // Milliseconds for one frame. renderFrame() waits for the GPU, so the time covers the drawing
    // itself and not just the handing over of commands.
    double render() {
        const auto t0 = std::chrono::steady_clock::now();
        qfbench::renderFrame(*stage);
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    }
};

using Line = std::vector<std::pair<float, float>>;
// Gives an empty list when the file cannot be opened. labyrinth() then draws no trails, and the
// move benchmark skips itself for want of four lines.
std::vector<Line> easyLines() {
    std::ifstream in(std::string(QF_SOURCE_DIR) + "/tests/fixtures/mazes/mg_labyrinth_solutions.json");
    std::vector<Line> out;
    if (!in) return out;
    const auto j = nlohmann::json::parse(in);
    for (const auto& line : j["chalks"]["easy"]) {
        Line l;
        for (const auto& p : line) l.push_back({p[0].get<float>(), p[1].get<float>()});
        out.push_back(l);
    }
    return out;
}

// Four trails of about 2,000 stamps: chalks 0-2 go up and down their corridors and then
// home, chalk 3 stays in play with its trail.
Opened<Exposed>& labyrinth() {
    // One game serves both labyrinth benchmarks, and the flag keeps the long drawing to the first
    // call. Stamps that the move benchmark adds are therefore still there when the frame benchmark
    // draws.
    static Opened<Exposed> o("mg_labyrinth");
    static bool drawn = false;
    if (!o.ok || drawn) return o;
    drawn = true;
    qx::QXMath::seed(1);
    const auto lines = easyLines();
    for (int k = 0; k < 4 && k < int(lines.size()); ++k) {
        const Line& l = lines[std::size_t(k)];
        const auto& chalk = *o.game->chalks[std::size_t(k)];
        o.touch(TouchPhase::BEGAN, chalk.x(), chalk.y());
        // The last 40 points are held back so that the up and down passes stay short of the line's
        // end. A line needs more than 40 points, as the subtraction is unsigned.
        const std::size_t stop = l.size() - 40;
        // Even passes walk the points forwards and odd ones backwards: with stop at 100, pass 1
        // begins at point 99. The stamp count is tested only between passes, so a trail can end
        // above 2000, and the limit of 40 passes ends the loop if stamps do not come.
        for (int pass = 0; chalk.mcDraw->numChildren() < 2000 && pass < 40; ++pass) {
            for (std::size_t i = 0; i < stop; ++i) {
                const auto& p = l[pass % 2 ? stop - 1 - i : i];
                o.touch(TouchPhase::MOVED, p.first, p.second);
            }
        }
        if (k < 3)
            for (std::size_t i = stop; i < l.size() && o.game->currentChalk; ++i)
                o.touch(TouchPhase::MOVED, l[i].first, l[i].second);
        o.touch(TouchPhase::ENDED, 0, 0);
    }
    return o;
}

// Times each move by itself as well as the whole round, since the mean would hide the one slow
// event that a player feels.
void BM_LabyrinthSlowestMoveWithFourLongTrails(benchmark::State& state) {
    auto& o = labyrinth();
    const auto lines = easyLines();
    if (!o.ok || lines.size() < 4) {
        state.SkipWithError("run from the build folder: assets_external/mg_labyrinth.zip and the solutions");
        return;
    }
    int stamps = 0;
    for (const auto& c : o.game->chalks) stamps += c->mcDraw->numChildren();
    const Line& l = lines[3];
    auto& chalk = *o.game->chalks[3];
    double slowest = 0, total = 0;
    int moves = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // From the start of the corridor each round, so no move jumps across a wall.
        chalk.setPosition(l[0].first, l[0].second);
        state.ResumeTiming();
        // Long moves of 12 polyline points (about 30 units) along the corridor.
        o.touch(TouchPhase::BEGAN, chalk.x(), chalk.y());
        // Stops at least 60 points before the end, so that chalk 3 stays in play for the next
        // round. A line of 200 points gives moves at 12, 24 and so on to 132, which is 11 moves.
        for (std::size_t i = 12; i + 60 < l.size(); i += 12) {
            const auto t0 = std::chrono::steady_clock::now();
            o.touch(TouchPhase::MOVED, l[i].first, l[i].second);
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            slowest = std::max(slowest, ms);
            total += ms;
            ++moves;
        }
        o.touch(TouchPhase::ENDED, 0, 0);
    }
    int after = 0;
    for (const auto& c : o.game->chalks) after += c->mcDraw->numChildren();
    // Both counts are reported because the timed moves may lengthen the trail: the load at the end
    // can differ from the one at the start.
    state.counters["stamps_after"] = after;
    state.counters["stamps"] = stamps;
    state.counters["slowest_move_ms"] = slowest;
    state.counters["mean_move_ms"] = moves ? total / moves : 0;
    state.counters["target_ms"] = 2;
}

void BM_LabyrinthFrameWithFourLongTrails(benchmark::State& state) {
    auto& o = labyrinth();
    if (!o.ok) {
        state.SkipWithError("run from the build folder: assets_external/mg_labyrinth.zip is not here");
        return;
    }
    // One frame is drawn outside the measurement, so that work done only for a first frame does
    // not become the slowest value.
    o.render();
    double slowest = 0;
    for (auto _ : state) slowest = std::max(slowest, o.render());
    state.counters["slowest_frame_ms"] = slowest;
    state.counters["frame_ms"] = 1000.0 / 60;
}

void BM_GarbageFrameWithTheTailAt400(benchmark::State& state) {
    static Opened<ExposedGarbage> o("mg_garbage");
    if (!o.ok || !o.game->tail) {
        state.SkipWithError("run from the build folder: assets_external/mg_garbage.zip is not here");
        return;
    }
    o.game->tail->start();
    o.game->tail->populate(400);
    o.render();
    double slowest = 0;
    int particles = 0;
    for (auto _ : state) {
        o.clock->advanceTime(1.0 / 60);
        // Filled again after each clock step, in which particles may have run out. The counter
        // below reports the highest number really reached, not the number asked for.
        o.game->tail->populate(400);
        particles = std::max(particles, o.game->tail->numParticles());
        slowest = std::max(slowest, o.render());
    }
    state.counters["particles"] = particles;
    state.counters["slowest_frame_ms"] = slowest;
    state.counters["frame_ms"] = 1000.0 / 60;
}

}  // namespace

// The round count is fixed so that the trail grows by the same moves on a fast and on a slow
// machine.
BENCHMARK(BM_LabyrinthSlowestMoveWithFourLongTrails)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_LabyrinthFrameWithFourLongTrails)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_GarbageFrameWithTheTailAt400)->Unit(benchmark::kMillisecond)->MinTime(2.0);
