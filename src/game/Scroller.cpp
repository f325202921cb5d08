/*
 * Moves one layer by writing its scale, position and pivot, driven by touches or by timed zooms
 * and pans. Gestures and zooms work alike: put the pivot on the point of interest without moving
 * the picture, scale or shift, pull the layer back over the screen, then restore the original
 * pivot. Timed motion runs on an own clock hung into the scene's clock, where a tween changes the
 * scale while updateAutoPan slides the pivot point towards the screen centre. Touches are ignored
 * while _userInputLocked is set. Until intialize has supplied a layer, zooms and pans do nothing.
 */
#include "Scroller.h"

#include <algorithm>
#include <cmath>

#include "Constants.h"
#include "Core/Action.h"
#include "Core/Consts.h"
#include "Core/EventManager.h"
#include "Tracer.h"
#include "platform/display/Stage.h"
#include "qx/debug/Trace.h"

using platform::Point;
using platform::TouchPhase;

namespace {
const char* const FIRST_PINCH_EVENT = "gevt_bgn_show_tutor_pan";
constexpr double FIRST_PINCH_SCALE = 1.12;
constexpr double PANNING_CLEAR_DELAY = 0.01;
constexpr double SUBSCENE_MAX_HEIGHT = 660;
}  // namespace

const std::shared_ptr<Scroller>& Scroller::instance() {
    static const std::shared_ptr<Scroller> one = std::make_shared<Scroller>();
    return one;
}

// The layer's normal size is the stage size and scaleMin is 1, so at any allowed scale the layer
// is large enough for checkPan to cover the screen.
Scroller::Scroller()
    : juggler(std::make_shared<platform::AnimationClock>()),
      scaleMax(Constants::ZOOM_MAX_SCALE),
      xMax(Constants::STAGE_WIDTH),
      yMax(Constants::STAGE_HEIGHT),
      widthNormal(Constants::STAGE_WIDTH),
      heightNormal(Constants::STAGE_HEIGHT),
      screenCenterPt{Constants::STAGE_WIDTH / 2.0f, Constants::STAGE_HEIGHT / 2.0f},
      timeAutoZoom(Constants::ZOOM_AUTO_TIME_SEC),
      speedMinPan(Constants::PAN_KINETIC_SPEED_MIN) {}

Scroller::~Scroller() { unbind(); }

// The stage listener captures a bare this, so it must come off before the object dies; the
// destructor relies on this method for that.
void Scroller::unbind() {
    if (auto s = stage.lock())
        if (auto* st = dynamic_cast<platform::Stage*>(s.get())) st->removeTouchListener(touchListener);
    stage.reset();
    touchListener = 0;
    slave.reset();
    if (parentJuggler) parentJuggler->remove(juggler.get());
    parentJuggler.reset();
}

void Scroller::intialize(const std::shared_ptr<platform::DisplayObjectContainer>& surface,
                         const std::shared_ptr<platform::AnimationClock>& clock) {
    qx::debug::_assert(surface && clock, "SOMETHING IS MISSING HERE FOR SCROLL");
    if (!surface || !clock) return;
    unbind();
    // Drops tweens left from an earlier layer; the stepper goes with them and is added again.
    juggler->purge();
    stepper->scroller = weak_from_this();
    juggler->add(stepper);

    slave = surface;
    setScale(surface->scaleX());
    originalPivotX = surface->pivotX();
    originalPivotY = surface->pivotY();
    if (auto* st = surface->stage()) {
        touchListener = st->addTouchListener([this](platform::TouchEvent& e) { onSlaveTouch(e); });
        stage = std::static_pointer_cast<platform::DisplayObject>(st->shared_from_this());
    } else {
        Tracer::show("Scroller: the scene layer is not on the stage; gestures will not arrive");
    }
    parentJuggler = clock;
    hookClock();
    _userInputLocked = false;
}

// Called whenever a motion starts or input is switched, because a tween on the own clock does not
// advance unless that clock hangs in the parent's.
void Scroller::hookClock() {
    // A purge of the scene clock empties the own clock too and takes it off.
    stepper->scroller = weak_from_this();
    if (!juggler->contains(stepper.get())) juggler->add(stepper);
    if (parentJuggler && !parentJuggler->contains(juggler.get())) parentJuggler->add(juggler);
}

void Scroller::setUserInputEnabled(bool enabled) {
    _userInputEnabled = enabled;
    hookClock();
}

void Scroller::setScale(double value) {
    _scale = std::clamp(value, scaleMin, scaleMax);
    if (!slave) return;
    slave->setScale(float(_scale));
    checkPan();
}

// Corner of the layer in its parent's coordinates: x = 400, pivot 300 and scale 2 give -200.
// Callers make sure that slave is set.
Point Scroller::topLeft() const {
    return {float(slave->x() - slave->pivotX() * _scale), float(slave->y() - slave->pivotY() * _scale)};
}

// Keeps the corner between stage size minus scaled size and zero. On a stage 1000 wide at scale
// 1.5 that is -500 to 0; a corner at -600 leaves the right edge at 900, so dx becomes 100.
void Scroller::checkPan() {
    if (!slave) return;
    // Every test reads the corner as it was before any of them moved it.
    const Point p = topLeft();
    double dx = 0, dy = 0;
    if (p.x > xMin) dx = xMin - p.x;
    if (p.y > yMin) dy = yMin - p.y;
    if (p.x + widthNormal * _scale < xMax) dx = xMax - (p.x + widthNormal * _scale);
    if (p.y + heightNormal * _scale < yMax) dy = yMax - (p.y + heightNormal * _scale);
    slave->setX(float(slave->x() + dx));
    slave->setY(float(slave->y() + dy));
}

// The position takes up the pivot's shift times the scale, so the corner stays: at x = 100, pivot
// 0 and scale 2, moving the pivot to 50 makes x 200, and 200 - 50 * 2 is again 100.
void Scroller::pivotSet(Point q) {
    if (!slave) return;
    const double s = slave->scaleX();
    slave->setX(float(slave->x() + (q.x - slave->pivotX()) * s));
    slave->setY(float(slave->y() + (q.y - slave->pivotY()) * s));
    slave->setPivotX(q.x);
    slave->setPivotY(q.y);
}

void Scroller::pivotRestore() { pivotSet({float(originalPivotX), float(originalPivotY)}); }

Point Scroller::toParent(Point global) const {
    if (const auto* parent = slave ? slave->parent() : nullptr) return parent->globalToLocal(global);
    return global;
}

void Scroller::advanceTime(double seconds) { updateAutoPan(seconds); }

void Scroller::updateAutoPan(double seconds) {
    // Reached on each tick of the own clock without a running pan; this is also what lifts the
    // input lock after stop().
    if (timeAutoPanLeft <= 0) {
        _userInputLocked = false;
        return;
    }
    if (!slave) return;
    const double step = std::min(seconds, timeAutoPanLeft);
    // During a zoom the pivot is the zoom point, so the position is its screen place.
    const double vx = screenCenterPt.x - slave->x(), vy = screenCenterPt.y - slave->y();
    const double length = std::hypot(vx, vy);
    // The share of the distance equals the share of the remaining time, so the speed stays even:
    // 100 units with 0.5 s left and a step of 0.1 s move 20.
    const double d = length * step / timeAutoPanLeft;
    if (d > speedMinPan) {
        slave->setX(float(slave->x() + vx / length * d));
        slave->setY(float(slave->y() + vy / length * d));
    } else {
        slave->setX(screenCenterPt.x);
        slave->setY(screenCenterPt.y);
    }
    timeAutoPanLeft -= step;
    // Covering the screen wins over centring, so a point near the layer's edge stays off centre.
    checkPan();
}

// The point is in the layer's coordinates, and a negative time means the default duration. A zoom
// already running is dropped first, so that two tweens do not write the scale together.
void Scroller::zoom(double target, double seconds, std::optional<Point> point) {
    if (!slave) return;
    juggler->removeTweens(this);
    if (seconds < 0) seconds = timeAutoZoom;
    const Point at = point.value_or(screenCenterPt);
    target = std::clamp(target, scaleMin, scaleMax);
    pivotSet(at);
    _userInputLocked = true;
    hookClock();
    auto tween = juggler->tween(nullptr, seconds);
    // The tween has no target object, so this key is what lets removeTweens(this) find it.
    tween->setKey(this);
    tween->animate([this] { return _scale; }, [this](double v) { setScale(v); }, target);
    // The slide ends before the pivot goes back; otherwise updateAutoPan could go on centring the
    // restored pivot instead of the zoom point.
    tween->onComplete = [this] {
        _userInputLocked = false;
        timeAutoPanLeft = -1;
        pivotRestore();
    };
    timeAutoPanLeft = seconds;
}

void Scroller::zoomSubscene(const std::shared_ptr<platform::DisplayObjectContainer>& frame) {
    if (!frame || frame->name() == "mc_subscene_bg_borderless") return;
    auto c = std::dynamic_pointer_cast<platform::DisplayObjectContainer>(frame->getChildByName("i_container"));
    if (!c) {
        Tracer::show("Scroller: the subscene frame", frame->name(), "has no i_container; no zoom");
        return;
    }
    const double h = c->getBounds(c.get()).height;
    // The middle of what the container shows: content laid out away from the
    // container's origin (a close-up drawn where it stands in its scene) counts too.
    const auto inFrame = c->getBounds(frame.get());
    const Point at{float(frame->x() + inFrame.x + inFrame.width / 2), float(frame->y() + inFrame.y + inFrame.height / 2)};
    double target = Constants::ZOOM_SUBSCENE_MAX;
    // A container 550 high is limited to 660 / 550 = 1.2. A height of 0 does not pass the test, so
    // it is not divided by.
    if (target * h > SUBSCENE_MAX_HEIGHT) target = SUBSCENE_MAX_HEIGHT / h;
    zoom(target, -1, at);
}

// Pans at the current scale. The pivot stays on the point when the pan ends; stop() or a later
// gesture or zoom puts it back.
void Scroller::centerPoint(std::optional<Point> point, double seconds) {
    if (!slave) return;
    if (seconds < 0) seconds = timeAutoZoom;
    pivotSet(point.value_or(screenCenterPt));
    timeAutoPanLeft = seconds;
    _userInputLocked = true;
    hookClock();
}

void Scroller::stop() {
    juggler->removeTweens(this);
    if (slave) juggler->removeTweens(slave.get());
    timeAutoPanLeft = 0;
    pivotRestore();
}

void Scroller::reset() {
    _isPanning = false;
    stop();
    // At scale 1 checkPan leaves the corner just one place, (0, 0), so this undoes the panning
    // too.
    setScale(1);
}

void Scroller::onSlaveTouch(platform::TouchEvent& event) {
    if (!_userInputEnabled || _userInputLocked || !slave) return;
    const auto& touches = event.touches();
    auto doubleTapAt = [this](Point surfacePoint) { zoom(_scale > 1 ? 1 : scaleMax, -1, surfacePoint); };

    if (touches.size() == 1 && touches[0].phase == TouchPhase::ENDED && touches[0].tapCount == 2) {
        doubleTapAt(touches[0].getLocation(slave.get()));
    } else if (touches.size() == 2) {
        const auto& a = touches[0];
        const auto& b = touches[1];
        auto tapEnd = [](const platform::Touch& t) { return t.phase == TouchPhase::ENDED && t.tapCount == 2; };
        if (tapEnd(a) || tapEnd(b)) {
            const Point pa = a.getLocation(slave.get()), pb = b.getLocation(slave.get());
            doubleTapAt({(pa.x + pb.x) / 2, (pa.y + pb.y) / 2});
            return;
        }
    }

    if (touches.size() == 1 || touches.size() == 2) {
        const auto phase = touches[0].phase;
        if (phase == TouchPhase::BEGAN || phase == TouchPhase::ENDED) {
            // Later, so that every handler of this same touch reads what the drag left.
            if (parentJuggler) {
                std::weak_ptr<Scroller> weak = weak_from_this();
                parentJuggler->delayedCall(
                    [weak] {
                        if (auto s = weak.lock()) s->_isPanning = false;
                    },
                    PANNING_CLEAR_DELAY);
            }
        }
        if (phase == TouchPhase::BEGAN) {
            _isPanning = false;
            const Point p = topLeft();
            // The pan threshold is measured from the corner at the start of the touch, so many
            // small moves add up to a pan.
            prevPosX = p.x;
            prevPosY = p.y;
        }
    }

    std::vector<const platform::Touch*> moved;
    for (const auto& t : touches)
        if (t.phase == TouchPhase::MOVED) moved.push_back(&t);

    if (moved.size() == 1) {
        const auto& t = *moved[0];
        // Pins the surface point that was under the finger to where the finger is now.
        pivotSet(t.getPreviousLocation(slave.get()));
        const Point now = toParent({t.globalX, t.globalY});
        slave->setX(now.x);
        slave->setY(now.y);
        setScale(_scale);
        const Point p = topLeft();
        // Measured after the clamping, so pushing against the layer's edge, or dragging at scale
        // 1, does not count as panning.
        _isPanning = std::abs(p.x - prevPosX) > Constants::PAN_THRESHOLD ||
                     std::abs(p.y - prevPosY) > Constants::PAN_THRESHOLD;
        pivotRestore();
    } else if (moved.size() == 2) {
        const auto& a = *moved[0];
        const auto& b = *moved[1];
        const Point mid{(a.globalX + b.globalX) / 2, (a.globalY + b.globalY) / 2};
        // Scaling about the point between the fingers keeps it in place unless checkPan has to
        // shift the layer. Fingers going from 100 to 150 apart multiply the scale by 1.5 before
        // clamping.
        pivotSet(slave->globalToLocal(mid));
        const double now = std::hypot(a.globalX - b.globalX, a.globalY - b.globalY);
        const double before =
            std::hypot(a.previousGlobalX - b.previousGlobalX, a.previousGlobalY - b.previousGlobalY);
        // Fingers reported at one point give no ratio: the scale stays.
        if (before > 0) setScale(_scale * now / before);
        else checkPan();
        if (!zoomFired && _scale >= FIRST_PINCH_SCALE) {
            // Set before firing, so a handler that leads back here does not fire the event a
            // second time.
            zoomFired = true;
            auto action = std::make_shared<Action>(Consts::instance().ACTION_RUN_GAME_EVENT);
            action->addParameter(FIRST_PINCH_EVENT);
            EventManager::instance().fireAction(action);
        }
        pivotRestore();
    }
}
