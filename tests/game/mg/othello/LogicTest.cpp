/*
 * Checks the Othello rules and the computer's choice of move on boards drawn as text. The helper
 * turns rows of characters into a Field, which the tests pass to Logic to list moves, find
 * enclosed rows, apply a move and score it. Later tests build on those steps: a computer move is
 * worth its own score minus the player's best reply, and getMove picks the highest value or, with
 * a given probability, a random move. Order is part of the results throughout, because it decides
 * ties and random picks.
 */
#include "mg/othello/Logic.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "qx/QXMath.h"

namespace {

using Cell = Field::Cell;
using Moves = Logic::Moves;

// Rows top to bottom: '.' empty, 'W' the player's, 'B' the computer's.
Field board(const std::vector<std::string>& rows) {
    // Starts as an empty 8 by 8 field, so short rows and missing rows simply leave cells empty. A
    // row longer than 8 would make setXY throw.
    Field f;
    for (int y = 0; y < int(rows.size()); ++y)
        for (int x = 0; x < int(rows[y].size()); ++x)
            f.setXY(x, y, rows[y][x] == 'W' ? 1 : rows[y][x] == 'B' ? 2 : 0);
    return f;
}

// Compares only the 8 by 8 area, which is enough for the fields that board builds.
bool same(const Field& a, const Field& b) {
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            if (a.getXY(x, y) != b.getXY(x, y)) return false;
    return true;
}

const std::vector<std::string> OPENING = {"........", "........", "........", "...WB...",
                                          "...BW...", "........", "........", "........"};

TEST(OthelloField, CellsOffTheBoardAreNoneAndCannotBeWritten) {
    Field f;
    EXPECT_EQ(f.xMax(), 7);
    EXPECT_EQ(f.yMax(), 7);
    // The four positions lie one step beyond each side. Reading there gives no value, distinct
    // from the 0 of an empty cell, while writing throws.
    for (auto [x, y] : std::vector<std::pair<int, int>>{{-1, 0}, {0, -1}, {8, 0}, {0, 8}}) {
        EXPECT_EQ(f.getXY(x, y), std::nullopt);
        EXPECT_THROW(f.setXY(x, y, 1), std::out_of_range);
    }
    f.setXY(7, 7, 2);
    // Writing to the copy must not show in the original, since the logic tries moves out on fields
    // that the caller keeps.
    Field copy = f.getCopy();
    copy.setXY(7, 7, 1);
    EXPECT_EQ(f.getXY(7, 7), 2);
    EXPECT_EQ(copy.getXY(7, 7), 1);
    // The sizes are width, then height: x = 2 is the last column of three.
    EXPECT_EQ(Field(3, 2).getXY(2, 1), 0);
    EXPECT_EQ(Field(3, 2).getXY(3, 1), std::nullopt);
}

TEST(OthelloLogic, OpeningMovesComeInScanOrderAndNoneIsNeverAnEmptyList) {
    Logic logic;
    // The order matters beyond this check, because turned discs are listed direction by direction.
    EXPECT_EQ(logic.directions, (Moves{{1, 0}, {0, 1}, {1, 1}, {-1, 0}, {0, -1}, {-1, -1}, {-1, 1}, {1, -1}}));
    const Field opening = board(OPENING);
    EXPECT_EQ(logic.getPossibleMoves(opening, 1), (Moves{{4, 2}, {5, 3}, {2, 4}, {3, 5}}));
    EXPECT_EQ(logic.getPossibleMoves(opening, 2), (Moves{{3, 2}, {2, 3}, {5, 4}, {4, 5}}));
    // Neither side can move: the player has nothing to enclose, and the computer has no disc to
    // close a row with.
    const Field whiteOnly = board({"WW......"});
    EXPECT_EQ(logic.getPossibleMoves(whiteOnly, 1), std::nullopt);
    EXPECT_EQ(logic.getPossibleMoves(whiteOnly, 2), std::nullopt);
    EXPECT_EQ(logic.getMove(whiteOnly, 0), std::nullopt);
    EXPECT_FALSE(logic.isMovePossible(opening, 1, {3, 3}));  // taken
    EXPECT_FALSE(logic.isMovePossible(opening, 1, {-1, 3}));
}

TEST(OthelloLogic, AMoveTurnsEveryEnclosedRowInDirectionOrder) {
    Logic logic;
    const Field before = board({"...W....", "...B....", ".WB.BW..", "...BB...", "...W.W..", "........"});
    const Cell move{3, 2};
    // Right, down, down-right, left and up each hold one B closed by a W. The up-left neighbour
    // (2,1) is empty and adds nothing.
    const Moves expected = {{4, 2}, {3, 3}, {4, 3}, {2, 2}, {3, 1}};
    EXPECT_EQ(logic.getUpdatedCellsAfterMove(before, move, 1), expected);
    const Field after = logic.updateFieldAfterMove(before, move, 1);
    for (const Cell& c : expected) EXPECT_EQ(after.getXY(c.x, c.y), 1);
    EXPECT_EQ(after.getXY(3, 2), 0);  // the mover's own cell is the caller's
    EXPECT_TRUE(same(before, board({"...W....", "...B....", ".WB.BW..", "...BB...", "...W.W..", "........"})));
}

TEST(OthelloLogic, AnOwnDiscNextToTheMoveMakesNoRow) {
    Logic logic;
    // Up from (3,3): the player's own disc first, then the opponent's and the player's again.
    const Field f = board({"...W....", "...B....", "...W....", "........", "...B....", "...W...."});
    // The neighbour (3,2) already belongs to the player, so the search ends there and does not go
    // on to the B behind it.
    EXPECT_EQ(logic.findRow(f, {0, -1}, {3, 3}, 1), std::nullopt);
    EXPECT_EQ(logic.findRow(f, {0, 1}, {3, 3}, 1), (Moves{{3, 4}}));
    EXPECT_EQ(logic.findRow(f, {1, 0}, {3, 3}, 1), std::nullopt);  // empty
    EXPECT_EQ(logic.getUpdatedCellsAfterMove(f, {3, 3}, 1), (Moves{{3, 4}}));
}

// A score adds up the weights of the placed cell and of the turned ones. The rows fit 121 for a
// corner, 10 for the edge cell beside it, 11 further along the edge, -1 for the corner's diagonal
// neighbour, 0 one step in from a single edge and 1 further inside. The first row is thus 121 + 10
// = 131.
TEST(OthelloLogic, MoveScoresWeighCornersEdgesAndTheirNeighbours) {
    Logic logic;
    struct Case {
        std::vector<std::string> rows;
        Cell move;
        int score;
    } cases[] = {
        {{".BW....."}, {0, 0}, 131},                      // corner + edge cell next to it
        {{"........", ".B......", "..W....."}, {0, 0}, 120},  // corner + the diagonal neighbour
        {OPENING, {4, 2}, 2},                             // two inner cells
        {{"........", "......BW"}, {5, 1}, -1 + 0},       // (6,1) near both edges, (5,1) near one
        {{"..BW...."}, {1, 0}, 10 + 11},                  // edge cells next to and off the corner
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.move.x << "," << c.move.y);
        EXPECT_EQ(logic.evaluateSingleMove(board(c.rows), c.move, 1), c.score);
    }
}

TEST(OthelloLogic, TheDoctorKeepsTheEarlierMoveOnATieAndPrizesLeavingThePlayerWithoutReply) {
    Logic logic;
    // After the player's (4,2) on the opening.
    const Field f = board({"........", "........", "....W...", "...WW...", "...BW...", "........", "........",
                           "........"});
    const Field untouched = f.getCopy();
    EXPECT_EQ(logic.getPossibleMoves(f, 2), (Moves{{3, 2}, {5, 2}, {5, 4}}));
    std::vector<int> values;
    // Kept in a variable because a loop over the dereferenced temporary would read a list that is
    // already destroyed.
    const Moves doctorMoves = *logic.getPossibleMoves(f, 2);
    for (const Cell& m : doctorMoves)
        values.push_back(logic.evaluateSingleMove(f, m, 2) - logic.getMaxPlayerMove(f, m));
    EXPECT_EQ(values, (std::vector<int>{-1, 0, 0}));
    // (5,2) and (5,4) are both worth 0, and the one found first in the scan wins.
    EXPECT_EQ(logic.getMove(f, 0), (Cell{5, 2}));
    EXPECT_TRUE(same(f, untouched));

    // The only move takes the player's last disc: no reply, so it gains 200.
    const Field last = board({".WB....."});
    EXPECT_EQ(logic.getMaxPlayerMove(last, {0, 0}), Logic::W_NOMOVES);
    // The own score is 121 + 10, and subtracting a reply of -200 raises it to 331.
    EXPECT_EQ(logic.evaluateSingleMove(last, {0, 0}, 2) - logic.getMaxPlayerMove(last, {0, 0}), 331);
    EXPECT_EQ(logic.getMove(last, 0), (Cell{0, 0}));
}

TEST(OthelloLogic, TheRandomMoveFollowsTheProbabilityWithOneOrTwoDraws) {
    Logic logic;
    const Field opening = board(OPENING);
    const Moves moves = *logic.getPossibleMoves(opening, 2);
    for (unsigned long long seed : {1ull, 7ull, 12345ull, 99ull}) {
        SCOPED_TRACE(seed);
        qx::QXMath::seed(seed);
        // Reference draws from the same seed, taken in order. Comparing the next draw after
        // getMove with them shows how many it used up.
        const double first = qx::QXMath::random(), second = qx::QXMath::random(), third = qx::QXMath::random();
        // Probability 0: the best move, after one draw.
        qx::QXMath::seed(seed);
        const auto best = logic.getMove(opening, 0);
        EXPECT_EQ(qx::QXMath::random(), second);
        // Probability 1: a move picked by the second draw, after two.
        qx::QXMath::seed(seed);
        const auto random = logic.getMove(opening, 1);
        // The draw is below 1, so the index stays inside the list: with four moves, 0.3 gives
        // index 1.
        EXPECT_EQ(random, moves[std::size_t(second * double(moves.size()))]);
        EXPECT_EQ(qx::QXMath::random(), third);
        (void)first;
        // Every opening move of the doctor is worth the same: the first in scan order.
        EXPECT_EQ(best, moves.front());
    }
}

}  // namespace
