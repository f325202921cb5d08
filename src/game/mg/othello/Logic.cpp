/*
 * Applies the reversi rules by walking from a move's cell in eight directions, and picks the
 * computer's move by scoring. findRow is the base on which legality, turned discs and scores rest.
 * getMove rates each legal move by its own score minus the player's best reply, which
 * getMaxPlayerMove finds on a copy of the board.
 */
#include "mg/othello/Logic.h"

#include "mg/MG_mg_othello.h"
#include "qx/QXMath.h"

namespace {
int opponentOf(int player) {
    return player == MG_mg_othello::NUM_PLAYER ? MG_mg_othello::NUM_COMP : MG_mg_othello::NUM_PLAYER;
}
}  // namespace

Logic::Logic() : directions{{1, 0}, {0, 1}, {1, 1}, {-1, 0}, {0, -1}, {-1, -1}, {-1, 1}, {1, -1}} {}

std::optional<Logic::Moves> Logic::getPossibleMoves(const Field& field, int player) const {
    Moves moves;
    for (int y = 0; y <= field.yMax(); ++y)
        for (int x = 0; x <= field.xMax(); ++x)
            if (isMovePossible(field, player, {x, y})) moves.push_back({x, y});
    if (moves.empty()) return std::nullopt;
    return moves;
}

bool Logic::isMovePossible(const Field& field, int player, Cell move) const {
    // Off the board getXY gives no value, which also differs from 0, so such a move is refused
    // like an occupied cell.
    if (field.getXY(move.x, move.y) != 0) return false;
    const int opponent = opponentOf(player);
    for (const Cell& d : directions)
        if (field.getXY(move.x + d.x, move.y + d.y) == opponent && findRow(field, d, move, player)) return true;
    return false;
}

Field Logic::updateFieldAfterMove(const Field& field, Cell move, int player) const {
    Field copy = field.getCopy();
    for (const Cell& c : getUpdatedCellsAfterMove(field, move, player)) copy.setXY(c.x, c.y, player);
    return copy;
}

Logic::Moves Logic::getUpdatedCellsAfterMove(const Field& field, Cell move, int player) const {
    Moves cells;
    for (const Cell& d : directions)
        if (auto row = findRow(field, d, move, player)) cells.insert(cells.end(), row->begin(), row->end());
    return cells;
}

std::optional<Logic::Moves> Logic::findRow(const Field& field, Cell direction, Cell move, int player) const {
    Moves row;
    Cell at = move;
    // With player 1 moving at (2, 3) along (1, 0), and 2, 2, 1 in the next cells, steps 0 and 1
    // collect (3, 3) and (4, 3) and step 2 returns them. On an 8-cell board eight steps always
    // reach the edge.
    for (int step = 0; step < 8; ++step) {
        at = {at.x + direction.x, at.y + direction.y};
        const auto value = field.getXY(at.x, at.y);
        // A row that meets an empty cell or the edge is not closed, so nothing in it turns.
        if (!value || *value == 0) return std::nullopt;
        if (*value == player) {
            // An own disc right beside the move encloses nothing.
            if (step == 0) return std::nullopt;
            return row;
        }
        row.push_back(at);
    }
    return std::nullopt;
}

std::optional<Logic::Cell> Logic::getMove(const Field& field) const {
    return getMove(field, MG_mg_othello::_STUPIDCOMPPROB);
}

std::optional<Logic::Cell> Logic::getMove(const Field& field, double stupidProbability) const {
    const auto moves = getPossibleMoves(field, MG_mg_othello::NUM_COMP);
    if (!moves) return std::nullopt;
    int best = -999999;
    Cell bestMove = moves->front();
    for (const Cell& m : *moves) {
        const int value = evaluateSingleMove(field, m, MG_mg_othello::NUM_COMP) - getMaxPlayerMove(field, m);
        // On a tie the first move in scan order stays.
        if (value > best) {
            best = value;
            bestMove = m;
        }
    }
    if (qx::QXMath::random() < stupidProbability) {
        // The random pick may also hit the best move. The clamp below keeps the index valid even
        // for a random value of 1.
        const auto index = std::size_t(qx::QXMath::random() * double(moves->size()));
        return (*moves)[index < moves->size() ? index : moves->size() - 1];
    }
    return bestMove;
}

int Logic::getMaxPlayerMove(const Field& field, Cell compMove) const {
    Field after = updateFieldAfterMove(field, compMove, MG_mg_othello::NUM_COMP);
    // updateFieldAfterMove sets only the turned discs, so the computer's new disc is added here;
    // otherwise the replies would be judged with that cell empty.
    after.setXY(compMove.x, compMove.y, MG_mg_othello::NUM_COMP);
    const auto replies = getPossibleMoves(after, MG_mg_othello::NUM_PLAYER);
    // getMove subtracts this, so leaving the player without a reply adds 200 to the move.
    if (!replies) return W_NOMOVES;
    int best = 0;
    for (const Cell& r : *replies) {
        const int score = evaluateSingleMove(after, r, MG_mg_othello::NUM_PLAYER);
        if (score > best) best = score;
    }
    return best;
}

int Logic::evaluateSingleMove(const Field& field, Cell move, int player) const {
    Moves cells = getUpdatedCellsAfterMove(field, move, player);
    cells.push_back(move);
    int score = W_SINGLECELL * int(cells.size());
    // Turned discs are weighed like the placed one. A corner gives 1 + 100 + 10 + 10 = 121, since
    // both coordinates count as edge, while (1, 1) gives 1 - 1 - 1 = -1. The fixed 0, 1, 6 and 7
    // assume an 8 by 8 board.
    for (const Cell& c : cells) {
        if ((c.x == 0 || c.x == 7) && (c.y == 0 || c.y == 7)) score += W_CORNERCELL;
        for (int v : {c.x, c.y}) {
            if (v == 0 || v == 7) score += W_EDGECELL;
            if (v == 1 || v == 6) score += W_NEAREDGECELL;
        }
    }
    return score;
}
