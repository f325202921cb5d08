#pragma once
// The root of the shown display tree: the logical stage (1366 by 768 units), its fit
// to the screen, the framework's main animation clock, per-object enter-frame notices,
// key notices and the stage-wide touch listeners.
#include <functional>
#include <memory>

#include "platform/anim/AnimationClock.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/StageFit.h"
#include "platform/input/TouchEvent.h"

namespace platform {

class Stage : public DisplayObjectContainer {
public:
    explicit Stage(float width = StageFit::STAGE_WIDTH, float height = StageFit::STAGE_HEIGHT);

    float stageWidth() const { return width_; }
    float stageHeight() const { return height_; }
    const StageFit& fit() const { return fit_; }
    void setFit(const StageFit& f) { fit_ = f; }
    // Screen pixels per stage unit, for picking texture sizes.
    float contentScaleFactor() const { return fit_.contentScaleFactor(); }

    // The framework's own clock, advanced by advanceTime().
    const std::shared_ptr<AnimationClock>& clock() const { return clock_; }
    // One frame: the enter-frame notices to every object on the stage that listens,
    // then the main clock.
    void advanceTime(double seconds);

    // Receives every touch of the stage whatever its target, in subscription order,
    // even when the bubbling was stopped.
    ListenerId addTouchListener(std::function<void(TouchEvent&)> fn);
    void removeTouchListener(ListenerId id);
    bool hasTouchListeners() const { return touchListeners_.hasEventListener(TouchEvent::TOUCH); }
    // Delivers a touch notice: up from each touch's target (each object once), then to
    // the stage-wide listeners. Nothing is delivered while the stage is untouchable.
    void deliverTouch(TouchEvent& event);

    // The object under a stage point; the stage itself where nothing else is.
    DisplayObject* hitTest(Point local) override;

private:
    float width_;
    float height_;
    StageFit fit_;
    std::shared_ptr<AnimationClock> clock_;
    EventDispatcher touchListeners_;
};

}  // namespace platform
