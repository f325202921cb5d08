#pragma once
// Reversi rules and the computer player: legal moves, the discs a move turns and a
// one-move look-ahead spoiled by random moves. No operation changes a board given to it.
#include <optional>
#include <vector>

#include "mg/othello/Field.h"

class Logic {
public:
    using Cell = Field::Cell;
    using Moves = std::vector<Cell>;

    static constexpr int W_SINGLECELL = 1;
    static constexpr int W_EDGECELL = 10;
    static constexpr int W_CORNERCELL = 100;
    static constexpr int W_NOMOVES = -200;
    static constexpr int W_NEAREDGECELL = -1;

    Logic();

    // In scan order (rows outer, columns inner); none when there is no legal move.
    std::optional<Moves> getPossibleMoves(const Field& field, int player) const;
    bool isMovePossible(const Field& field, int player, Cell move) const;
    // A copy on which the turned discs are the player's; the move's own cell is untouched.
    Field updateFieldAfterMove(const Field& field, Cell move, int player) const;
    // The turned discs, direction by direction.
    Moves getUpdatedCellsAfterMove(const Field& field, Cell move, int player) const;
    // The opponent's discs the move encloses along the direction; none without a row.
    std::optional<Moves> findRow(const Field& field, Cell direction, Cell move, int player) const;
    // The computer's move with the run's random-move probability; none when it must pass.
    std::optional<Cell> getMove(const Field& field) const;
    std::optional<Cell> getMove(const Field& field, double stupidProbability) const;
    int getMaxPlayerMove(const Field& field, Cell compMove) const;
    int evaluateSingleMove(const Field& field, Cell move, int player) const;
    void destruct() { directions.clear(); }

    std::vector<Cell> directions;
};
