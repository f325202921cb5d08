#pragma once
// One of the dagger's four hands: three lights for the balls of its colour at home, and
// it opens when all three are.
#include <array>
#include <memory>
#include <string>

#include "platform/anim/AnimationClock.h"
#include "platform/display/DisplayObjectContainer.h"

namespace platform::anim {
class Movie;
}

class Hand {
public:
    // The clock of the light fades, the running game's.
    static inline std::shared_ptr<platform::AnimationClock> juggler;

    Hand(std::string color, std::shared_ptr<platform::DisplayObject> piece);

    void reset();
    void resetLights();
    void turnLight();
    // Opens or closes for the lights now on; true when it has just opened.
    bool update();
    bool isOpen() const { return open_; }
    void dispose();

    std::string color;
    std::shared_ptr<platform::DisplayObject> mc;
    std::shared_ptr<platform::anim::Movie> mcOpen;
    std::shared_ptr<platform::DisplayObject> mcClosed;
    std::array<std::shared_ptr<platform::DisplayObject>, 3> lights;
    int _good = 0;

private:
    bool open_ = false;
};
