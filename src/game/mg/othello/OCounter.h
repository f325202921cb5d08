#pragma once
// The reversi balance: two pans with the disc counts, the heavier side lower, joined
// by a beam; it moves on the game's clock.
#include <memory>

#include "platform/anim/AnimationClock.h"
#include "platform/display/DisplayObjectContainer.h"

class TextFieldQB;

class OCounter {
public:
    static constexpr double SCALE_MIN = 0.5;
    static constexpr double SCALE_COST = 0.015;
    static constexpr double YSHIFT_STEP = 2;
    static constexpr double MAXY_DEF = 30;
    static constexpr double LINE_SHIFT = 12;

    OCounter(std::shared_ptr<platform::DisplayObjectContainer> container, std::shared_ptr<platform::AnimationClock> clock);

    void update(int white, int black);
    void destruct();

    double yDef = 0;
    double yMin = 0;
    double yMax = 0;

private:
    void setText(const std::shared_ptr<platform::DisplayObject>& holder, const std::string& text);

    std::shared_ptr<platform::DisplayObjectContainer> container_;
    std::shared_ptr<platform::DisplayObject> white_, black_, whiteCup_, blackCup_, line_, whiteText_, blackText_;
    std::shared_ptr<platform::AnimationClock> juggler_;
};
