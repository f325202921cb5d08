#pragma once
// One board cell of the reversi games: animates its own changes (the player's disc
// drops in, the doctor's hand brings a disc, turned discs flip) on the game's clock.
#include <memory>
#include <string>

#include "platform/anim/AnimationClock.h"
#include "platform/display/DisplayObjectContainer.h"

namespace platform::anim {
class Movie;
}

class Coin : public platform::Sprite {
public:
    static inline const std::string EVT_COMPLETE = "EVT_COMPLETE";
    static inline const std::string EVT_FLIP = "EVT_FLIP";
    static inline const std::string EVT_DOC = "EVT_DOC";
    static constexpr double TIME_FLIP = 0.4;
    static constexpr float SHIFT_NEW = 50;
    static constexpr float HEIGHT_NEW = -100;
    static constexpr float HEIGHT_FLIP = -20;

    // The cell comes from the name: "coin" + row digit + column digit.
    void init();
    void reset();
    void setPossible(bool possible);
    // False (and the end reported at once) when the disc already shows the state.
    bool updateVisualState(int newState, double delay = 0);
    void dispose() override;

    std::shared_ptr<platform::DisplayObject> currState;
    std::shared_ptr<platform::DisplayObject> oldState;
    int currStateInt = 0;
    int cX = 0;
    int cY = 0;
    std::shared_ptr<platform::AnimationClock> juggler;
    bool isPossible = false;

private:
    void animateDoctor();
    void animatePlayer();
    void animateFlip(double delay);
    void complete();
    std::shared_ptr<platform::Tween> tween(const std::shared_ptr<platform::DisplayObject>& target, double seconds,
                                           platform::Transition transition);

    std::shared_ptr<platform::DisplayObject> zero_, one_, two_, shadow_, handHold_, handRelease_, place_, possible_;
    std::shared_ptr<platform::anim::Movie> effect_;
    // A placeholder for a child the library lacks, so the animations still run and end.
    std::shared_ptr<platform::DisplayObject> child(const std::string& name);
};
