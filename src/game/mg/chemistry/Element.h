#pragma once
// A ball of the chemistry box (or the reagent): a container around its ball movie,
// whose children are the colours.
#include <memory>
#include <vector>

#include "mg/chemistry/Vector2D.h"
#include "platform/anim/AnimationClock.h"
#include "platform/display/DisplayObjectContainer.h"

namespace platform::anim {
class Movie;
}

class Element : public platform::Sprite {
public:
    Element(std::shared_ptr<platform::anim::Movie> movie, std::shared_ptr<platform::AnimationClock> clock);

    bool active() const { return active_; }
    void setActive(bool v);
    // The displayed width in the parent's coordinates; writing scales to that width and height.
    double size() const;
    void setSize(double value);
    double radius() const { return size() / 2; }
    int color() const { return currentColor; }
    void setColor(int c);
    void showColor(int c) { setColor(c); }
    void hideAll();
    int colorCount() const { return int(colors.size()); }

    void consume(const std::shared_ptr<Element>& other);
    void initializeRandom();
    void update();
    void move(const Vector2D* step = nullptr);
    void reactToCollision(double depth, double angle);
    void removeSelf();
    void dispose() override;

    std::shared_ptr<platform::anim::Movie> mcColors;
    std::vector<std::shared_ptr<platform::DisplayObject>> colors;
    int currentColor = 0;
    Vector2D speed;
    bool randomizationAllowed = false;
    std::shared_ptr<platform::AnimationClock> juggler;
    std::shared_ptr<platform::Tween> oldTween;

private:
    bool active_ = false;
};
