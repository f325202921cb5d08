/*
 * Keeps the board as rows, so a cell is cells_[y][x]; reads off the board give no value, while
 * writes there throw.
 */
#include "mg/othello/Field.h"

#include <stdexcept>
#include <string>

// Negative sizes become 0, which leaves a board without cells.
Field::Field(int width, int height)
    : width_(width < 0 ? 0 : width), height_(height < 0 ? 0 : height), cells_(height_, std::vector<int>(width_, 0)) {}

std::optional<int> Field::getXY(int x, int y) const {
    if (x < 0 || y < 0 || x > xMax() || y > yMax()) return std::nullopt;
    return cells_[y][x];
}

void Field::setXY(int x, int y, int value) {
    if (x < 0 || y < 0 || x > xMax() || y > yMax())
        throw std::out_of_range("Field::setXY: (" + std::to_string(x) + ", " + std::to_string(y) + ") is off the board");
    cells_[y][x] = value;
}
