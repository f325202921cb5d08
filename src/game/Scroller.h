#pragma once
// Pans and zooms the scene layer: the player's drag, pinch and double tap while a
// hidden-object scene is shown, and the scripted and automatic zooms. Whatever it
// does, the scaled layer keeps covering the whole screen.
#include <memory>
#include <optional>

#include "IScroller.h"
#include "platform/anim/Animatable.h"
#include "platform/anim/AnimationClock.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/events/EventDispatcher.h"
#include "platform/geom/Rect.h"
#include "platform/input/TouchEvent.h"

namespace platform {
class Stage;
}

class Scroller : public IScroller, public platform::Animatable, public std::enable_shared_from_this<Scroller> {
public:
    // The one scroller of the run, made on first use.
    static const std::shared_ptr<Scroller>& instance();

    // Tests make their own; the game uses instance().
    Scroller();
    ~Scroller() override;
    Scroller(const Scroller&) = delete;
    Scroller& operator=(const Scroller&) = delete;

    void intialize(const std::shared_ptr<platform::DisplayObjectContainer>& surface,
                   const std::shared_ptr<platform::AnimationClock>& clock) override;

    bool userInputEnabled() const override { return _userInputEnabled; }
    void setUserInputEnabled(bool enabled) override;
    bool isPanning() const override { return _isPanning; }
    double scale() const override { return _scale; }
    void setScale(double value);

    void zoom(double target = 1, double seconds = -1, std::optional<platform::Point> point = std::nullopt) override;
    void zoomSubscene(const std::shared_ptr<platform::DisplayObjectContainer>& frame) override;
    void centerPoint(std::optional<platform::Point> point = std::nullopt, double seconds = 0);
    void stop();
    void reset() override;
    void resetPanLock() { _isPanning = false; }

    void advanceTime(double seconds) override;
    // The stage's touch listener; public so that a test can hand it touches directly.
    void onSlaveTouch(platform::TouchEvent& event);

    // Lets go of the scene layer and the clocks (the controller's end).
    void unbind();

    bool userInputLocked() const { return _userInputLocked; }
    const std::shared_ptr<platform::AnimationClock>& ownClock() const { return juggler; }

private:
    void updateAutoPan(double seconds);
    void checkPan();
    // Moves the pivot onto a surface point without moving anything on screen.
    void pivotSet(platform::Point surfacePoint);
    void pivotRestore();
    void hookClock();
    platform::Point toParent(platform::Point global) const;
    platform::Point topLeft() const;

    bool _userInputEnabled = false;
    bool _userInputLocked = false;
    bool _isPanning = false;
    std::shared_ptr<platform::DisplayObjectContainer> slave;
    std::weak_ptr<platform::DisplayObject> stage;
    platform::ListenerId touchListener = 0;
    std::shared_ptr<platform::AnimationClock> juggler;
    // What the own clock holds: it steps the scroller without owning it, so the two
    // do not keep each other alive.
    struct Stepper : platform::Animatable {
        std::weak_ptr<Scroller> scroller;
        void advanceTime(double seconds) override {
            if (auto s = scroller.lock()) s->advanceTime(seconds);
        }
        bool isComplete() const override { return scroller.expired(); }
    };
    std::shared_ptr<Stepper> stepper = std::make_shared<Stepper>();
    std::shared_ptr<platform::AnimationClock> parentJuggler;
    double _scale = 1;
    double scaleMin = 1;
    double scaleMax;
    double originalPivotX = 0, originalPivotY = 0;
    double xMin = 0, yMin = 0, xMax, yMax;
    double widthNormal, heightNormal;
    platform::Point screenCenterPt;
    double timeAutoPanLeft = 0;
    double timeAutoZoom;
    double speedMinPan;
    // Never cleared: the game's one instance lives for the run.
    bool zoomFired = false;
    double prevPosX = 0, prevPosY = 0;
};
