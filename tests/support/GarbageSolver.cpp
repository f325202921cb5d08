/*
 * Turns the running garbage game into at most one touch per frame. `step` finds the game and hands
 * it to `next`, which takes a stroke through down, move and up over three calls and then rests.
 * Each new stroke calls `plan` afresh and uses just the first cell of the way, so the search
 * starts from the ball and rotors as they stand. `plan` works on a snapshot from `rotorsOf` and
 * asks `covered` where the arm tips would lie after turns not yet made.
 */
#include "support/GarbageSolver.h"

#include <cmath>
#include <deque>
#include <map>
#include <numbers>
#include <string>

#include "MainController.h"

namespace qftest {

namespace {

using Cell = MG_mg_garbage::Cell;
constexpr double kPi = std::numbers::pi;
constexpr double DEG = kPi / 180;
// The drag that aims one cell step.
constexpr double DRAG = 40;
// Enough for many losses; the search loses none.
constexpr int MAX_STROKES = 400;
// The host takes no touch for 0.2 s after a finger is lifted; the next stroke waits longer.
constexpr int REST_FRAMES = 18;
// Columns and rows run from 1 to 12, and the goal is the corner cell (12, 12).
constexpr int LAST = 12;

// A rotor as it stands: its centre on the board, its turn and its arm tips' offsets.
struct Rotor {
    double x = 0, y = 0, angle = 0;
    std::vector<std::pair<double, double>> tips;
};

// Brings an angle into -pi to pi by whole turns: a step on from -180 degrees gives -225, which
// becomes 135.
double normalised(double radians) {
    while (radians < -kPi) radians += 2 * kPi;
    while (radians > kPi) radians -= 2 * kPi;
    return radians;
}

// One 45-degree step counter-clockwise, snapped to the grid, as the game turns a rotor.
double turned(double radians) { return normalised(45 * std::floor(radians / DEG / 45 - 1 + 0.5) * DEG); }

std::vector<Rotor> rotorsOf(const MG_mg_garbage& game) {
    std::vector<Rotor> rotors;
    const auto shift = game.boardOrigin();
    for (const auto& piece : game.rotorPieces()) {
        Rotor r{piece->x(), piece->y(), piece->rotation(), {}};
        if (const auto* c = piece->asContainer())
            for (const auto& child : c->children()) {
                if (child->name().find("spr_arrow_tip") == std::string::npos) continue;
                // What is left is the tip's offset at the rotor's present angle, so `covered`
                // turns it by a difference of angles, not by the angle itself.
                const auto at = child->localToGlobal({0, 0});
                r.tips.emplace_back(at.x - shift.x - r.x, at.y - shift.y - r.y);
            }
        rotors.push_back(std::move(r));
    }
    return rotors;
}

bool covered(const std::vector<Rotor>& rotors, const std::vector<double>& angles, const Cell& cell) {
    for (std::size_t i = 0; i < rotors.size(); ++i) {
        const double d = angles[i] - rotors[i].angle, c = std::cos(d), s = std::sin(d);
        for (const auto& [ox, oy] : rotors[i].tips) {
            // An offset of (50, 0) with d at 90 degrees lands at (0, 50) from the centre. A tip
            // for which `cellOf` gives no cell covers nothing.
            const auto tip = MG_mg_garbage::cellOf(rotors[i].x + ox * c - oy * s, rotors[i].y + ox * s + oy * c);
            if (tip && *tip == cell) return true;
        }
    }
    return false;
}

}  // namespace

void GarbageSolver::step(SolverRun& run, int) {
    auto* controller = run.controller();
    if (!controller) return;
    auto game = std::dynamic_pointer_cast<MG_mg_garbage>(controller->currentGame());
    if (!game) return;
    if (auto touch = next(*game)) touch->deliver(run);
}

std::optional<StageTouch> GarbageSolver::next(MG_mg_garbage& game) {
    if (&game != game_) {
        *this = GarbageSolver{};
        game_ = &game;
    }
    using Kind = StageTouch::Kind;
    // A short drag aims along itself wherever it starts; the finger then lifts.
    if (stage_ == Stroke::Down) {
        stage_ = Stroke::Moved;
        at_ = {at_.x + float(DRAG * aim_.first), at_.y + float(DRAG * aim_.second)};
        return StageTouch{Kind::Move, at_};
    }
    // This branch and the one before return ahead of the `acceptsTouches` test, so a stroke once
    // begun runs through to its lift.
    if (stage_ == Stroke::Moved) {
        stage_ = Stroke::None;
        rest_ = REST_FRAMES;
        return StageTouch{Kind::Up, at_};
    }
    // Counted down once per call: set to 18 at the lift, it lets a stroke begin on the 18th call
    // after it.
    if (rest_ > 0) --rest_;
    if (rest_ > 0 || !game.acceptsTouches() || strokes_ >= MAX_STROKES) return std::nullopt;
    const auto own = game.currentBallCell();
    const auto way = plan(game);
    if (!own || way.empty()) return std::nullopt;
    aim_ = {way.front().first - own->first, way.front().second - own->second};
    // From just beyond the ball, unless a panel lies over that point.
    const auto shift = game.boardOrigin();
    // Cell n is centred at 50n - 25, so a ball in (3, 5) aimed along +x is touched at (125 + 40,
    // 225) from the board origin.
    at_ = nearestTouchOn(game, {float(shift.x + 50.0 * own->first - 25 + DRAG * aim_.first),
                                float(shift.y + 50.0 * own->second - 25 + DRAG * aim_.second)});
    ++strokes_;
    stage_ = Stroke::Down;
    return StageTouch{Kind::Down, at_};
}

std::vector<Cell> GarbageSolver::plan(const MG_mg_garbage& game) {
    const auto start = game.currentBallCell();
    if (!start) return {};
    const auto rotors = rotorsOf(game);
    struct Node {
        Cell cell;
        std::vector<double> angles;
        int parent;
    };
    std::vector<Node> nodes;
    std::map<std::pair<Cell, std::vector<int>>, int> seen;
    // States are the same when the cell and the whole-degree turns match; -180 and 180 both become
    // 180, and rounding hides small float differences.
    const auto key = [](const Node& n) {
        std::vector<int> turns;
        for (double a : n.angles) turns.push_back((int(std::lround(a / DEG)) % 360 + 360) % 360);
        return std::make_pair(n.cell, turns);
    };
    Node first{*start, {}, -1};
    for (const auto& r : rotors) first.angles.push_back(r.angle);
    nodes.push_back(first);
    seen[key(first)] = 0;
    std::deque<int> open{0};
    while (!open.empty()) {
        const int at = open.front();
        open.pop_front();
        // A copy, since the `push_back` below can move the nodes in memory.
        const Node from = nodes[std::size_t(at)];
        std::vector<double> once, twice;
        for (double a : from.angles) once.push_back(turned(a));
        for (double a : once) twice.push_back(turned(a));
        for (int dr = -1; dr <= 1; ++dr)
            for (int dc = -1; dc <= 1; ++dc) {
                const Cell to{from.cell.first + dc, from.cell.second + dr};
                if ((dc == 0 && dr == 0) || to.first < 1 || to.second < 1 || to.first > LAST || to.second > LAST) continue;
                // Refused onto a tip, lost when a tip swings in after either turn.
                if (covered(rotors, from.angles, to) || covered(rotors, once, to) || covered(rotors, twice, to)) continue;
                Node n{to, twice, at};
                if (to == Cell{LAST, LAST}) {
                    std::vector<Cell> way{to};
                    // Walks the parents back and stops at node 0, so the ball's own cell is left
                    // out and `way.front()` is the next cell.
                    for (int p = at; p > 0; p = nodes[std::size_t(p)].parent) way.insert(way.begin(), nodes[std::size_t(p)].cell);
                    return way;
                }
                if (!seen.emplace(key(n), int(nodes.size())).second) continue;
                nodes.push_back(std::move(n));
                open.push_back(int(nodes.size()) - 1);
            }
    }
    return {};
}

}  // namespace qftest
