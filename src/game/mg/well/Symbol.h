#pragma once
// One well token: its moon picture, and the two looks of its bar (green while the token
// is home, red otherwise), which stay where the bar shows them.
#include <memory>

#include "platform/display/DisplayObjectContainer.h"
#include "platform/geom/Rect.h"

namespace platform {
class AnimationClock;
namespace anim {
class Movie;
}
}  // namespace platform

class Symbol : public platform::Sprite {
public:
    Symbol() = default;

    bool isPlaced() const { return isPlaced_; }
    void setIsPlaced(bool placed);
    // Follows whether the token stands exactly on its home; true when the look changed.
    bool setIsOnPlace();
    // Plays the picture once from its second frame, back to rest on its first.
    void animateNextFrame();
    void dispose() override;

    std::shared_ptr<platform::anim::Movie> img;
    std::shared_ptr<platform::DisplayObject> imgGreen;
    std::shared_ptr<platform::DisplayObject> imgRed;
    platform::Point ptOrigin{0, 0};
    platform::Point ptShuffle{0, 0};
    platform::Point ptDest{0, 0};
    std::shared_ptr<platform::AnimationClock> juggler;

private:
    bool isPlaced_ = false;
};
