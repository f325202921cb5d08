#pragma once
// One labyrinth chalk: the picture the player moves, its trail of brush stamps, and the
// pieces that show whether it is home (target area, leaf, butterfly, pipe).
#include <memory>
#include <string>

#include "platform/display/DisplayObjectContainer.h"
#include "platform/geom/Rect.h"

namespace platform {
class AnimationClock;
namespace anim {
class Movie;
}
}  // namespace platform

class ChalkBase : public platform::Sprite {
public:
    ChalkBase();

    void drawStarted();
    void destinationReached();
    void destinationReset();
    void clearDraw();
    void rotateRandom();
    void dispose() override;

    double originalRotation = 0;
    std::string brushName;
    std::shared_ptr<platform::DisplayObject> mcChalk;
    std::shared_ptr<platform::DisplayObjectContainer> mcDraw;
    std::shared_ptr<platform::DisplayObject> mcDest;
    std::shared_ptr<platform::anim::Movie> mcButterfly;
    std::shared_ptr<platform::DisplayObject> mcLeaf;
    std::shared_ptr<platform::DisplayObject> mcPipe;
    bool isOnDestination = false;
    std::shared_ptr<platform::AnimationClock> juggler;
    platform::Point originPt{0, 0};

private:
    void fade(const std::shared_ptr<platform::DisplayObject>& o, double alpha, double seconds);
};
