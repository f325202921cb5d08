/*
 * Feeds the platform's input and frame ticks to the stage. Moves are held back and merged per
 * finger until another input or the next frame flushes them; other input is handled at once. Each
 * frame refreshes the fit and polls the real-time timers, and only while running does it go on to
 * touches and the stage.
 */
#include "platform/input/StageDriver.h"

#include <algorithm>

#include "platform/app/AppRuntime.h"
#include "platform/input/TextInputEvent.h"
#include "platform/input/WheelEvent.h"

namespace platform {

// Members are initialised in declaration order, so stage_ must be declared before touches_, which
// is built from it.
StageDriver::StageDriver(std::shared_ptr<Stage> stage) : stage_(std::move(stage)), touches_(*stage_) {}

void StageDriver::attach(Application& app) {
    // Kept as a plain pointer that onFrame() uses, so the application must outlive the driver's
    // frames.
    app_ = &app;
    app.fitStage(stage_->stageWidth(), stage_->stageHeight());
    stage_->setFit(app.stageFit(stage_->stageWidth(), stage_->stageHeight()));
}

void StageDriver::onLifecycle(LifecycleEvent event) {
    // Touches in progress are cancelled here, so they do not stay open while the application is
    // inactive.
    if (event == LifecycleEvent::Deactivate) touches_.cancelTouches();
}

void StageDriver::onInput(const InputEvent& e) {
    bool pointer = e.type == InputEvent::Type::PointerDown || e.type == InputEvent::Type::PointerMove ||
                   e.type == InputEvent::Type::PointerUp || e.type == InputEvent::Type::Hover ||
                   e.type == InputEvent::Type::Wheel;
    // While not running, pointer input is dropped, but keys and text still get through.
    if (pointer && !running_) return;
    if (e.type == InputEvent::Type::PointerMove) {
        // The fingers of one frame move together (a pinch is one step, not two drags).
        for (auto& m : pendingMoves_)
            if (m.finger == e.finger) {
                // Only the latest position counts: moves to x = 10, 14 and 20 within a frame reach
                // the touches as one move to 20.
                m.x = e.x;
                m.y = e.y;
                return;
            }
        pendingMoves_.push_back({e.finger, e.x, e.y});
        return;
    }
    // Earlier moves go first, so a finger's release is handled after the movement that led to it.
    flushMoves();
    switch (e.type) {
        case InputEvent::Type::PointerDown: touches_.pointerDown(e.finger, e.x, e.y); break;
        case InputEvent::Type::PointerMove: break;
        case InputEvent::Type::PointerUp: touches_.pointerUp(e.finger, e.x, e.y); break;
        case InputEvent::Type::Hover: touches_.hover(e.finger, e.x, e.y); break;
        case InputEvent::Type::KeyDown:
        case InputEvent::Type::KeyUp: {
            const char* type = e.type == InputEvent::Type::KeyDown ? KeyboardEvent::KEY_DOWN : KeyboardEvent::KEY_UP;
            // Renamed before the dispatch, so listeners see both the name and the key code of
            // Back. Names are compared exactly.
            std::string name = escapeIsBack_ && e.key == "Escape" ? "Back" : e.key;
            bool proceed = dispatchKey(type, name);
            // Runs on the key press only, and only if no listener prevented the default.
            if (proceed && name == "Back" && e.type == InputEvent::Type::KeyDown && backDefault_) backDefault_();
            break;
        }
        case InputEvent::Type::Text: {
            TextInputEvent text(e.text);
            stage_->dispatchEvent(text);
            break;
        }
        case InputEvent::Type::Wheel:
            // Null when the stage is invisible or untouchable; the wheel notice is then dropped.
            if (DisplayObject* target = stage_->hitTest({e.x, e.y})) {
                WheelEvent wheel(e.wheel);
                target->dispatchEvent(wheel);
            }
            break;
        case InputEvent::Type::Quit: break;
    }
}

void StageDriver::flushMoves() {
    if (pendingMoves_.empty()) return;
    // The list is emptied before delivery, so moves queued by code running during it wait for the
    // next flush and are not lost.
    auto moves = std::move(pendingMoves_);
    pendingMoves_.clear();
    touches_.pointerMoves(moves);
}

bool StageDriver::dispatchKey(const char* type, const std::string& keyName) {
    KeyboardEvent ev(type, Keyboard::codeOf(keyName), keyName);
    // The application's key listeners first, then the stage's; either may prevent
    // the platform's own handling.
    AppRuntime::instance().dispatchEvent(ev);
    // The same event is sent twice. Stopping it at the application does not keep it from the
    // stage, as each dispatch resets the stop flags, while a prevented default survives both.
    stage_->dispatchEvent(ev);
    return !ev.isDefaultPrevented();
}

void StageDriver::onFrame(double seconds) {
    // Asked anew each frame, so a changed screen size takes effect before this frame's touches are
    // handled.
    if (app_) stage_->setFit(app_->stageFit(stage_->stageWidth(), stage_->stageHeight()));
    realTimers_.erase(std::remove_if(realTimers_.begin(), realTimers_.end(), [](auto& w) { return w.expired(); }),
                      realTimers_.end());
    // A copy is walked because a polled timer may lead to changes in realTimers_. The weak
    // references are locked one by one, so a timer released by an earlier one is skipped.
    auto timers = realTimers_;
    for (auto& w : timers)
        if (auto t = w.lock()) t->poll();
    AppRuntime::instance().pollRealTimers();
    // Real-time timers have been polled by now, so they keep going while the stage stands still.
    // Waiting moves are discarded so that they do not jump in later.
    if (!running_) {
        pendingMoves_.clear();
        return;
    }
    // Touches are brought up to date before the stage advances, so enter-frame listeners see this
    // frame's input.
    flushMoves();
    touches_.advanceTime(seconds);
    stage_->advanceTime(seconds);
}

}  // namespace platform
