#pragma once
// Plays the frog or the mage-frog (one design, one player) as a player would: it waits
// until the rings turn at their steady pace, lays a finger on a spider that sits still,
// and lifts it at the moment no strand lies between the frog and where the tongue's tip
// will meet that spider. The finger stays down while every line is blocked.
#include <map>
#include <memory>

#include "platform/geom/Rect.h"
#include "support/SolverRun.h"

class MGAbstractFrog;

namespace qftest {

class FrogSolver : public GameSolver {
public:
    void step(SolverRun& run, int frame) override;

    // Fingers lifted so far, each one a shot.
    int shots() const { return shots_; }
    // Shots that came back without a spider.
    int misses() const { return misses_; }

    // Where a shot toward `aim` (game coordinates) ends: the step of the tip's x at which
    // the first spider in list order comes within reach, its index in the game's list, and
    // whether the tongue got there past every strand with room to spare. Spiders are
    // taken where they stand now.
    struct Shot {
        int spider = -1;  // none reached before the end of the reach
        double tipX = 0;
        bool clear = false;
    };
    static Shot predict(const MGAbstractFrog& game, platform::Point aim);

private:
    // The shot to take now, if any: a still spider whose shot is clear, and the stage
    // point to touch for it.
    bool choose(MGAbstractFrog& game, platform::Point& stagePt) const;
    // A stage point on the line from the frog through `aim` where a touch reaches the game.
    static bool touchFor(MGAbstractFrog& game, platform::Point aim, platform::Point& stagePt);
    void reset(const MGAbstractFrog* game);

    const MGAbstractFrog* game_ = nullptr;
    std::map<const void*, platform::Point> lastSeen_;
    std::map<const void*, int> stillFor_;
    bool holding_ = false;
    bool shotOut_ = false;
    std::size_t spidersAtShot_ = 0;
    int shots_ = 0;
    int misses_ = 0;
};

}  // namespace qftest
