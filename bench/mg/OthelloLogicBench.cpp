// The doctor's move choice over the positions of a whole match: the slowest single call
// against the 16.7 ms frame it has to fit in.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "mg/othello/Logic.h"
#include "qx/QXMath.h"

namespace {

// A match of the doctor's best moves against a player who takes the reply that turns
// most, recorded at every position where the doctor is to move.
std::vector<Field> recordedMatch() {
    Logic logic;
    Field f;
    f.setXY(3, 3, 1), f.setXY(4, 4, 1), f.setXY(4, 3, 2), f.setXY(3, 4, 2);
    std::vector<Field> positions;
    for (int turn = 0; turn < 80; ++turn) {
        const auto replies = logic.getPossibleMoves(f, 1);
        if (replies) {
            auto best = replies->front();
            std::size_t most = 0;
            for (const auto& m : *replies) {
                const auto n = logic.getUpdatedCellsAfterMove(f, m, 1).size();
                if (n > most) most = n, best = m;
            }
            f = logic.updateFieldAfterMove(f, best, 1);
            f.setXY(best.x, best.y, 1);
        }
        positions.push_back(f);
        const auto move = logic.getMove(f, 0);
        if (!move && !replies) break;
        if (move) {
            f = logic.updateFieldAfterMove(f, *move, 2);
            f.setXY(move->x, move->y, 2);
        }
    }
    return positions;
}

void BM_OthelloGetMoveOverAMatch(benchmark::State& state) {
    const auto positions = recordedMatch();
    Logic logic;
    qx::QXMath::seed(1);
    double slowest = 0;
    for (auto _ : state) {
        for (const auto& p : positions) {
            const auto t0 = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(logic.getMove(p, 0));
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            slowest = std::max(slowest, ms);
        }
    }
    state.counters["positions"] = double(positions.size());
    state.counters["slowest_ms"] = slowest;
    state.counters["frame_ms"] = 1000.0 / 60;
    state.counters["slowest_share_of_frame"] = slowest / (1000.0 / 60);
}
BENCHMARK(BM_OthelloGetMoveOverAMatch)->Unit(benchmark::kMillisecond);

}  // namespace
