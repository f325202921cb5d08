#include "support/OthelloSolver.h"

#include <bit>
#include <cstdint>
#include <memory>

#include "MainController.h"
#include "mg/MG_mg_othello.h"
#include "mg/othello/Coin.h"

namespace qftest {

namespace {

using Bits = std::uint64_t;

// Cell (x, y) is bit y * 8 + x.
constexpr Bits NOT_COLUMN_0 = 0xFEFEFEFEFEFEFEFEull;
constexpr Bits NOT_COLUMN_7 = 0x7F7F7F7F7F7F7F7Full;

// One step of all discs in direction d (0..7: E, W, S, N, SE, NW, SW, NE), off-board ones dropped.
Bits shift(Bits b, int d) {
    switch (d) {
        case 0: return (b << 1) & NOT_COLUMN_0;
        case 1: return (b >> 1) & NOT_COLUMN_7;
        case 2: return b << 8;
        case 3: return b >> 8;
        case 4: return (b << 9) & NOT_COLUMN_0;
        case 5: return (b >> 9) & NOT_COLUMN_7;
        case 6: return (b << 7) & NOT_COLUMN_7;
        default: return (b >> 7) & NOT_COLUMN_0;
    }
}

Bits legalMoves(Bits own, Bits other) {
    const Bits empty = ~(own | other);
    Bits moves = 0;
    for (int d = 0; d < 8; ++d) {
        Bits run = shift(own, d) & other;
        for (int i = 0; i < 5; ++i) run |= shift(run, d) & other;
        moves |= shift(run, d) & empty;
    }
    return moves;
}

Bits flipsOf(Bits own, Bits other, Bits move) {
    Bits flips = 0;
    for (int d = 0; d < 8; ++d) {
        Bits row = 0, at = shift(move, d);
        while (at & other) {
            row |= at;
            at = shift(at, d);
        }
        if (at & own) flips |= row;
    }
    return flips;
}

// Corners are worth most, the cells that give them away least.
constexpr int WEIGHT[64] = {
    100, -20, 10, 5,  5,  10, -20, 100,  //
    -20, -50, -2, -2, -2, -2, -50, -20,  //
    10,  -2,  1,  1,  1,  1,  -2,  10,   //
    5,   -2,  1,  0,  0,  1,  -2,  5,    //
    5,   -2,  1,  0,  0,  1,  -2,  5,    //
    10,  -2,  1,  1,  1,  1,  -2,  10,   //
    -20, -50, -2, -2, -2, -2, -50, -20,  //
    100, -20, 10, 5,  5,  10, -20, 100,
};
// Each corner with the three cells that stop being a risk once it is taken.
constexpr int CORNER[4][4] = {{0, 1, 8, 9}, {7, 6, 15, 14}, {56, 57, 48, 49}, {63, 62, 55, 54}};

constexpr int WON = 100000;

int positional(Bits own, Bits other) {
    int score = 0;
    for (Bits b = own; b; b &= b - 1) score += WEIGHT[std::countr_zero(b)];
    for (Bits b = other; b; b &= b - 1) score -= WEIGHT[std::countr_zero(b)];
    for (const auto& c : CORNER) {
        if (!((own | other) >> c[0] & 1)) continue;
        for (int i = 1; i < 4; ++i) {
            const Bits bit = Bits(1) << c[i];
            if (own & bit) score -= WEIGHT[c[i]];
            if (other & bit) score += WEIGHT[c[i]];
        }
    }
    return score;
}

int evaluate(Bits own, Bits other) {
    const int mobility = std::popcount(legalMoves(own, other)) - std::popcount(legalMoves(other, own));
    return positional(own, other) + 8 * mobility;
}

// The end of a match, valued for the side to move; a tie is the doctor's win.
int finalValue(Bits own, Bits other, bool whiteToMove) {
    const int lead = (std::popcount(own) - std::popcount(other)) * (whiteToMove ? 1 : -1);
    const int forWhite = lead > 0 ? WON + lead : -WON + lead;
    return whiteToMove ? forWhite : -forWhite;
}

int search(Bits own, Bits other, int depth, int alpha, int beta, bool whiteToMove) {
    Bits moves = legalMoves(own, other);
    if (!moves) {
        if (!legalMoves(other, own)) return finalValue(own, other, whiteToMove);
        return -search(other, own, depth, -beta, -alpha, !whiteToMove);
    }
    if (depth == 0) return evaluate(own, other);
    // Better cells first, so the window closes early.
    int order[32], n = 0;
    for (Bits b = moves; b; b &= b - 1) order[n++] = std::countr_zero(b);
    for (int i = 1; i < n; ++i)
        for (int j = i; j > 0 && WEIGHT[order[j]] > WEIGHT[order[j - 1]]; --j) std::swap(order[j], order[j - 1]);
    int best = -2 * WON;
    for (int i = 0; i < n; ++i) {
        const Bits move = Bits(1) << order[i];
        const Bits flips = flipsOf(own, other, move);
        const int value = -search(other & ~flips, own | flips | move, depth - 1, -beta, -alpha, !whiteToMove);
        if (value > best) best = value;
        if (best > alpha) alpha = best;
        if (alpha >= beta) break;
    }
    return best;
}

constexpr int MIDGAME_DEPTH = 6;
// From this many empty cells on, the search plays the match out to its end.
constexpr int EXACT_EMPTIES = 10;

}  // namespace

std::optional<Field::Cell> OthelloSolver::chooseMove(const Field& board) {
    Bits white = 0, black = 0;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const auto v = board.getXY(x, y);
            if (v == MG_mg_othello::NUM_PLAYER) white |= Bits(1) << (y * 8 + x);
            if (v == MG_mg_othello::NUM_COMP) black |= Bits(1) << (y * 8 + x);
        }
    const Bits moves = legalMoves(white, black);
    if (!moves) return std::nullopt;
    const int empties = 64 - std::popcount(white | black);
    const int depth = empties <= EXACT_EMPTIES ? 64 : MIDGAME_DEPTH;
    int best = -3 * WON, bestCell = std::countr_zero(moves);
    for (Bits b = moves; b; b &= b - 1) {
        const int cell = std::countr_zero(b);
        const Bits move = Bits(1) << cell;
        const Bits flips = flipsOf(white, black, move);
        const int value = -search(black & ~flips, white | flips | move, depth - 1, -3 * WON, -best, false);
        if (value > best) best = value, bestCell = cell;
    }
    return Field::Cell{bestCell % 8, bestCell / 8};
}

void OthelloSolver::step(SolverRun& run, int frame) {
    MainController* controller = run.controller();
    if (!controller) return;
    auto game = std::dynamic_pointer_cast<MG_mg_othello>(controller->currentGame());
    if (!game || game->isDestroyed || game->_isSkipped) return;
    if (upFrame_ >= 0) {
        if (run.nextFrame() < upFrame_) return;
        run.up(tapX_, tapY_);
        upFrame_ = -1;
        if (tapIsMove_) ++moves_;
        // The game answers on the release; a tap that did not count is tried again after this.
        quietUntil_ = frame + 6;
        return;
    }
    if (frame < quietUntil_ || !game->takesTaps()) return;
    const auto& discs = game->discs();
    Coin* target = nullptr;
    if (game->tutorShowing()) {
        // Any tap on the game dismisses the tutor; the middle of the board is on it.
        for (const auto& c : discs)
            if (c->cX == 3 && c->cY == 3) target = c.get();
        if (!target) return;
        tapIsMove_ = false;
    } else {
        // The legal cells are marked once the board is the player's to play.
        bool marked = false;
        for (const auto& c : discs) marked |= c->isPossible;
        if (!marked || !game->board()) return;
        const auto move = chooseMove(*game->board());
        if (!move) return;
        for (const auto& c : discs)
            if (c->cX == move->x && c->cY == move->y && c->isPossible) target = c.get();
        if (!target) return;
        tapIsMove_ = true;
    }
    // The game picks the disc whose point 10 units above it is nearest.
    const auto at = game->localToGlobal({target->x(), target->y() - 10});
    tapX_ = at.x;
    tapY_ = at.y;
    run.down(tapX_, tapY_);
    upFrame_ = run.nextFrame() + 2;
}

}  // namespace qftest

