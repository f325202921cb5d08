#pragma once
// One spider of the frog games: its movie drifts around its home and now and then plays
// its wriggle, until the tongue takes it. How far it drifts is the game's.
#include <memory>

#include "platform/anim/AnimationClock.h"
#include "platform/geom/Rect.h"

namespace platform {
class DisplayObject;
namespace anim {
class Movie;
}
}  // namespace platform

namespace frog {

class Spider : public std::enable_shared_from_this<Spider> {
public:
    explicit Spider(std::shared_ptr<platform::anim::Movie> movie, double radius = 65,
                    double rotaR = 40 * 3.14159265358979323846 / 180);

    void setNominal();
    void startFloating();
    void stopFloating();
    void newFloat();
    // Off the display with its web, disposed, its tweens and filter gone.
    void remove();
    void dispose();

    std::shared_ptr<platform::anim::Movie> mc;
    std::shared_ptr<platform::DisplayObject> net;
    std::shared_ptr<platform::AnimationClock> juggler;
    platform::Point nominalPt{0, 0};
    float nominalRot = 0;
    double radius;
    double rotaR;
    bool floatingAllowed = true;
};

}  // namespace frog
