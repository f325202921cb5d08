/*
 * Drives the display tree once a frame and hands touches to it. A frame first collects the
 * enter-frame listeners, then notifies them, then steps the clock. Touches climb from their
 * targets through the parents, and a separate dispatcher then serves the stage-wide listeners.
 */
#include "platform/display/Stage.h"

#include <algorithm>

namespace platform {

Stage::Stage(float width, float height)
    : width_(width), height_(height), fit_(StageFit::compute(width, height, width, height)),
      clock_(std::make_shared<AnimationClock>()) {}

void Stage::advanceTime(double seconds) {
    // Listeners are gathered before any runs, as strong references, so a listener may change the
    // tree or drop objects without upsetting the walk.
    std::vector<std::shared_ptr<DisplayObject>> listeners;
    std::vector<DisplayObject*> stack{this};
    while (!stack.empty()) {
        DisplayObject* o = stack.back();
        stack.pop_back();
        if (o->hasEventListener(Event::ENTER_FRAME))
            if (auto s = o->sharedSelf()) listeners.push_back(std::move(s));
        // Pushed in reverse so that the first child is popped first: parents come before children,
        // and siblings follow drawing order.
        if (auto* c = o->asContainer())
            for (auto it = c->children().rbegin(); it != c->children().rend(); ++it) stack.push_back(it->get());
    }
    for (auto& o : listeners) {
        // An object taken off the stage by an earlier listener misses this frame.
        if (o.get() != this && o->stage() != this) continue;
        EnterFrameEvent e(seconds);
        o->dispatchEvent(e);
    }
    // Stepped last, so enter-frame listeners still see the clock as the previous frame left it.
    clock_->advanceTime(seconds);
}

ListenerId Stage::addTouchListener(std::function<void(TouchEvent&)> fn) {
    return touchListeners_.addEventListener(TouchEvent::TOUCH, [fn = std::move(fn)](Event& e) {
        if (auto* t = e.as<TouchEvent>()) fn(*t);
    });
}

void Stage::removeTouchListener(ListenerId id) { touchListeners_.removeEventListener(TouchEvent::TOUCH, id); }

void Stage::deliverTouch(TouchEvent& event) {
    if (!touchable()) return;
    // Shared by all touches of the event. With two fingers on siblings A and B, the first road is
    // A, parent, stage and the second is just B.
    std::vector<EventDispatcher*> visited;
    std::vector<std::shared_ptr<DisplayObject>> alive;
    for (const Touch& t : event.touches()) {
        if (!t.target) continue;
        alive.push_back(t.target);
        std::vector<EventDispatcher*> road;
        for (DisplayObject* o = t.target.get(); o; o = o->parent())
            if (std::find(visited.begin(), visited.end(), o) == visited.end()) road.push_back(o);
        if (road.empty()) continue;
        // The whole road is marked before delivery, so ancestors skipped by a stopped propagation
        // are not reached through a later touch either.
        visited.insert(visited.end(), road.begin(), road.end());
        dispatchAlong(event, t.target.get(), road);
    }
    // Dispatching afresh clears the stop flags left by the bubbling, which is why these listeners
    // still hear a stopped event.
    touchListeners_.dispatchEvent(event);
}

DisplayObject* Stage::hitTest(Point local) {
    if (!visible() || !touchable()) return nullptr;
    DisplayObject* hit = DisplayObjectContainer::hitTest(local);
    return hit ? hit : this;
}

}  // namespace platform
