/*
 * Keeps one record per finger that is down and one for the hovering mouse, and turns pointer calls
 * into updated phases and touch notices for the stage. Before a finger changes, the touches down
 * are set to STATIONARY, so a notice marks just what changed; deliver() then copies the records
 * into an event. Releases are remembered with their place and time, and the next press takes its
 * tap count from them.
 */
#include "platform/input/TouchProcessor.h"

#include <algorithm>
#include <cmath>

#include "platform/display/Stage.h"

namespace platform {

TouchProcessor::Active* TouchProcessor::find(int finger) {
    for (auto& a : active_)
        if (a.finger == finger) return &a;
    return nullptr;
}

std::shared_ptr<DisplayObject> TouchProcessor::targetAt(float x, float y) {
    if (!stage_.touchable()) return nullptr;
    DisplayObject* hit = stage_.hitTest(Point{x, y});
    return hit ? hit->sharedSelf() : nullptr;
}

std::vector<Touch> TouchProcessor::activeTouches() const {
    std::vector<Touch> out;
    for (auto& a : active_) out.push_back(a.touch);
    return out;
}

// The event carries copies, so later input does not alter it. Ignored touches are left out, and
// when nothing remains no notice is sent.
void TouchProcessor::deliver(const Touch* hover) {
    std::vector<Touch> touches;
    for (auto& a : active_)
        if (!a.ignored) touches.push_back(a.touch);
    if (hover) touches.push_back(*hover);
    if (touches.empty()) return;
    TouchEvent event(std::move(touches), now_);
    stage_.deliverTouch(event);
}

void TouchProcessor::pointerDown(int finger, float x, float y) {
    // A second press of a finger already down counts as a move, which keeps one record per finger.
    if (find(finger)) return pointerMove(finger, x, y);
    Active a{finger, {}, !stage_.touchable()};
    Touch& t = a.touch;
    // A pressed mouse keeps the id it hovered with, and its previous location is the last hover
    // point. With hover_ cleared, hovering after the release starts under a new id.
    if (finger == 0 && hover_) {
        t.id = hover_->id;
        t.previousGlobalX = hover_->globalX;
        t.previousGlobalY = hover_->globalY;
        hover_.reset();
    } else {
        t.id = nextId_++;
        t.previousGlobalX = x;
        t.previousGlobalY = y;
    }
    t.phase = TouchPhase::BEGAN;
    t.globalX = x;
    t.globalY = y;
    t.timestamp = now_;
    t.tapCount = 1;
    // The 1e-9 absorbs rounding in the summed time. A matching release is used up, so it raises
    // one press only: with the default limits, a first tap released at (100, 100) and a press 0.2
    // s later at (110, 100) give tapCount 2.
    recentTaps_.erase(std::remove_if(recentTaps_.begin(), recentTaps_.end(),
                                     [&](const RecentTap& r) { return now_ - r.time > multiTapTime + 1e-9; }),
                      recentTaps_.end());
    for (auto it = recentTaps_.begin(); it != recentTaps_.end(); ++it) {
        if (std::hypot(it->x - x, it->y - y) <= multiTapDistance) {
            t.tapCount = it->count + 1;
            recentTaps_.erase(it);
            break;
        }
    }
    if (!a.ignored) t.target = targetAt(x, y);
    for (auto& other : active_) other.touch.phase = TouchPhase::STATIONARY;
    active_.push_back(std::move(a));
    bool ignored = active_.back().ignored;
    if (!ignored) deliver(nullptr);
}

void TouchProcessor::pointerMove(int finger, float x, float y) {
    Active* a = find(finger);
    if (!a) {
        if (finger == 0) hover(finger, x, y);
        return;
    }
    Touch& t = a->touch;
    // A move to the same place leaves the phases alone and sends nothing.
    if (t.globalX == x && t.globalY == y) return;
    for (auto& other : active_) other.touch.phase = TouchPhase::STATIONARY;
    t.previousGlobalX = t.globalX;
    t.previousGlobalY = t.globalY;
    t.globalX = x;
    t.globalY = y;
    t.timestamp = now_;
    t.phase = TouchPhase::MOVED;
    if (!a->ignored) deliver(nullptr);
}

void TouchProcessor::pointerMoves(const std::vector<Move>& moves) {
    if (moves.size() == 1) return pointerMove(moves[0].finger, moves[0].x, moves[0].y);
    bool changed = false, delivered = false;
    for (const auto& m : moves) {
        Active* a = find(m.finger);
        if (!a) {
            if (m.finger == 0) hover(m.finger, m.x, m.y);
            continue;
        }
        Touch& t = a->touch;
        if (t.globalX == m.x && t.globalY == m.y) continue;
        // The phases are reset once, at the first real move of the batch; a reset at each move
        // would turn fingers already marked MOVED back to STATIONARY.
        if (!changed)
            for (auto& other : active_) other.touch.phase = TouchPhase::STATIONARY;
        changed = true;
        t.previousGlobalX = t.globalX;
        t.previousGlobalY = t.globalY;
        t.globalX = m.x;
        t.globalY = m.y;
        t.timestamp = now_;
        t.phase = TouchPhase::MOVED;
        if (!a->ignored) delivered = true;
    }
    if (delivered) deliver(nullptr);
}

void TouchProcessor::pointerUp(int finger, float x, float y) {
    Active* a = find(finger);
    if (!a) return;
    for (auto& other : active_) other.touch.phase = TouchPhase::STATIONARY;
    Touch& t = a->touch;
    t.previousGlobalX = t.globalX;
    t.previousGlobalY = t.globalY;
    t.globalX = x;
    t.globalY = y;
    t.timestamp = now_;
    t.phase = TouchPhase::ENDED;
    recentTaps_.push_back({x, y, now_, t.tapCount});
    bool ignored = a->ignored;
    if (!ignored) deliver(nullptr);
    // The ended touch stays in active_ until the notice has gone out, or listeners would not see
    // its ENDED phase.
    active_.erase(std::remove_if(active_.begin(), active_.end(), [&](const Active& e) { return e.finger == finger; }),
                  active_.end());
    for (auto& other : active_) other.touch.phase = TouchPhase::STATIONARY;
}

void TouchProcessor::hover(int finger, float x, float y) {
    if (find(finger)) return pointerMove(finger, x, y);
    if (finger != 0) return;
    // A new hover starts with its previous location equal to the current one, so its first notice
    // shows no jump.
    if (!hover_) {
        hover_ = Touch{};
        hover_->id = nextId_++;
        hover_->globalX = x;
        hover_->globalY = y;
    }
    Touch& h = *hover_;
    h.previousGlobalX = h.globalX;
    h.previousGlobalY = h.globalY;
    h.globalX = x;
    h.globalY = y;
    h.timestamp = now_;
    h.phase = TouchPhase::HOVER;
    h.target = targetAt(x, y);
    for (auto& other : active_) other.touch.phase = TouchPhase::STATIONARY;
    // Over empty space the hover record is still updated, but no notice goes out.
    if (h.target) {
        Touch copy = h;
        deliver(&copy);
    }
}

void TouchProcessor::cancelTouches() {
    // Each pointerUp() removes the front record, which ends the loop. Touches end where they last
    // were, with one notice for each that is not ignored.
    while (!active_.empty()) {
        Touch t = active_.front().touch;
        pointerUp(active_.front().finger, t.globalX, t.globalY);
    }
}

}  // namespace platform
