#pragma once
// A player of the dagger: reads where every ball rests, plans the rolls that bring each
// home with the fewest display frames, and plays them as taps on a ball, then on its place.
#include <memory>
#include <string>
#include <vector>

#include "support/SolverRun.h"

class MG_mg_dagger;

namespace qftest {

class DaggerSolver : public GameSolver {
public:
    // The board as the game sees it: its nodes in the game's order.
    struct Board {
        struct Spot {
            double x = 0, y = 0;
            bool open = false;
            std::string home;        // the colour whose home it is, "" for none
            std::vector<int> next;   // linked spots, in the game's order
        };
        std::vector<Spot> spots;
        std::vector<std::string> ball;  // per spot the colour resting there, "" for none
    };
    struct Move {
        int from = 0, to = 0;
        int frames = 0;  // the roll's display frames
    };

    static Board read(const MG_mg_dagger& game);
    // The rolls, in order, that leave every ball on a home of its colour; empty when the
    // board is solved already or no plan was found.
    static std::vector<Move> plan(const Board& board);
    // The spots of the roll from `from` to `to` the game would take (target first), empty
    // when none: the first way of a depth-first walk in the game's order.
    static std::vector<int> path(const Board& board, int from, int to);
    // How many display frames a roll along `path` lasts.
    static int rollFrames(const Board& board, const std::vector<int>& path);

    void step(SolverRun& run, int frame) override;

    // Moves played so far.
    int moves() const { return played_; }

private:
    enum class Phase { Idle, BallDown, BallUp, PlaceDown, PlaceUp };

    Phase phase_ = Phase::Idle;
    std::vector<Move> plan_;
    std::size_t next_ = 0;
    std::vector<std::string> expected_;  // the balls per spot the plan expects next
    double tapX_ = 0, tapY_ = 0;
    int played_ = 0;
    int waitUntil_ = 0;
};

}  // namespace qftest
