#include "support/LabyrinthSolver.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>

#include "MainController.h"
#include "mg/MG_mg_labyrinth.h"
#include "mg/labyrinth/ChalkBase.h"

namespace qftest {

namespace {

// Another chalk's stamp counts within 3 units; the way keeps twice that from every stamp.
constexpr int TRAIL_CLEARANCE = 6;
// Every point of a move's segment keeps this much from the walls (the game tests points
// 3 units apart on it, cut to integers).
constexpr float SEGMENT_CLEARANCE = 3;
// The way's target lies this far inside the target area, so the arrival test of a long
// move, 3 units back towards the chalk, still falls inside.
constexpr float TARGET_INSET = 5;
// A few strokes per chalk at most: a stroke that fails is planned again from the new state.
constexpr int MAX_STROKES = 16;
// The host takes no touch for 0.2 s after a finger is lifted; the next stroke waits longer.
constexpr int REST_FRAMES = 18;

}  // namespace

void LabyrinthSolver::step(SolverRun& run, int) {
    auto* controller = run.controller();
    if (!controller) return;
    auto game = std::dynamic_pointer_cast<MG_mg_labyrinth>(controller->currentGame());
    if (!game) return;
    if (auto touch = next(*game)) touch->deliver(run);
}

std::optional<StageTouch> LabyrinthSolver::next(MG_mg_labyrinth& game) {
    if (&game != game_) {
        *this = LabyrinthSolver{};
        game_ = &game;
    }
    using Kind = StageTouch::Kind;
    if (down_) {
        // The stroke ends when the chalk arrived or was sent back, or the way is drawn.
        if (!game.acceptsTouches() || !game.isDrawing() || nextMove_ >= moves_.size()) {
            down_ = false;
            rest_ = REST_FRAMES;
            return StageTouch{Kind::Up, at_};
        }
        const auto& to = moves_[nextMove_++];
        at_ = {to.x + shift_.x, to.y + shift_.y};
        return StageTouch{Kind::Move, at_};
    }
    if (rest_ > 0) --rest_;
    if (rest_ > 0 || !game.acceptsTouches() || strokes_ >= MAX_STROKES) return std::nullopt;
    const auto& chalks = game.chalkHolders();
    const int k = game.chalkInPlay();
    if (k < 0 || k >= int(chalks.size())) return std::nullopt;
    if (map_.w == 0) buildMap(game);
    ++strokes_;
    moves_ = plan(game);
    nextMove_ = 0;
    if (moves_.empty()) return std::nullopt;
    // The chalk follows the finger from wherever it goes down on the game: on the chalk
    // itself unless a panel lies over it, else as near as the game shows.
    const auto& chalk = *chalks[std::size_t(k)];
    const auto down = nearestTouchOn(game, {chalk.x(), chalk.y()});
    shift_ = {down.x - chalk.x(), down.y - chalk.y()};
    at_ = {chalk.x() + shift_.x, chalk.y() + shift_.y};
    down_ = true;
    return StageTouch{Kind::Down, at_};
}

void LabyrinthSolver::buildMap(const MG_mg_labyrinth& game) {
    const auto rect = game.mapRect();
    map_.x0 = int(rect.x), map_.y0 = int(rect.y), map_.w = int(rect.width), map_.h = int(rect.height);
    const int w = map_.w, h = map_.h;
    constexpr float far = std::numeric_limits<float>::max() / 4;
    auto& d = map_.wallDistance;
    d.assign(std::size_t(w) * std::size_t(h), far);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (game.hitTestCollArray(map_.x0 + x, map_.y0 + y)) d[std::size_t(y * w + x)] = 0;
    // Two chamfer passes (straight 1, diagonal sqrt 2); beyond the rectangle is wall.
    const float diag = std::sqrt(2.f);
    auto at = [&](int x, int y) { return x < 0 || y < 0 || x >= w || y >= h ? 0.f : d[std::size_t(y * w + x)]; };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float& v = d[std::size_t(y * w + x)];
            v = std::min({v, at(x - 1, y) + 1, at(x, y - 1) + 1, at(x - 1, y - 1) + diag, at(x + 1, y - 1) + diag});
        }
    for (int y = h - 1; y >= 0; --y)
        for (int x = w - 1; x >= 0; --x) {
            float& v = d[std::size_t(y * w + x)];
            v = std::min({v, at(x + 1, y) + 1, at(x, y + 1) + 1, at(x + 1, y + 1) + diag, at(x - 1, y + 1) + diag});
        }
}

std::vector<platform::Point> LabyrinthSolver::plan(const MG_mg_labyrinth& game) {
    if (map_.w == 0) buildMap(game);
    const auto& chalks = game.chalkHolders();
    const int k = game.chalkInPlay();
    if (k < 0 || k >= int(chalks.size()) || !chalks[std::size_t(k)]->mcDest) return {};
    const auto& chalk = *chalks[std::size_t(k)];
    const int w = map_.w, h = map_.h;
    const auto index = [w](int x, int y) { return std::size_t(y) * std::size_t(w) + std::size_t(x); };

    // Around every stamp of the other chalks' trails.
    std::vector<char> trail(std::size_t(w) * std::size_t(h), 0);
    for (int j = 0; j < int(chalks.size()); ++j) {
        if (j == k || !chalks[std::size_t(j)]->mcDraw) continue;
        for (const auto& stamp : chalks[std::size_t(j)]->mcDraw->children()) {
            const int sx = int(std::lround(stamp->x())) - map_.x0, sy = int(std::lround(stamp->y())) - map_.y0;
            for (int y = sy - TRAIL_CLEARANCE - 1; y <= sy + TRAIL_CLEARANCE + 1; ++y)
                for (int x = sx - TRAIL_CLEARANCE - 1; x <= sx + TRAIL_CLEARANCE + 1; ++x)
                    if (x >= 0 && y >= 0 && x < w && y < h &&
                        std::hypot(x - sx, y - sy) <= TRAIL_CLEARANCE + 1)
                        trail[index(x, y)] = 1;
        }
    }

    const platform::Point from{chalk.x(), chalk.y()};
    const int sx = int(std::lround(from.x)) - map_.x0, sy = int(std::lround(from.y)) - map_.y0;
    if (sx < 0 || sy < 0 || sx >= w || sy >= h) return {};
    const auto b = chalk.mcDest->getBounds(&game);
    const float gx0 = b.x + TARGET_INSET - float(map_.x0), gy0 = b.y + TARGET_INSET - float(map_.y0);
    const float gx1 = b.right() - TARGET_INSET - float(map_.x0), gy1 = b.bottom() - TARGET_INSET - float(map_.y0);
    const auto isGoal = [&](int x, int y) { return float(x) >= gx0 && float(x) <= gx1 && float(y) >= gy0 && float(y) <= gy1; };

    // Breadth first through the corridors, as far from the walls as they allow.
    std::vector<int> parent;
    std::size_t goal = std::numeric_limits<std::size_t>::max();
    for (const float clearance : {8.f, 7.f, 6.f, 5.f, 4.f}) {
        parent.assign(std::size_t(w) * std::size_t(h), -1);
        std::deque<std::size_t> open{index(sx, sy)};
        parent[index(sx, sy)] = int(index(sx, sy));
        while (!open.empty() && goal == std::numeric_limits<std::size_t>::max()) {
            const std::size_t at = open.front();
            open.pop_front();
            const int x = int(at % std::size_t(w)), y = int(at / std::size_t(w));
            if (isGoal(x, y)) {
                goal = at;
                break;
            }
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if ((dx == 0 && dy == 0) || nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                    const std::size_t n = index(nx, ny);
                    if (parent[n] >= 0 || trail[n] || map_.wallDistance[n] < clearance) continue;
                    parent[n] = int(at);
                    open.push_back(n);
                }
        }
        if (goal != std::numeric_limits<std::size_t>::max()) break;
    }
    if (goal == std::numeric_limits<std::size_t>::max()) return {};
    std::vector<platform::Point> way;
    for (std::size_t at = goal;; at = std::size_t(parent[at])) {
        way.push_back({float(int(at % std::size_t(w)) + map_.x0), float(int(at / std::size_t(w)) + map_.y0)});
        if (std::size_t(parent[at]) == at) break;
    }
    std::reverse(way.begin(), way.end());

    // Every point of a straight move stays clear, wherever the game's 3-unit samples fall.
    const auto clear = [&](platform::Point a, platform::Point c) {
        const double len = std::hypot(c.x - a.x, c.y - a.y);
        const int n = std::max(1, int(std::ceil(len / 0.5)));
        for (int i = 0; i <= n; ++i) {
            const double t = double(i) / n;
            const int x = int(std::floor(a.x + (c.x - a.x) * t)) - map_.x0;
            const int y = int(std::floor(a.y + (c.y - a.y) * t)) - map_.y0;
            if (x < 0 || y < 0 || x >= w || y >= h) return false;
            if (trail[index(x, y)] || map_.wallDistance[index(x, y)] < SEGMENT_CLEARANCE) return false;
        }
        return true;
    };
    std::vector<platform::Point> moves;
    platform::Point at = from;
    for (std::size_t i = 0; i + 1 < way.size();) {
        std::size_t j = i + 1;
        for (std::size_t c = i + 1; c < way.size(); ++c) {
            if (std::hypot(way[c].x - at.x, way[c].y - at.y) > MOVE) break;
            if (clear(at, way[c])) j = c;
        }
        moves.push_back(way[j]);
        at = way[j];
        i = j;
    }
    return moves;
}

}  // namespace qftest
