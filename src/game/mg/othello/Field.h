#pragma once
// The reversi board: rows of cell values (0 empty, 1 the player's, 2 the computer's).
#include <optional>
#include <vector>

class Field {
public:
    // A cell or a move: column x, row y, both from 0.
    struct Cell {
        int x = 0;
        int y = 0;
        bool operator==(const Cell&) const = default;
    };

    explicit Field(int width = 8, int height = 8);

    // None off the board.
    std::optional<int> getXY(int x, int y) const;
    // A coordinate off the board is an error (std::out_of_range).
    void setXY(int x, int y, int value = 0);
    Field getCopy() const { return *this; }
    int xMax() const { return width_ - 1; }
    int yMax() const { return height_ - 1; }
    void destruct() { cells_.clear(); width_ = height_ = 0; }

private:
    int width_;
    int height_;
    std::vector<std::vector<int>> cells_;
};
