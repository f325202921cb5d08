#include "support/DaggerSolver.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <queue>
#include <unordered_map>

#include "MainController.h"
#include "mg/MG_mg_dagger.h"
#include "mg/dagger/Ball.h"
#include "mg/dagger/Node.h"
#include "platform/display/Stage.h"

namespace qftest {

namespace {

// What a move costs besides its roll, in frames: its two taps take some thirty, as every
// release shuts touches off for 0.2 s; counting a little more prefers plans of fewer
// moves, which the search finds much sooner.
constexpr int MOVE_FRAMES = 40;
// The search gives up after this many boards; the demo boards need some ten thousand.
constexpr std::size_t MAX_BOARDS = 400000;
// The estimate of what is left counts this many times over what is done: a little longer
// plans, found in far fewer boards.
constexpr int GREED = 3;

// The spot a ball rests on: the first node at exactly its position, as the game finds it.
int spotAt(const MG_mg_dagger& game, float x, float y) {
    for (std::size_t i = 0; i < game.nodes.size(); ++i)
        if (float(game.nodes[i]->x) == x && float(game.nodes[i]->y) == y) return int(i);
    return -1;
}

// The depth-first walk of the game from `from`: for every spot entered, the one it was
// entered from (-1 for the start and for spots not reached).
std::vector<int> walk(const DaggerSolver::Board& board, const std::vector<bool>& busy, int from) {
    std::vector<int> toucher(board.spots.size(), -1);
    std::vector<bool> entered(board.spots.size(), false);
    std::function<void(int)> enter = [&](int n) {
        entered[std::size_t(n)] = true;
        for (int m : board.spots[std::size_t(n)].next) {
            if (busy[std::size_t(m)] || entered[std::size_t(m)]) continue;
            toucher[std::size_t(m)] = n;
            enter(m);
        }
    };
    enter(from);
    return toucher;
}

// The ball a tap at (x, y) selects: the first whose bounds, widened by the margin, hold it.
const Ball* firstBallAt(const MG_mg_dagger& game, double x, double y) {
    for (const auto& b : game.pearls) {
        platform::Rect r = b->getBounds(&game);
        r.x -= float(MG_mg_dagger::TAP_MARGIN), r.y -= float(MG_mg_dagger::TAP_MARGIN);
        r.width += float(2 * MG_mg_dagger::TAP_MARGIN), r.height += float(2 * MG_mg_dagger::TAP_MARGIN);
        if (r.contains(float(x), float(y))) return b.get();
    }
    return nullptr;
}

// Whether a press at (x, y) reaches the game and not a piece of the HUD over it.
bool landsOnGame(const MG_mg_dagger& game, double x, double y) {
    auto* stage = const_cast<MG_mg_dagger&>(game).stage();
    for (auto* o = stage ? stage->hitTest({float(x), float(y)}) : nullptr; o; o = o->parent())
        if (o == &game) return true;
    return false;
}

std::vector<int> chain(const std::vector<int>& toucher, int from, int to) {
    if (to != from && toucher[std::size_t(to)] < 0) return {};
    std::vector<int> out;
    for (int n = to; n >= 0; n = n == from ? -1 : toucher[std::size_t(n)]) out.push_back(n);
    return out;
}

}  // namespace

DaggerSolver::Board DaggerSolver::read(const MG_mg_dagger& game) {
    Board board;
    std::map<const Node*, int> index;
    for (std::size_t i = 0; i < game.nodes.size(); ++i) index[game.nodes[i].get()] = int(i);
    for (const auto& n : game.nodes) {
        Board::Spot s;
        s.x = n->x, s.y = n->y, s.open = n->open;
        s.home = n->isPlace ? n->nodeColor : "";
        for (const Node* m : n->neighbours) s.next.push_back(index.at(m));
        board.spots.push_back(std::move(s));
    }
    board.ball.assign(board.spots.size(), "");
    for (const auto& b : game.pearls) {
        const int at = spotAt(game, b->x(), b->y());
        if (at >= 0) board.ball[std::size_t(at)] = b->ballColor;
    }
    return board;
}

std::vector<int> DaggerSolver::path(const Board& board, int from, int to) {
    std::vector<bool> busy(board.spots.size(), false);
    for (std::size_t i = 0; i < busy.size(); ++i) busy[i] = !board.ball[i].empty();
    if (busy[std::size_t(to)]) return {};
    return chain(walk(board, busy, from), from, to);
}

int DaggerSolver::rollFrames(const Board& board, const std::vector<int>& path) {
    int points = 0;
    for (std::size_t i = path.size(); i > 1; --i) {
        const auto& a = board.spots[std::size_t(path[i - 1])];
        const auto& b = board.spots[std::size_t(path[i - 2])];
        points += int(std::floor(std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y))));
    }
    // The game's roll: the speed decays before each step and never falls below its floor.
    double speed = MG_mg_dagger::BALL_SPEED;
    int index = 0, frames = 0;
    do {
        speed = std::max(speed * MG_mg_dagger::BALL_SPEED_DECAY, MG_mg_dagger::BALL_SPEED_MIN);
        index += int(std::floor(speed));
        ++frames;
    } while (index < points);
    return frames;
}

std::vector<DaggerSolver::Move> DaggerSolver::plan(const Board& board) {
    // The open spots are where balls may stand; a board is the colour on each of them.
    std::vector<int> open;
    std::vector<std::string> colours;
    for (std::size_t i = 0; i < board.spots.size(); ++i)
        if (board.spots[i].open) open.push_back(int(i));
    auto colourCode = [&](const std::string& c) -> char {
        if (c.empty()) return 0;
        auto it = std::find(colours.begin(), colours.end(), c);
        if (it == colours.end()) colours.push_back(c), it = colours.end() - 1;
        return char(1 + (it - colours.begin()));
    };
    std::string start(open.size(), 0), homes(open.size(), 0);
    for (std::size_t k = 0; k < open.size(); ++k) {
        start[k] = colourCode(board.ball[std::size_t(open[k])]);
        homes[k] = colourCode(board.spots[std::size_t(open[k])].home);
    }
    const std::size_t n = open.size();

    // What a roll between two open spots costs on an empty board: the estimate of what is
    // still to do is, for every ball off its colour's homes, the cheapest roll to one.
    std::vector<std::vector<int>> direct(n, std::vector<int>(n, 0));
    {
        const std::vector<bool> none(board.spots.size(), false);
        for (std::size_t a = 0; a < n; ++a) {
            const auto toucher = walk(board, none, open[a]);
            for (std::size_t b = 0; b < n; ++b) {
                const auto p = chain(toucher, open[a], open[b]);
                direct[a][b] = p.size() > 1 ? MOVE_FRAMES + rollFrames(board, p) : std::numeric_limits<int>::max() / 4;
            }
        }
    }
    auto estimate = [&](const std::string& s) {
        int h = 0;
        for (std::size_t a = 0; a < n; ++a) {
            if (!s[a] || s[a] == homes[a]) continue;
            int best = std::numeric_limits<int>::max() / 4;
            for (std::size_t b = 0; b < n; ++b)
                if (homes[b] == s[a]) best = std::min(best, direct[a][b]);
            h += best;
        }
        return h;
    };

    struct Entry {
        std::string board;
        int cost = 0;
        int parent = -1;
        Move move;
    };
    std::vector<Entry> seen;
    std::unordered_map<std::string, int> index;
    using Item = std::tuple<int, int, int>;  // estimate of the whole, cost so far (negated), entry
    std::priority_queue<Item, std::vector<Item>, std::greater<>> frontier;
    seen.push_back({start, 0, -1, {}});
    index[start] = 0;
    frontier.push({GREED * estimate(start), 0, 0});
    std::vector<bool> busy(board.spots.size(), false);
    while (!frontier.empty() && seen.size() < MAX_BOARDS) {
        const auto [f, negCost, at] = frontier.top();
        frontier.pop();
        const std::string s = seen[std::size_t(at)].board;
        const int cost = seen[std::size_t(at)].cost;
        if (-negCost != cost) continue;  // reached more cheaply since
        if (estimate(s) == 0) {
            std::vector<Move> moves;
            for (int e = at; seen[std::size_t(e)].parent >= 0; e = seen[std::size_t(e)].parent)
                moves.push_back(seen[std::size_t(e)].move);
            std::reverse(moves.begin(), moves.end());
            return moves;
        }
        std::fill(busy.begin(), busy.end(), false);
        for (std::size_t a = 0; a < n; ++a) busy[std::size_t(open[a])] = s[a] != 0;
        for (std::size_t a = 0; a < n; ++a) {
            if (!s[a]) continue;
            const auto toucher = walk(board, busy, open[a]);
            for (std::size_t b = 0; b < n; ++b) {
                if (s[b]) continue;
                const auto p = chain(toucher, open[a], open[b]);
                if (p.size() < 2) continue;
                const int frames = rollFrames(board, p);
                std::string t = s;
                std::swap(t[a], t[b]);
                const int c = cost + MOVE_FRAMES + frames;
                const auto it = index.find(t);
                if (it != index.end() && seen[std::size_t(it->second)].cost <= c) continue;
                int e;
                if (it == index.end()) {
                    e = int(seen.size());
                    seen.push_back({t, c, at, {open[a], open[b], frames}});
                    index[t] = e;
                } else {
                    e = it->second;
                    seen[std::size_t(e)].cost = c, seen[std::size_t(e)].parent = at;
                    seen[std::size_t(e)].move = {open[a], open[b], frames};
                }
                frontier.push({c + GREED * estimate(t), -c, e});
            }
        }
    }
    return {};
}

void DaggerSolver::step(SolverRun& run, int frame) {
    MainController* controller = run.controller();
    auto game = controller ? std::dynamic_pointer_cast<MG_mg_dagger>(controller->currentGame()) : nullptr;
    if (!game || game->isDestroyed || game->pearls.empty() || frame < waitUntil_) return;
    // Every release shuts the stage's touches off for a moment: a press before it takes
    // them again would be lost.
    const auto* stage = game->stage();
    const bool pressable = stage && stage->touchable();

    switch (phase_) {
    case Phase::Idle: {
        // Ready again once the roll has ended and the check has let touches in.
        if (!game->takesTouches() || !pressable) return;
        Board board = read(*game);
        if (next_ >= plan_.size() || board.ball != expected_) {
            plan_ = plan(board);
            next_ = 0;
            expected_ = board.ball;
            if (plan_.empty()) return;
        }
        const Move& m = plan_[next_];
        const Ball* ball = nullptr;
        for (const auto& b : game->pearls)
            if (spotAt(*game, b->x(), b->y()) == m.from) ball = b.get();
        if (!ball) return;
        // The middle of the ball, or near it where another ball's tap area comes first or
        // something lies over the game.
        bool found = false;
        for (const double d : {0.0, 10.0, -10.0, 20.0, -20.0}) {
            for (const double e : {0.0, 10.0, -10.0, 20.0, -20.0}) {
                if (firstBallAt(*game, ball->x() + d, ball->y() + e) == ball &&
                    landsOnGame(*game, ball->x() + d, ball->y() + e)) {
                    tapX_ = ball->x() + d, tapY_ = ball->y() + e, found = true;
                    break;
                }
            }
            if (found) break;
        }
        if (!found) return;
        run.down(tapX_, tapY_);
        phase_ = Phase::BallDown;
        return;
    }
    case Phase::BallDown:
        run.up(tapX_, tapY_);
        phase_ = Phase::BallUp;
        return;
    case Phase::BallUp: {
        const Move& m = plan_[next_];
        if (!game->currentPearl || spotAt(*game, game->currentPearl->x(), game->currentPearl->y()) != m.from) {
            phase_ = Phase::Idle;  // the tap missed; read the board again
            expected_.clear();
            return;
        }
        if (!pressable) return;
        // The place's centre, or near it where a ball's tap area would take the tap or
        // something lies over the game.
        const Node& place = *game->nodes[std::size_t(m.to)];
        bool found = false;
        for (const double d : {0.0, 12.0, -12.0, 24.0, -24.0}) {
            for (const double e : {0.0, 12.0, -12.0, 24.0, -24.0}) {
                if (d * d + e * e >= MG_mg_dagger::PLACE_TAP_DISTANCE2 || firstBallAt(*game, place.x + d, place.y + e) ||
                    !landsOnGame(*game, place.x + d, place.y + e))
                    continue;
                tapX_ = place.x + d, tapY_ = place.y + e, found = true;
                break;
            }
            if (found) break;
        }
        if (!found) return;
        run.down(tapX_, tapY_);
        phase_ = Phase::PlaceDown;
        return;
    }
    case Phase::PlaceDown:
        run.up(tapX_, tapY_);
        phase_ = Phase::PlaceUp;
        return;
    case Phase::PlaceUp: {
        // The release has reached the game: the ball rolls, and the board the plan expects
        // next is the one after this move.
        const Move& m = plan_[next_];
        std::swap(expected_[std::size_t(m.from)], expected_[std::size_t(m.to)]);
        ++next_;
        ++played_;
        phase_ = Phase::Idle;
        waitUntil_ = frame + 1;
        return;
    }
    }
}

}  // namespace qftest
